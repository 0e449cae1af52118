// Overlay: the one modal surface open over the window (a palette, the find
// bar, the settings page or a dialog), with its text fields, its rows and
// what accepting a row does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/config/command_table.h"
#include "core/config/settings.h"
#include "ui/gui/ids.h"

namespace tsry {

namespace ov {
struct CommandPalette {};
struct GoToFile {};
struct JumpToHeading {};
struct GoToLine {};
struct HeadingLevel {};
struct FindInFile {};
struct FindReplace {};
struct SearchWorkspace {};
struct OpenRecent {};
struct SettingsPage {};
struct KeyboardShortcuts {};
struct ChooseFont {
    SettingKey key = SettingKey::EditorFont;  // one of the three font keys
};
struct ChangeShortcut {
    std::string command_id;  // the command being rebound
};
// The naming dialogs start in a folder the field shows as text; `folder`
// keeps its path as on disk (empty, or ending in "/"), whose bytes the text
// may not hold.
struct NewNote {
    std::string folder;
};
struct NewFolder {
    std::string folder;
};
struct RenameEntry {
    std::string path;  // workspace-relative file or folder
};
struct DeleteEntry {
    std::string path;  // workspace-relative file or folder
};
struct UnsavedClose {
    DocumentId document_id{};  // the document whose tab closes
};
struct UnsavedExit {};
struct UnsavedSwitch {
    std::string folder;  // absolute folder to switch to
};
}  // namespace ov

// Which overlay is open; also the step finished once requested saves succeed.
// Alternatives in the numbering 0-19; compare with overlay_kind_eq.
using OverlayKind =
    std::variant<ov::CommandPalette, ov::GoToFile, ov::JumpToHeading, ov::GoToLine,
                 ov::HeadingLevel, ov::FindInFile, ov::FindReplace, ov::SearchWorkspace,
                 ov::OpenRecent, ov::SettingsPage, ov::KeyboardShortcuts, ov::ChooseFont,
                 ov::ChangeShortcut, ov::NewNote, ov::NewFolder, ov::RenameEntry, ov::DeleteEntry,
                 ov::UnsavedClose, ov::UnsavedExit, ov::UnsavedSwitch>;

// The variant's number, 0-19.
inline size_t overlay_kind_value(const OverlayKind& kind) {
    return kind.index();
}

template <class K>
bool is_kind(const OverlayKind& kind) {
    return std::holds_alternative<K>(kind);
}

// What a kind is shown as.
enum class OverlaySurface : uint8_t {
    Palette,        // a card with a field and a list of rows
    FindBar,        // the find bar of the active pane
    SettingsPage,   // the settings page
    Dialog,         // a card with a text or a field and buttons
    UnsavedDialog,  // a dialog asking about unsaved changes (Save, Don't save, Cancel)
};
OverlaySurface overlay_surface(const OverlayKind& kind);

inline bool is_find_kind(const OverlayKind& kind) {
    return overlay_surface(kind) == OverlaySurface::FindBar;
}
inline bool is_unsaved_dialog(const OverlayKind& kind) {
    return overlay_surface(kind) == OverlaySurface::UnsavedDialog;
}
// A dialog of either sort.
inline bool is_dialog(const OverlayKind& kind) {
    const OverlaySurface s = overlay_surface(kind);
    return s == OverlaySurface::Dialog || s == OverlaySurface::UnsavedDialog;
}

namespace act {
struct RunCommand {
    CommandRef command;  // kind and heading level
    friend bool operator==(const RunCommand&, const RunCommand&) = default;
};
struct OpenFile {
    std::string path;       // workspace-relative
    uint64_t position = 0;  // caret (chars)
    friend bool operator==(const OpenFile&, const OpenFile&) = default;
};
struct JumpTo {
    uint64_t line = 0;  // 0-based
    friend bool operator==(const JumpTo&, const JumpTo&) = default;
};
struct SearchHit {
    std::string path;     // the file searched
    std::string preview;  // the line around the match
    uint64_t start = 0;   // match range in chars
    uint64_t end = 0;
    uint64_t line = 0;  // 0-based
    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};
struct OpenRecentFolder {
    std::string path;  // absolute folder
    friend bool operator==(const OpenRecentFolder&, const OpenRecentFolder&) = default;
};
struct SetFont {
    SettingKey key = SettingKey::EditorFont;  // the font setting to change
    std::string family;                       // as the font system names it; may hold ":"
    friend bool operator==(const SetFont&, const SetFont&) = default;
};
struct EditShortcut {
    std::string command_id;
    friend bool operator==(const EditShortcut&, const EditShortcut&) = default;
};
struct None {
    friend bool operator==(const None&, const None&) = default;
};
}  // namespace act

// What accepting a row does; alternatives in the numbering 0-7.
using OverlayAction =
    std::variant<act::RunCommand, act::OpenFile, act::JumpTo, act::SearchHit, act::OpenRecentFolder,
                 act::SetFont, act::EditShortcut, act::None>;

struct OverlayEntry {
    std::string label;     // the row's main text
    std::string detail;    // second text; may be empty
    OverlayAction action;  // what accepting the row does
    friend bool operator==(const OverlayEntry&, const OverlayEntry&) = default;
};

// The text a find search ran over: the active document (none when there was
// none), its buffer revision and its length, which also grows while a load
// streams in without a new revision.
struct SearchedText {
    std::optional<DocumentId> document;
    uint64_t revision = 0;
    uint64_t chars = 0;
    friend bool operator==(const SearchedText&, const SearchedText&) = default;
};

// The search started by a replace and where the inserted text ended (chars).
struct SelectAfterReplace {
    uint64_t generation = 0;
    uint64_t from = 0;
};

struct Overlay {
    std::optional<uint64_t> cursor;  // caret (chars) in the focused field; none: at the end
    OverlayKind kind;
    std::string query;                // first field: filter, find text, line number, name
    std::string replacement;          // replace field of find and replace
    std::vector<OverlayEntry> items;  // the rows
    std::string message;              // one line of feedback; empty: none
    uint64_t selected = 0;            // selected row; readers clamp it
    uint64_t search_generation = 0;   // latest search started for this overlay
    uint64_t top = 0;                 // first visible row; readers clamp it
    uint64_t visible_rows = 10;       // rows that fit the list, rewritten by painting
    bool replace_focused = false;     // the caret is in the replace field
    bool searching = false;           // a search thread for this overlay runs
    bool select_all = false;          // the focused field's text is selected as a whole
    bool match_case = false;          // find and search compare case-sensitively
    bool has_focus = true;            // keys go to the overlay (the find bar can lose it)

