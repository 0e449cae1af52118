#include "ui/state/persist_settings.h"

#include "core/config_threads/config_threads.h"
#include "ui/state/app.h"
#include "ui/state/window_services.h"

namespace tsry {

void persist_settings(App& app) {
    if (app.settings_file_invalid) {
        // Writing now would replace every binding and setting of the user's
        // file with what the program holds; the file has to be fixed first.
        app.status = std::string(kSettingsNotSaved);
    } else if (app.config_storage) {
        Rope text = Rope::from_text(settings_to_toml(app.settings));
        spawn(app, [storage = app.config_storage, ticket = next_write(app.settings_writes),
                    text = std::move(text), proxy = app.proxy] {
            save_settings_thread(storage, ticket, text, [&proxy](ConfigMessage m) {
                std::visit([&](auto& v) { proxy.post(std::move(v)); }, m);
            });
        });
    }
    app.screen.ui_text_cache.clear();
    for (auto& [id, doc] : app.documents) clear_layout_cache(doc.view);
    apply_window_theme(app);
    request_redraw(app);
}

}  // namespace tsry
