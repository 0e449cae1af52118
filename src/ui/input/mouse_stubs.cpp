// Not built yet: the mouse.
#include "ui/app/app.h"
#include "ui/input/mouse.h"

namespace tsry {

// Presses do nothing and no point counts as text area. The pointer position is still tracked and
// end_drag still clears any drag.
void on_mouse_button(App&, MouseButton) {}
void on_cursor_moved(App& app, double x, double y) {
    app.input.mouse_x = x;
    app.input.mouse_y = y;
}
void end_drag(App& app) {
    app.input.drag.reset();
}
void click_in_text(App&, double, double) {}
bool over_text_area(const App&, double, double) {
    return false;
}

}  // namespace tsry
