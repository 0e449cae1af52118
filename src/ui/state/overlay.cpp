/*
 * Answers per-kind questions about overlays from one constant table indexed by the variant's
 * alternative number, and compares kinds by alternative and then by payload. The table is sized by
 * the variant's alternative count, so each lookup uses the kind's index directly. Rows must stay
 * in the variant's order, because nothing else ties a row to its kind. Equality visits the left
 * kind, fetches the same alternative from the right one, and lets overload resolution pick a
 * payload comparison, falling back to the template for kinds that carry nothing.
 */
#include "ui/state/overlay.h"

#include <algorithm>
#include <array>

#include "core/storage/workspace_path.h"

namespace tsry {
namespace {

// Whether typed text goes into a field of the overlay.
enum class Field : uint8_t { None, Typed };

// Title, placeholder (empty: none), whether typed text has a field and the
// surface, in the kinds' numbering.
struct KindInfo {
    std::string_view title;
    std::string_view placeholder;
    Field field;
    OverlaySurface surface;
};
using F = Field;
using S = OverlaySurface;
// The last three rows share a title but belong to three kinds (closing a tab, exiting, switching
// folders), each in its own position.
constexpr std::array<KindInfo, std::variant_size_v<OverlayKind>> kKinds{{
    {"Command palette", "Type a command…", F::Typed, S::Palette},
    {"Go to file", "Type a file name…", F::Typed, S::Palette},
    {"Jump to heading", "Type a heading…", F::Typed, S::Palette},
    {"Go to line", "Line number", F::Typed, S::Dialog},
    {"Heading level", "", F::Typed, S::Palette},
    {"Find in this file", "Find…", F::Typed, S::FindBar},
    {"Find and replace", "Find…", F::Typed, S::FindBar},
    {"Search the workspace", "Search all notes…", F::Typed, S::Palette},
    {"Open recent folder", "Type a folder name…", F::Typed, S::Palette},
    {"Settings", "", F::None, S::SettingsPage},
    {"Keyboard shortcuts", "Filter commands…", F::Typed, S::Palette},
    {"Choose a font", "Type to filter fonts…", F::Typed, S::Palette},
    {"Change shortcut", "", F::None, S::Dialog},
    {"New Markdown file", "folder/name.md", F::Typed, S::Dialog},
    {"New folder", "folder/name.md", F::Typed, S::Dialog},
    {"Rename", "folder/name.md", F::Typed, S::Dialog},
    {"Move to Recycle Bin", "", F::None, S::Dialog},
    {"Unsaved changes", "", F::None, S::UnsavedDialog},
    {"Unsaved changes", "", F::None, S::UnsavedDialog},
    {"Unsaved changes", "", F::None, S::UnsavedDialog},
}};
// A kind added without its row would get an empty one.
static_assert(std::ranges::none_of(kKinds, [](const KindInfo& k) { return k.title.empty(); }),
              "every overlay kind has a row");

// Payload equality per kind; kinds without a payload are equal by kind.
template <class K>
bool same_payload(const K&, const K&) {
    // The non-template overloads below win for their kinds, so this covers only payload-free
    // kinds; a new kind with a payload needs its own overload, or it compares equal by kind alone.
    return true;
}
bool same_payload(const ov::ChooseFont& a, const ov::ChooseFont& b) {
    return a.key == b.key;
}
bool same_payload(const ov::ChangeShortcut& a, const ov::ChangeShortcut& b) {
    return a.command_id == b.command_id;
}
bool same_payload(const ov::NewNote& a, const ov::NewNote& b) {
    // Folders go through same_path rather than ==, so equality follows that function's notion of
    // the same path.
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
    // Checking the index first means std::get below always finds the alternative and never throws.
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

std::string_view overlay_title(const OverlayKind& kind) {
    // The table has one row per alternative, so the held alternative's index selects its row; the
    // placeholder and field lookups below work the same way.
    return kKinds[kind.index()].title;
}
std::string_view overlay_placeholder(const OverlayKind& kind) {
    return kKinds[kind.index()].placeholder;
}
bool overlay_has_text_field(const OverlayKind& kind) {
    return kKinds[kind.index()].field == Field::Typed;
}
OverlaySurface overlay_surface(const OverlayKind& kind) {
    return kKinds[kind.index()].surface;
}

}  // namespace tsry