    // Find kinds: the text the latest search ran over.
    SearchedText searched;
    // Go to file after a workspace scan: the path to select when new rows arrive.
    std::optional<std::string> keep_path;
    // Find and replace after replacing a match: the rows of that search
    // select the first match starting at or after the inserted text.
    std::optional<SelectAfterReplace> select_from;
};

// The rows the lists cap at: go to file, the find searches, the font chooser.
inline constexpr size_t kGoToFileRows = 200;
inline constexpr size_t kFindRows = 500;
inline constexpr size_t kFontRows = 100;

// The record as every opener starts it: no rows, no message, nothing selected.
Overlay fresh_overlay(OverlayKind kind, std::string query = {});

// Values equal and, for kinds with a payload, payloads equal.
bool overlay_kind_eq(const OverlayKind& a, const OverlayKind& b);

// Deep copies (all texts owned).
OverlayKind clone_overlay_kind(const OverlayKind& kind);
OverlayAction clone_overlay_action(const OverlayAction& action);

// The overlay's title ("Command palette", …) and its field's placeholder
// (empty when it has none).
std::string_view overlay_title(const OverlayKind& kind);
std::string_view overlay_placeholder(const OverlayKind& kind);
// Whether typed text goes into a field of this kind.
bool overlay_has_text_field(const OverlayKind& kind);
// The placeholder of find and replace's second field.
inline constexpr std::string_view kReplacePlaceholder = "Replace with…";

}  // namespace tsry
