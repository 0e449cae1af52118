// The values that pass between the window layer and the application: window
// attributes, window events and the small enumerations they use. Nothing here
// depends on SDL, so a Windows layer can produce the same values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tsry {

struct PhysicalPosition {
    int32_t x = 0;
    int32_t y = 0;
};

struct PhysicalSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Where a window is in its normal state (neither maximized, minimized nor
// full screen), or goes back to from the others.
struct NormalGeometry {
    std::optional<PhysicalPosition> position;  // outer position; none: the desktop does not tell
    PhysicalSize size;                         // inner size, physical pixels
};

// One monitor's full rectangle in desktop pixels.
struct MonitorRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;   // exclusive
    int32_t bottom = 0;  // exclusive
};

enum class ThemePreference : uint8_t { None, Light, Dark };

// Pointer shapes, numbered as the shell stores them in `cursor_icon`.
enum class CursorIcon : uint8_t {
    Default = 0,
    Pointer = 1,  // pointing hand
    Text = 2,     // I-beam
    ColResize = 3,
    RowResize = 4,
};

struct WindowAttributes {
    std::string title;
    // Inner size: logical pixels unless `size_is_physical`.
    uint32_t width = 1280;
    uint32_t height = 800;
    bool size_is_physical = false;
    uint32_t min_width = 440;  // logical pixels
    uint32_t min_height = 300;
    std::optional<PhysicalPosition> position;  // outer position; none: the layer chooses
    bool maximized = false;
    ThemePreference theme = ThemePreference::None;
};

// Modifier bits as the shell stores them.
inline constexpr uint32_t kModShift = 0x4;
inline constexpr uint32_t kModCtrl = 0x20;
inline constexpr uint32_t kModAlt = 0x100;
// The third-level shift (AltGr on most European layouts) is a modifier of
// its own: text typed with it is ordinary text, not an Alt shortcut.
inline constexpr uint32_t kModAltGraph = 0x1000;

// A key as the layer reports it: a named key ("Enter", "ArrowLeft", "F5", …)
// or a character key with the character it produces without modifiers.
struct NamedKey {
    std::string name;
    bool operator==(const NamedKey&) const = default;
};
struct CharacterKey {
    std::string chars;  // UTF-8, e.g. "a", " ", "1"
    bool operator==(const CharacterKey&) const = default;
};
struct UnidentifiedKey {  // unidentified or dead key
    bool operator==(const UnidentifiedKey&) const = default;
};
using Key = std::variant<NamedKey, CharacterKey, UnidentifiedKey>;

struct KeyEvent {
    Key key;
    bool pressed = true;
    bool repeat = false;
    std::optional<std::string> text;  // the text the key types, if any
    // Physical key in layout-independent names ("Backslash", "Digit5", "KeyA",
    // …); empty when unknown.
    std::string physical;
};

enum class MouseButton : uint8_t { Left, Right, Middle, Other };

namespace wev {
struct Resized {
    PhysicalSize size;
};
struct ScaleFactorChanged {
    double scale;
};
struct Moved {
    PhysicalPosition position;
};
struct CloseRequested {};
// The files of one drop, in the order they were offered: each one's local
// path, or none for an item that names a file of another machine.
struct DroppedFiles {
    std::vector<std::optional<std::string>> paths;
};
struct Focused {
    bool focused;
};
struct KeyboardInput {
    KeyEvent event;
};
struct ModifiersChanged {
    uint32_t modifiers;
};
struct ImeEnabled {};
struct ImePreedit {
    std::string text;
};
struct ImeCommit {
    std::string text;
};
struct ImeDisabled {};
struct CursorMoved {
    double x;
    double y;
};
// Wheel: a line delta (notches) or a pixel delta; positive y is away from the user.
struct MouseWheel {
    bool pixels;
    double dx;
    double dy;
};
struct MouseInput {
    MouseButton button;
    bool pressed;
};
struct ThemeChanged {
    bool light;
};
struct RedrawRequested {
    // The system lost some of the window's pixels (it was exposed): all of
    // it is to be painted, not only what changed since the last frame.
    bool exposed = false;
};
struct Other {};
}  // namespace wev

using WindowEvent =
    std::variant<wev::Resized, wev::ScaleFactorChanged, wev::Moved, wev::CloseRequested,
                 wev::DroppedFiles, wev::Focused, wev::KeyboardInput, wev::ModifiersChanged,
                 wev::ImeEnabled, wev::ImePreedit, wev::ImeCommit, wev::ImeDisabled,
                 wev::CursorMoved, wev::MouseWheel, wev::MouseInput, wev::ThemeChanged,
                 wev::RedrawRequested, wev::Other>;

}  // namespace tsry
