/*
 * Installs a settings record with its compiled key map, and finds which pane rectangle lies under
 * a point.
 */
#include "ui/state/app.h"

namespace tsry {

void install_settings(Config& config, Settings settings) {
    settings.system_light = config.settings.system_light;
    config.key_map = compile_keymap(settings.keymap);
    config.settings = std::move(settings);
}

std::optional<PaneId> find_rect_containing(std::span<const PaneRect> rects, double x, double y) {
    // Rectangles are tried in span order, so the first one containing the point wins.
    for (const auto& [id, r] : rects)
        if (rect_contains(r, x, y)) return id;
    return std::nullopt;
}

}  // namespace tsry
