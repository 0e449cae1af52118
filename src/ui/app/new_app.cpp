// Building the App before the event loop runs.
#include <cstdlib>

#include "core/storage/folder_storage.h"
#include "render/fonts/ui_fonts.h"
#include "ui/app/app.h"
#include "ui/app/startup_options.h"

namespace tsry {

App new_app(AppProxy proxy, Instant start_instant, std::vector<std::string> args,
            const TimeSource& time) {
    App app;
    app.proxy = std::move(proxy);
    // The only thread started before the window exists.
    app.markdown_requests =
        start_markdown_worker([p = app.proxy](MarkdownAnalyzed m) { p.post(std::move(m)); });
    app.config_folder = program_folder();
    app.config_storage = std::make_shared<FolderStorage>(app.config_folder);
    app.documents.emplace(1, init_document(1));
    app.split_tree = SplitTree{SplitPane{{1}, 2, 0}};
    app.active_pane = 2;
    app.next_id = 3;
    app.font_system = load_ui_fonts();
    app.settings = default_settings();
    app.measure_startup = wants_measure_startup(args);
    app.args = std::move(args);
    app.time = &time;
    app.start_instant = start_instant;
    app.last_click_time = time.now();
    app.scale_override = scale_override_from(std::getenv("TSRY_SCALE"));
    return app;
}

std::optional<uint64_t> active_document_id(const App& app) {
    const SplitPane* pane = find_pane(app.split_tree, app.active_pane);
    if (pane == nullptr || pane->active >= pane->tabs.size()) return std::nullopt;
    return pane->tabs[pane->active];
}

std::optional<uint64_t> find_rect_containing(std::span<const PaneRect> rects, double x, double y) {
    for (const auto& [id, r] : rects) {
        double left = r.x, top = r.y;
        if (x >= left && y >= top && x < left + static_cast<double>(r.w) &&
            y < top + static_cast<double>(r.h))
            return id;
    }
    return std::nullopt;
}

int32_t clamp_scroll_row(int32_t row, int32_t maximum) {
    if (row < 0) return 0;
    return row > maximum ? maximum : row;
}

std::optional<size_t> find_str(std::span<const std::string> list, std::string_view s) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == s) return i;
    return std::nullopt;
}

bool has_carriage_return(const Rope& text, size_t n) {
    size_t limit = std::min(n, text.len_chars());
    for (auto it = text.chars_from(0); !it.done() && it.pos() < limit; it.next())
        if (it.get() == U'\r') return true;
    return false;
}

}  // namespace tsry
