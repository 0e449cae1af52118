// The dialogs' buttons and confirm steps: go to line, the entry names of new
// note, new folder and rename, and moving an entry to the bin.
#include "ui/overlay/dialogs.h"

#include <algorithm>
#include <charconv>

#include "base/overloaded.h"
#include "core/storage/workspace_path.h"
#include "core/workspace/markdown_path.h"
#include "platform/files/item_name.h"
#include "ui/documents/documents.h"
#include "ui/editor/editor_navigation.h"
#include "ui/overlay/overlay_accept.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/unsaved_dialogs.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/set_message.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

constexpr std::string_view kEnterLine = "Enter a line number.";
constexpr std::string_view kEnterName = "Enter a name.";
constexpr std::string_view kKeepMarkdown = "Markdown files must keep a .md extension.";
constexpr std::string_view kInsideWorkspace =
    "Use a name inside the workspace: no drive letters or \"..\".";

std::string_view trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\n\r\v\f";
    const size_t first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// A decimal number of at most 64 bits with an optional leading "+".
std::optional<uint64_t> line_number(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return n;
}

void confirm(ShellContext& c, const OverlayKind& kind) {
    Overlay& o = *c.modal.overlay;
    std::visit(
        overloaded{
            [&](const ov::GoToLine&) { go_to_line(c.modal, c.tabs, c.fx, o.query); },
            [&](const one_of<ov::NewNote, ov::NewFolder, ov::RenameEntry> auto&) {
                check_entry_name(c, kind, o.query);
            },
            [&](const ov::DeleteEntry& del) {
                std::string path = del.path;
                c.modal.overlay.reset();
                file_operation_async(c.tabs, c.workspace, c.services, c.fx,
                                     fileop::Delete{std::move(path)});
            },
            [&](const one_of<ov::UnsavedClose, ov::UnsavedExit, ov::UnsavedSwitch> auto&) {
                answer_unsaved_dialog(c, kind, UnsavedAnswer::Save);
            },
            // The shortcut capture confirms with the key pressed, the lists
            // with their rows: Enter on a dialog button means nothing more
            // for them.
            [](const one_of<ov::CommandPalette, ov::GoToFile, ov::JumpToHeading, ov::HeadingLevel,
                            ov::FindInFile, ov::FindReplace, ov::SearchWorkspace, ov::OpenRecent,
                            ov::SettingsPage, ov::KeyboardShortcuts, ov::ChooseFont,
                            ov::ChangeShortcut> auto&) {},
        },
        kind);
}

}  // namespace

void dialog_button(ShellContext& c, DialogAction action) {
    if (!c.modal.overlay) return;
    // A copy: the answers replace or close the overlay that holds the kind.
    const OverlayKind kind = clone_overlay_kind(c.modal.overlay->kind);
    switch (action) {
        case DialogAction::Escape:
            close_overlay(c.modal, c.fx);
            return;
        case DialogAction::Enter:
            confirm(c, kind);
            break;
        case DialogAction::Save:
        case DialogAction::Discard:
            if (!is_unsaved_dialog(kind)) return;
            answer_unsaved_dialog(
                c, kind,
                action == DialogAction::Discard ? UnsavedAnswer::Discard : UnsavedAnswer::Save);
            break;
    }
    c.fx.title = c.fx.redraw = true;
}

void show_line(Document& d, uint64_t line) {
    const Rope& text = d.buffer.text;
    line = std::min<uint64_t>(line, text.len_lines() - 1);
    const uint64_t c = text.line_to_char(line);
    const uint64_t at = std::min<uint64_t>(c, text.len_chars());
    d.buffer.cursor = at;
    d.buffer.anchor = at;
    clear_goal_x(d.view);
    d.view.layout_start = c;
}

void go_to_line(ModalState& modal, Tabs& tabs, Effects& fx, std::string_view text) {
    const std::optional<uint64_t> n = line_number(trim(text));
    if (!n) {
        set_message(modal, fx, std::string(kEnterLine));
        return;
    }
    if (Document* d = active_document(tabs)) show_line(*d, *n == 0 ? 0 : *n - 1);
    modal.overlay.reset();
}

