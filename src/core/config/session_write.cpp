// Writing session.toml in its fixed layout.
#include "base/utf8.h"
#include "core/config/session.h"
#include "core/config/toml_writer.h"

namespace tsry {
namespace {

// The one error text for every refusal, whether it comes from the path checks up front or from the
// writer's UTF-8 flag at the end.
constexpr const char* kBadPath = "path contains invalid UTF-8 characters";

// Paths enter the program as UTF-8; one that does not (a record built by
// hand) is refused whole rather than written as a file no reader accepts.
bool valid_path_text(const std::string& p) {
    return check_utf8(p).state == Utf8State::Complete;
}

// Walks the split tree depth first. A Pane passes only if every tab's path, and its root when set,
// is complete UTF-8. A Split passes only if both children pass, and && stops at the first bad
// side.
bool paths_ok(const SessionSplit& split) {
    if (auto* pane = std::get_if<SessionSplit::Pane>(&split.node)) {
        for (const auto& tab : pane->tabs) {
            if (tab.root && !valid_path_text(*tab.root)) return false;
            if (!valid_path_text(tab.path)) return false;
        }
        return true;
    }
    const auto& s = std::get<SessionSplit::Split>(split.node);
    return paths_ok(*s.first) && paths_ok(*s.second);
}

void serialize_optional_path(TomlWriter& w, std::string_view key,
                             const std::optional<std::string>& p) {
    if (p) w.string(key, *p);
}

void serialize_recent_list(TomlWriter& w, const std::vector<std::string>& recent) {
    std::vector<std::string> texts;
    texts.reserve(recent.size());
    for (const auto& p : recent) texts.push_back(p);
    w.string_array("recent", texts);
}

// Declared ahead because this function and serialize_boxed_split call each other for nested
// splits.
void serialize_session_split(TomlWriter& w, std::vector<std::string_view>& path,
                             const SessionSplit& split);

// Pushes the child's key for the child's headers and pops it after, so path is back to the
// parent's state on return. For example, a first child that is a Pane under split.Split gets the
// header [split.Split.first.Pane].
void serialize_boxed_split(TomlWriter& w, std::vector<std::string_view>& path, std::string_view key,
                           const SessionBox<SessionSplit>& box) {
    path.push_back(key);
    serialize_session_split(w, path, *box);
    path.pop_back();
}

void serialize_session_split(TomlWriter& w, std::vector<std::string_view>& path,
                             const SessionSplit& split) {
    if (auto* pane = std::get_if<SessionSplit::Pane>(&split.node)) {
        path.push_back("Pane");
        w.table(path);
        // With no tabs, no [[...tabs]] header follows, so an empty array is written inline to keep
        // the tabs key present in the Pane table.
        if (pane->tabs.empty()) w.raw("tabs", "[]");
        // Written before the tab headers because once an array-table header opens, every later key
        // would belong to the last tab instead of the Pane table.
        w.u64("active", pane->active);
        path.push_back("tabs");
        for (const auto& tab : pane->tabs) {
            // Each tab opens a new [[...Pane.tabs]] entry, and its four keys follow until the next
            // header.
            w.array_table(path);
            serialize_optional_path(w, "root", tab.root);
            w.string("path", tab.path);
            w.u64("cursor", tab.cursor);
            w.u64("top", tab.top);
        }
        // Pops "tabs" and then "Pane", leaving path exactly as the caller passed it.
        path.pop_back();
        path.pop_back();
        return;
    }
    const auto& s = std::get<SessionSplit::Split>(split.node);
    path.push_back("Split");
    w.table(path);
    // down and ratio must come before the children's headers, since any key written after them
    // would land in the last child's table.
    w.boolean("down", s.down);
    w.float32("ratio", s.ratio);
    serialize_boxed_split(w, path, "first", s.first);
    serialize_boxed_split(w, path, "second", s.second);
    path.pop_back();
}

void serialize_window_state(TomlWriter& w, const std::optional<WindowState>& window) {
    if (!window) return;
    const std::string_view header[] = {"window"};
    w.table(header);
    w.i32("x", window->x);
    w.i32("y", window->y);
    w.u32("width", window->width);
    w.u32("height", window->height);
    w.boolean("maximized", window->maximized);
}

}  // namespace

// The key order fixes the layout: the top-level keys first, then the split tree under [split],
// then [window] last, since top-level keys cannot follow a table header.
Result<std::string, std::string> session_to_toml(const Session& s) {
    // Check every path first so that nothing is produced for a bad one.
    bool ok = !s.workspace || valid_path_text(*s.workspace);
    // ok starts true when there is no workspace, and each later check is skipped once ok is false.
    for (const auto& p : s.recent) ok = ok && valid_path_text(p);
    if (s.split) ok = ok && paths_ok(*s.split);
    if (!ok) return Err{std::string(kBadPath)};

    TomlWriter w;
    serialize_optional_path(w, "workspace", s.workspace);
    w.float32("tree_width", s.tree_width);
    w.float32("outline_width", s.outline_width);
    w.boolean("show_tree", s.show_tree);
    w.boolean("show_outline", s.show_outline);
    serialize_recent_list(w, s.recent);
    if (s.split) {
        std::vector<std::string_view> path{"split"};
        serialize_session_split(w, path, *s.split);
    }
    serialize_window_state(w, s.window);
    // The writer's own flag is checked as well, and the same message is returned if it was
    // cleared.
    if (!w.ok()) return Err{std::string(kBadPath)};
    return w.take();
}

}  // namespace tsry
