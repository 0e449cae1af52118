// What the editor's layout reads of the settings, at the frame's scale: the
// fonts, the text size in pixels, the marker and typewriter modes and the
// colours, worked out once instead of from the whole Settings (key map and
// all) at every span.
#pragma once

#include <cstdint>
#include <string>

#include "core/config/settings.h"
#include "ui/gui/palette.h"

namespace tsry {

struct EditorStyle {
    std::string editor_font = "Segoe UI";
    std::string code_font = "Consolas";
    float font_size = 18.0f;  // pixels: the setting times the scale
    bool show_markers = false;
    bool typewriter = false;
    Palette palette = dark_palette(0xD9AA72);
    uint32_t accent = 0xD9AA72;  // links
    friend bool operator==(const EditorStyle&, const EditorStyle&) = default;
};

EditorStyle editor_style(const Settings& settings, float scale);

}  // namespace tsry
