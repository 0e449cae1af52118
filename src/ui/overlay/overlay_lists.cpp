// refresh_overlay and the lists built at once on the UI thread.
#include "ui/overlay/overlay_lists.h"

#include <algorithm>
#include <set>

#include "base/name_text.h"
#include "base/overloaded.h"
#include "core/storage/workspace_path.h"
#include "core/workspace/fuzzy.h"
#include "ui/overlay/search_results.h"
#include "ui/state/app.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"
#include "ui/tasks/search_threads.h"

namespace tsry {
namespace {

// The level given to every command that is not a heading; only heading rows pass their own level
// into RunCommand.
constexpr uint8_t kNoLevel = 0;

// Decides both which rows the HeadingLevel list keeps and which rows carry a level in their
// command.
bool is_heading_kind(const CommandInfo& row) {
    return row.kind == CommandKind::Heading;
}

// Descending score, equal scores in source order.
void sort_by_score(std::vector<std::pair<int32_t, OverlayEntry>>& scored) {
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
}

// Strips the scores and keeps the entries in the order of scored, so the ranking set by
// sort_by_score survives.
std::vector<OverlayEntry> entries(std::vector<std::pair<int32_t, OverlayEntry>> scored) {
    std::vector<OverlayEntry> out;
    out.reserve(scored.size());
    for (auto& [score, entry] : scored) out.push_back(std::move(entry));
    return out;
}

// Takes the next generation from the shared counter and marks the overlay as
// waiting for it.
uint64_t start_generation(ModalState& modal, Overlay& o) {
    // fetch_add returns the value before the increment, so adding 1 gives the new value: a counter
    // at 4 becomes 5 and this request is generation 5. apply_search_results drops rows whose
    // generation differs from the overlay's, so only the newest request's rows are taken.
    const uint64_t generation = modal.search_counter->fetch_add(1) + 1;
    o.search_generation = generation;
    o.searching = true;
    return generation;
}

// Fills a request with what the search thread needs (query, kind, case flag, file list, storage
// and, when a tab is active, the document's text and path), then starts the thread; its rows come
// back through apply_search_results.
void start_search(ShellContext& c, Overlay& o) {
    SearchRequest request;
    request.proxy = c.services.proxy;
    request.kind = o.kind;
    request.query = o.query;
    if (const Document* d = active_document(c.tabs))
        request.document = DocumentSnapshot{d->buffer.text, d->path.value_or(std::string())};
    request.files = c.workspace.workspace_files;
    request.counter = c.modal.search_counter;
    request.storage = c.workspace.workspace_storage;
    request.match_case = o.match_case;
    if (is_find_kind(o.kind)) {
        // The rows will be of this text; once it changes they are searched again.
        o.searched = searched_text_now(c.tabs);
    }
    // The generation is taken only once the request is complete, just before the thread starts.
    request.generation = start_generation(c.modal, o);
    spawn(c.services, [request = std::move(request)] { search_workspace_thread(request); });
}

// With no active document it returns before taking a generation, so searching stays unset and the
// rows rebuild cleared stay empty.
void start_heading_search(const Tabs& tabs, ModalState& modal, const AppServices& services,
                          Overlay& o) {
    const Document* d = active_document(tabs);
    if (d == nullptr) return;
    // The 0 is only a placeholder; start_generation supplies the real generation on the next line.
    HeadingsRequest request{services.proxy, o.query, d->markdown.headings, modal.search_counter, 0};
    request.generation = start_generation(modal, o);
    spawn(services, [request = std::move(request)] { search_document_thread(request); });
}

void start_recent_search(const WorkspaceState& workspace, ModalState& modal,
                         const AppServices& services, Overlay& o) {
    // folder_exists_on_disk is handed over as a function so the disk check runs on the search
    // thread.
    RecentRequest request{
        services.proxy,       o.query, workspace.recent_folders, workspace.workspace_root,
        modal.search_counter, 0,       folder_exists_on_disk};
    request.generation = start_generation(modal, o);
    spawn(services, [request = std::move(request)] { recent_folders_thread(request); });
}

// Which rows a rebuild keeps until new ones arrive.
enum class Rows : uint8_t { Fresh, KeepSelection };

// Fresh clears the selection, scroll position and rows, then either fills the rows at once or
// starts the search thread for the overlay's kind.
void rebuild(ShellContext& c, Rows rows) {
    if (!c.modal.overlay) return;
    Overlay& o = *c.modal.overlay;
    if (rows == Rows::KeepSelection && is_kind<ov::GoToFile>(o.kind)) {
        // The old rows stay until the new ones arrive; they then select the
        // same path again (apply_search_results).
        o.keep_path.reset();
        // The path is recorded only when the selected row is in range and opens a file; otherwise
        // keep_path stays empty and the new rows keep the clamped selection.
        if (o.selected < o.items.size())
            if (const auto* open = std::get_if<act::OpenFile>(&o.items[o.selected].action))
                o.keep_path = open->path;
        start_search(c, o);
        return;
    }
    o.selected = 0;
    o.top = 0;
    o.items.clear();
    o.keep_path.reset();
    std::visit(
        overloaded{
            [&](const one_of<ov::CommandPalette, ov::HeadingLevel, ov::KeyboardShortcuts> auto&) {
                o.items = command_rows(o.query, c.config.settings.keymap, o.kind);
            },
            [&](const ov::OpenRecent&) {
                start_recent_search(c.workspace, c.modal, c.services, o);
            },
            [&](const ov::ChooseFont& k) {
                o.items = font_rows(c.modal.font_families, o.query, k.key);
            },
            [&](const one_of<ov::GoToFile, ov::FindInFile, ov::FindReplace,
                             ov::SearchWorkspace> auto&) { start_search(c, o); },
            [&](const ov::JumpToHeading&) { start_heading_search(c.tabs, c.modal, c.services, o); },
            // Go to line, the settings page and the dialogs have no rows.
            [](const one_of<ov::GoToLine, ov::SettingsPage, ov::ChangeShortcut, ov::NewNote,
                            ov::NewFolder, ov::RenameEntry, ov::DeleteEntry, ov::UnsavedClose,
                            ov::UnsavedExit, ov::UnsavedSwitch> auto&) {},
        },
        o.kind);
}

}  // namespace

void refresh_overlay(ShellContext& c) {
    rebuild(c, Rows::Fresh);
}

void refresh_overlay_keeping_selection(ShellContext& c) {
    rebuild(c, Rows::KeepSelection);
}

std::optional<std::pair<int32_t, OverlayEntry>> command_row(const CommandInfo& row,
                                                            std::string_view query,
                                                            const Keymap& keymap,
                                                            const OverlayKind& kind) {
    // HeadingLevel lists only heading rows; CommandPalette and KeyboardShortcuts list all of them.
    if (is_kind<ov::HeadingLevel>(kind) && !is_heading_kind(row)) return std::nullopt;
    std::optional<int32_t> score = fuzzy_score(query, row.label);
    // A row the query does not fuzzy-match is left out.
    if (!score) return std::nullopt;
    OverlayEntry entry;
    entry.label = std::string(row.label);
    entry.detail = std::string(effective_binding(row, keymap));
    // Shortcut-list rows open the editor for that command's id instead of running it.
    if (is_kind<ov::KeyboardShortcuts>(kind))
        entry.action = act::EditShortcut{std::string(row.id)};
    else
        entry.action =
            act::RunCommand{CommandRef{row.kind, is_heading_kind(row) ? row.level : kNoLevel}};
    return std::pair{*score, std::move(entry)};
}

std::vector<OverlayEntry> command_rows(std::string_view query, const Keymap& keymap,
                                       const OverlayKind& kind) {
    std::vector<std::pair<int32_t, OverlayEntry>> scored;
    for (const CommandInfo& row : command_table())
        if (auto kept = command_row(row, query, keymap, kind)) scored.push_back(std::move(*kept));
    // With an empty query the sort is skipped and rows stay in command-table order.
    if (!query.empty()) sort_by_score(scored);
    return entries(std::move(scored));
}

std::vector<OverlayEntry> font_rows(std::span<const std::string> families, std::string_view query,
                                    SettingKey key) {
    std::vector<OverlayEntry> rows;
    const std::string_view name = setting_key_name(key);
    // Any key whose name is shorter than 4 characters or does not end in "font" gets no rows.
    if (name.size() < 4 || !name.ends_with("font")) return rows;
    // The set holds views into families, which stays alive for the whole loop.
    std::set<std::string_view> listed;  // a family offered twice is listed once
    for (const std::string& family : families) {
        // The cap is checked before each family, so at most kFontRows rows are listed.
        if (rows.size() == kFontRows) break;
        // A family is added to listed only after it matches, because the insert is evaluated only
        // when the fuzzy test passes.
        if (!fuzzy_score(query, family) || !listed.insert(family).second) continue;
        OverlayEntry entry;
        entry.label = family;
        entry.action = act::SetFont{key, family};
        rows.push_back(std::move(entry));
    }
    return rows;
}

}  // namespace tsry
