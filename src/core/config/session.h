// Session: what session.toml remembers between runs (workspace, pane layout
// with open tabs, side panels, recent folders, window geometry), read
// leniently at the top level and strictly inside, and written in a fixed
// layout.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"

namespace tsry {

// The stored window geometry.
struct WindowState {
    int32_t x = 0;           // left edge of the outer frame, physical screen pixels
    int32_t y = 0;           // top edge of the outer frame, physical screen pixels
    uint32_t width = 0;      // client-area width, physical pixels
    uint32_t height = 0;     // client-area height, physical pixels
    bool maximized = false;  // the window was maximised

    bool operator==(const WindowState&) const = default;
};

// One stored tab. Untitled documents are never stored. Paths are UTF-8 text,
// as everywhere above the platform layer.
struct SessionTab {
    std::optional<std::string> root;  // the tab's own root; unset = the workspace
    std::string path;                 // file path relative to its root
    uint64_t cursor = 0;              // caret position, chars
    uint64_t top = 0;                 // char shown at the top of the view

    bool operator==(const SessionTab&) const = default;
};

// A heap-held value with value semantics (deep copy, deep comparison), for the
// recursive split tree.
template <class T>
class SessionBox {
  public:
    SessionBox() : p_(std::make_unique<T>()) {}
    SessionBox(T value) : p_(std::make_unique<T>(std::move(value))) {}
    SessionBox(const SessionBox& o) : p_(std::make_unique<T>(*o.p_)) {}
    SessionBox(SessionBox&&) noexcept = default;
    SessionBox& operator=(const SessionBox& o) {
        if (this != &o) p_ = std::make_unique<T>(*o.p_);
        return *this;
    }
    SessionBox& operator=(SessionBox&&) noexcept = default;
    ~SessionBox() = default;

    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }
    bool operator==(const SessionBox& o) const { return *p_ == *o.p_; }

  private:
    std::unique_ptr<T> p_;  // never null, except after being moved from
};

struct SessionSplit;

// A leaf of the stored pane tree.
struct SessionPane {
    std::vector<SessionTab> tabs;  // the pane's tabs in order
    uint64_t active = 0;           // index of the active tab

    bool operator==(const SessionPane&) const = default;
};

// An inner node of the stored pane tree: two subtrees.
struct SessionSplitPair {
    bool down = false;                // false: side by side; true: one above the other
    float ratio = 0.5f;               // share of `first`
    SessionBox<SessionSplit> first;   // left or top
    SessionBox<SessionSplit> second;  // right or bottom

    bool operator==(const SessionSplitPair&) const = default;
};

// The stored pane tree: a leaf Pane or a Split of two subtrees.
struct SessionSplit {
    using Pane = SessionPane;
    using Split = SessionSplitPair;

    std::variant<Pane, Split> node;

    bool operator==(const SessionSplit&) const = default;
};

// The session.toml record. Missing top-level keys take these defaults.
struct Session {
    std::optional<std::string> workspace;  // absolute workspace folder
    std::optional<SessionSplit> split;     // pane layout with tabs
    float tree_width = 0.0f;               // folder-tree panel width
    float outline_width = 0.0f;            // outline panel width
    bool show_tree = false;                // folder-tree panel shown
    bool show_outline = false;             // outline panel shown
    std::vector<std::string> recent;       // recent workspace folders, newest first
    std::optional<WindowState> window;     // window geometry
    // Set by the reader, never written: splits nested deeper than
    // kMaxSplitDepth were folded into single panes.
    bool layout_simplified = false;

    bool operator==(const Session&) const = default;
};

// The levels of the pane tree that reading keeps: a split at the deepest
// level becomes one pane with all the tabs below it (layout_simplified), so a
// session written with deeper splits still restores, and a hostile file
// cannot exhaust the stack.
inline constexpr int kMaxSplitDepth = 64;

// Parses session.toml text and reads the record (session_from_toml in
// session_read.h). The error text is for diagnostics only.
Result<Session, std::string> parse_session(std::string_view text);

// The session.toml text, or "path contains invalid UTF-8 characters" when a
// path is not valid UTF-8 (nothing is to be written then).
Result<std::string, std::string> session_to_toml(const Session& session);

}  // namespace tsry
