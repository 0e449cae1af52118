#include "ui/state/overlay.h"

#include <algorithm>
#include <array>

#include "core/storage/workspace_path.h"

namespace tsry {
namespace {

// Title, placeholder (empty: none), whether typed text has a field and the
// surface, in the kinds' numbering.
struct KindInfo {
    std::string_view title;
    std::string_view placeholder;
    bool text_field;
    OverlaySurface surface;
};
using S = OverlaySurface;
constexpr std::array<KindInfo, std::variant_size_v<OverlayKind>> kKinds{{
    {"Command palette", "Type a command…", true, S::Palette},
    {"Go to file", "Type a file name…", true, S::Palette},
    {"Jump to heading", "Type a heading…", true, S::Palette},
    {"Go to line", "Line number", true, S::Dialog},
    {"Heading level", "", true, S::Palette},
    {"Find in this file", "Find…", true, S::FindBar},
    {"Find and replace", "Find…", true, S::FindBar},
    {"Search the workspace", "Search all notes…", true, S::Palette},
    {"Open recent folder", "Type a folder name…", true, S::Palette},
    {"Settings", "", false, S::SettingsPage},
    {"Keyboard shortcuts", "Filter commands…", true, S::Palette},
    {"Choose a font", "Type to filter fonts…", true, S::Palette},
    {"Change shortcut", "", false, S::Dialog},
    {"New Markdown file", "folder/name.md", true, S::Dialog},
    {"New folder", "folder/name.md", true, S::Dialog},
    {"Rename", "folder/name.md", true, S::Dialog},
    {"Move to Recycle Bin", "", false, S::Dialog},
    {"Unsaved changes", "", false, S::UnsavedDialog},
    {"Unsaved changes", "", false, S::UnsavedDialog},
    {"Unsaved changes", "", false, S::UnsavedDialog},
}};
// A kind added without its row would get an empty one.
static_assert(std::ranges::none_of(kKinds, [](const KindInfo& k) { return k.title.empty(); }),
              "every overlay kind has a row");

// Payload equality per kind; kinds without a payload are equal by kind.
template <class K>
bool same_payload(const K&, const K&) {
    return true;
}
bool same_payload(const ov::ChooseFont& a, const ov::ChooseFont& b) {
    return a.key == b.key;
}
bool same_payload(const ov::ChangeShortcut& a, const ov::ChangeShortcut& b) {
    return a.command_id == b.command_id;
}
bool same_payload(const ov::NewNote& a, const ov::NewNote& b) {
    return same_path(a.folder, b.folder);
}
bool same_payload(const ov::NewFolder& a, const ov::NewFolder& b) {
    return same_path(a.folder, b.folder);
}
bool same_payload(const ov::RenameEntry& a, const ov::RenameEntry& b) {
    return same_path(a.path, b.path);
}
bool same_payload(const ov::DeleteEntry& a, const ov::DeleteEntry& b) {
    return same_path(a.path, b.path);
}
bool same_payload(const ov::UnsavedClose& a, const ov::UnsavedClose& b) {
    return a.document_id == b.document_id;
}
bool same_payload(const ov::UnsavedSwitch& a, const ov::UnsavedSwitch& b) {
    return same_path(a.folder, b.folder);
}

}  // namespace

Overlay fresh_overlay(OverlayKind kind, std::string query) {
    Overlay o;
    o.kind = std::move(kind);
    o.query = std::move(query);
    return o;
}

bool overlay_kind_eq(const OverlayKind& a, const OverlayKind& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](const auto& x) {
            using K = std::decay_t<decltype(x)>;
            return same_payload(x, std::get<K>(b));
        },
        a);
}

// The records own all their texts, so a copy is a deep copy.
OverlayKind clone_overlay_kind(const OverlayKind& kind) {
    return kind;
}
OverlayAction clone_overlay_action(const OverlayAction& action) {
    return action;
}
OverlayEntry clone_overlay_entry(const OverlayEntry& entry) {
    return entry;
}

std::string_view overlay_title(const OverlayKind& kind) {
    return kKinds[kind.index()].title;
}
std::string_view overlay_placeholder(const OverlayKind& kind) {
    return kKinds[kind.index()].placeholder;
}
bool overlay_has_text_field(const OverlayKind& kind) {
    return kKinds[kind.index()].text_field;
}
OverlaySurface overlay_surface(const OverlayKind& kind) {
    return kKinds[kind.index()].surface;
}

}  // namespace tsry