namespace {

// The folder a naming dialog's field started in, as on disk; empty for none.
std::string started_in(const OverlayKind& kind) {
    return std::visit(
        overloaded{
            [](const one_of<ov::NewNote, ov::NewFolder> auto& k) { return k.folder; },
            [](const ov::RenameEntry& k) {
                const std::string_view folder = split_at_last_slash(k.path).folder;
                return folder.empty() ? std::string() : std::string(folder) + "/";
            },
            [](const one_of<ov::CommandPalette, ov::GoToFile, ov::JumpToHeading, ov::GoToLine,
                            ov::HeadingLevel, ov::FindInFile, ov::FindReplace, ov::SearchWorkspace,
                            ov::OpenRecent, ov::SettingsPage, ov::KeyboardShortcuts, ov::ChooseFont,
                            ov::ChangeShortcut, ov::DeleteEntry, ov::UnsavedClose, ov::UnsavedExit,
                            ov::UnsavedSwitch> auto&) { return std::string(); },
        },
        kind);
}

// The field shows its starting folder as text. Where the folder's name on
// disk is not text, a name typed after that text still reaches that folder,
// not a new one named with replacement characters. Names with a backslash
// are refused further on, so they are left as typed.
std::string on_disk(std::string name, std::string_view folder) {
    if (folder.empty() || folder.find('\\') != std::string_view::npos) return name;
    const std::string shown = shown_folder(folder);
    if (shown == folder || !name.starts_with(shown)) return name;
    return std::string(folder) + name.substr(shown.size());
}

// Why the system would refuse the new item's own name, the last of the
// path's names; the folders on the way exist already, whatever they are
// named.
std::optional<std::string> refused_new_name(std::string_view path) {
    const RelativePath parsed = parse_relative_path(path);
    if (parsed.names.empty()) return std::nullopt;
    return refused_item_name(parsed.names.back());
}

}  // namespace

void check_entry_name(ShellContext& c, const OverlayKind& kind, std::string_view text) {
    std::string name(trim(text));
    std::replace(name.begin(), name.end(), '\\', '/');
    name = on_disk(std::move(name), started_in(kind));
    if (name.empty() || name.back() == '/') {
        set_message(c.modal, c.fx, std::string(kEnterName));
        return;
    }
    // Before ".md" is added: "a." would pass as "a..md".
    const std::optional<std::string> refused = refused_new_name(name);
    const auto* rename = std::get_if<ov::RenameEntry>(&kind);
    const bool markdown_entry =
        is_kind<ov::NewNote>(kind) || (rename != nullptr && is_markdown_path(rename->path));
    if (markdown_entry && !is_markdown_path(name)) {
        if (rename != nullptr) {
            set_message(c.modal, c.fx, std::string(kKeepMarkdown));
            return;
        }
        name += ".md";
    }
    const RelativePath parsed = parse_relative_path(name);
    if (!parsed.relative) {
        set_message(c.modal, c.fx, std::string(kInsideWorkspace));
        return;
    }
    // Only "." components would name the workspace folder itself.
    if (parsed.names.empty()) {
        set_message(c.modal, c.fx, std::string(kEnterName));
        return;
    }
    if (auto also = refused ? refused : refused_item_name(parsed.names.back())) {
        set_message(c.modal, c.fx, std::move(*also));
        return;
    }
    FileOperation operation = fileop::CreateFolder{name};
    if (is_kind<ov::NewNote>(kind)) operation = fileop::CreateNote{name};
    if (rename != nullptr) operation = fileop::Rename{rename->path, name};
    // kind may be the overlay's own: it is read before the overlay goes.
    c.modal.overlay.reset();
    file_operation_async(c.tabs, c.workspace, c.services, c.fx, std::move(operation));
}

}  // namespace tsry
