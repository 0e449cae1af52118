/*
 * Turns settings into the layout's EditorStyle, copying fonts and modes, deriving the colours and
 * scaling the size: 16 at scale 1.5 is 24 pixels.
 */
#include "ui/editor/editor_style.h"

namespace tsry {

EditorStyle editor_style(const Settings& settings, float scale) {
    EditorStyle s;
    s.editor_font = settings.editor_font;
    s.code_font = settings.code_font;
    s.font_size = settings.font_size * scale;
    s.show_markers = settings.show_markers;
    s.typewriter = settings.typewriter;
    s.palette = palette_for(settings);
    s.accent = accent_color(settings);
    return s;
}

}  // namespace tsry
