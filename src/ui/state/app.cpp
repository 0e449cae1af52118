#include "ui/state/app.h"

namespace tsry {

void install_settings(Config& config, Settings settings) {
    settings.system_light = config.settings.system_light;
    config.key_map = compile_keymap(settings.keymap);
    config.settings = std::move(settings);
}

std::optional<PaneId> find_rect_containing(std::span<const PaneRect> rects, double x, double y) {
    for (const auto& [id, r] : rects)
        if (rect_contains(r, x, y)) return id;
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
