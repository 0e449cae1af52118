/*
 * Builds the App before the event loop runs. The services come in first, then the Markdown worker
 * is started with a callback that posts its answers through the App's proxy. Then come the
 * configuration storage, one document with id 1 as the only tab of pane 2, and the interface fonts
 * and default settings. Last come the start-up options taken from the arguments, the start instant
 * and the scale override.
 */
#include "ui/app/new_app.h"

#include "ui/state/startup_options.h"

namespace tsry {

App new_app(AppProxy proxy, Instant start_instant, std::vector<std::string> args,
            AppServices services) {
    App app;
    app.services = std::move(services);
    // Set before the worker starts, because the worker's callback captures a copy of this proxy.
    app.services.proxy = std::move(proxy);
    // The only thread started before the window exists.
    app.services.markdown_requests = start_markdown_worker(
        [p = app.services.proxy](MarkdownAnalyzed m) { p.post(std::move(m)); });
    app.config.folder = app.services.config_folder;
    app.config.storage = app.services.open_storage(app.config.folder);
    app.tabs.documents.emplace(DocumentId{1}, init_document(DocumentId{1}));
    app.tabs.split_tree = SplitTree{SplitPane{{DocumentId{1}}, PaneId{2}, 0}};
    app.tabs.active_pane = PaneId{2};
    // Ids 1 and 2 are taken by the first document and pane, so new ids count on from 3.
    app.tabs.next_id = 3;
    app.screen.font_system = app.services.load_fonts();
    install_settings(app.config, default_settings());
    // Read while args is still here; the next line moves it into the App.
    app.measure_startup = wants_measure_startup(args);
    app.args = std::move(args);
    app.timers.start_instant = start_instant;
    app.input.last_click_time = now(app.services);
    app.screen.scale_override =
        scale_override_from(app.services.scale_env ? app.services.scale_env->c_str() : nullptr);
    return app;
}

}  // namespace tsry
