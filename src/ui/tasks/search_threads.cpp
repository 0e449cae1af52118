// The bodies of the overlay's search threads.
#include "ui/tasks/search_threads.h"

#include <algorithm>

#include "base/name_text.h"
#include "core/storage/workspace_path.h"
#include "core/workspace/file_search.h"
#include "core/workspace/fuzzy.h"
#include "core/workspace/text_search.h"
#include "platform/files/files.h"
#include "platform/files/shown_path.h"

namespace tsry {
namespace {

// A relaxed load is enough because only the counter's value is compared. Any difference, in either
// direction, marks this search as stale.
bool superseded(const SearchCounter& counter, uint64_t generation) {
    return counter->load(std::memory_order_relaxed) != generation;
}

// The label is the match preview. The action carries the path, that label, and the match's start,
// end and line for the jump.
OverlayEntry hit_row(const std::string& path, TextMatch match, std::string detail) {
    OverlayEntry row;
    row.label = std::string(match.preview.view());
    row.detail = std::move(detail);
    row.action = act::SearchHit{path, row.label, match.start, match.end, match.line};
    return row;
}

// Searches the document snapshot for up to kFindRows matches. With no document the result is an
// empty list rather than none, so this search is never reported as superseded.
std::vector<OverlayEntry> find_rows(const SearchRequest& r) {
    std::vector<OverlayEntry> rows;
    if (!r.document) return rows;
    std::vector<TextMatch> matches =
        find_in_rope(r.document->text, r.query, r.match_case, kFindRows);
    rows.reserve(matches.size());
    for (TextMatch& m : matches) {
        std::string detail = "Line " + std::to_string(m.line + 1);
        rows.push_back(hit_row(r.document->path, std::move(m), std::move(detail)));
    }
    return rows;
}

// Fuzzy-scores every workspace path, checking the counter before each one, then keeps the best
// kGoToFileRows and labels each row with the file's name.
std::optional<std::vector<OverlayEntry>> file_rows(const SearchRequest& r) {
    // Paths are scored and shown as the user reads them (the system's
    // separator); the action keeps the bytes that reach the file.
    struct Scored {
        int32_t score;
        // Points into r.files, which the request keeps alive for as long as the rows are built.
        const std::string* path;
        std::string text;
    };
    std::vector<Scored> scored;
    if (r.files) {
        for (const std::string& path : *r.files) {
            if (superseded(r.counter, r.generation)) return std::nullopt;
            std::string text = shown_path(path);
            if (auto score = fuzzy_score(r.query, text))
                scored.push_back(Scored{*score, &path, std::move(text)});
        }
    }
    // The stable sort by descending score keeps ties in file-list order: scores 5, 9, 5 for a, b,
    // c give b, a, c.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });
    // Truncating after the sort keeps only the highest scores.
    if (scored.size() > kGoToFileRows) scored.resize(kGoToFileRows);
    std::vector<OverlayEntry> rows;
    rows.reserve(scored.size());
    for (Scored& s : scored) {
        OverlayEntry row;
        // The label is the last name of the stored path, while the detail keeps the shown form.
        row.label = name_text(split_at_last_slash(*s.path).name);
        row.detail = std::move(s.text);
        row.action = act::OpenFile{*s.path, 0};
        rows.push_back(std::move(row));
    }
    return rows;
}

// No storage, an empty query or no file list gives an empty list of rows rather than none.
std::optional<std::vector<OverlayEntry>> workspace_rows(const SearchRequest& r) {
    std::vector<OverlayEntry> rows;
    if (!r.storage || r.query.empty() || !r.files) return rows;
    auto found = search_files(*r.storage, *r.files, r.query, r.match_case, kFindRows,
                              [&] { return superseded(r.counter, r.generation); });
    if (!found) return std::nullopt;
    for (FileMatches& file : *found) {
        for (TextMatch& m : file.matches) {
            std::string detail = shown_path(file.path) + ":" + std::to_string(m.line + 1);
            rows.push_back(hit_row(file.path, std::move(m), std::move(detail)));
        }
    }
    return rows;
}

// Drops none results, and checks the counter again just before posting, since a newer search may
// have started while the rows were built.
void post(const AppProxy& proxy, const SearchCounter& counter, uint64_t generation,
          std::optional<std::vector<OverlayEntry>> rows) {
    if (!rows || superseded(counter, generation)) return;
    proxy.post(msg::SearchResults{std::move(*rows), generation});
}

}  // namespace

std::optional<OverlayEntry> recent_row(const std::string& folder, std::string_view query,
                                       const std::optional<std::string>& workspace_root,
                                       const FolderExists& exists) {
    // The open workspace is compared with same_path, not byte for byte.
    if (workspace_root && same_path(folder, *workspace_root)) return std::nullopt;
    // Existence is checked before scoring, so every folder pays for this disk check.
    if (!exists(folder)) return std::nullopt;
    std::string text = shown_path(folder);
    // Scoring uses the shown form of the path, the same text that becomes the detail.
    if (!fuzzy_score(query, text)) return std::nullopt;
    // The last name as the system splits the path ("C:\" and "/" have none).
    std::string_view trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
    const std::string path(trimmed);
    // The name is the path relative to its parent. When that is missing or empty, as for "/", the
    // label falls back to the whole shown path.
    const std::string name = relative_path_below(path, parent_folder(path)).value_or("");
    OverlayEntry entry;
    entry.label = name.empty() ? text : name_text(name);
    entry.detail = std::move(text);
    entry.action = act::OpenRecentFolder{folder};
    return entry;
}

// Applies the same filtering as recent_row, with no counter checks, so it never gives up partway.
std::vector<OverlayEntry> recent_rows(std::span<const std::string> folders, std::string_view query,
                                      const std::optional<std::string>& workspace_root,
                                      const FolderExists& exists) {
    std::vector<OverlayEntry> rows;
    for (const std::string& folder : folders)
        if (auto row = recent_row(folder, query, workspace_root, exists))
            rows.push_back(std::move(*row));
    return rows;
}

// Dispatches on the overlay kind; a kind without a search gets an empty list rather than none.
std::optional<std::vector<OverlayEntry>> search_rows(const SearchRequest& r) {
    if (is_kind<ov::GoToFile>(r.kind)) return file_rows(r);
    if (is_find_kind(r.kind)) return find_rows(r);
    if (is_kind<ov::SearchWorkspace>(r.kind)) return workspace_rows(r);
    return std::vector<OverlayEntry>();
}

// Scores each heading's text, checking the counter before each one, then orders by descending
// score with ties kept in map order.
std::optional<std::vector<OverlayEntry>> heading_rows(const HeadingsRequest& r) {
    std::vector<std::pair<int32_t, OverlayEntry>> scored;
    for (const auto& [line, heading] : r.headings) {
        if (superseded(r.counter, r.generation)) return std::nullopt;
        auto score = fuzzy_score(r.query, heading.text);
        if (!score) continue;
        OverlayEntry row;
        row.label = heading.text;
        // Appended piece by piece: GCC 12 warns falsely on a chain of + here.
        row.detail = "H";
        row.detail += std::to_string(heading.level);
        row.detail += " · line ";
        row.detail += std::to_string(line + 1);
        row.action = act::JumpTo{line};
        scored.emplace_back(*score, std::move(row));
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<OverlayEntry> rows;
    rows.reserve(scored.size());
    for (auto& [score, row] : scored) rows.push_back(std::move(row));
    return rows;
}

// Gives the same rows as recent_rows, but can end with none between folders.
std::optional<std::vector<OverlayEntry>> recent_folder_rows(const RecentRequest& r) {
    std::vector<OverlayEntry> rows;
    for (const std::string& folder : r.folders) {
        // Each check may wait on a slow mount: a newer keystroke ends the walk.
        if (superseded(r.counter, r.generation)) return std::nullopt;
        if (auto row = recent_row(folder, r.query, r.workspace_root, r.exists))
            rows.push_back(std::move(*row));
    }
    return rows;
}

// Each thread body computes its rows and hands them to post, which alone decides whether anything
// reaches the UI thread.
void search_workspace_thread(const SearchRequest& r) {
    post(r.proxy, r.counter, r.generation, search_rows(r));
}

void search_document_thread(const HeadingsRequest& r) {
    post(r.proxy, r.counter, r.generation, heading_rows(r));
}

void recent_folders_thread(const RecentRequest& r) {
    post(r.proxy, r.counter, r.generation, recent_folder_rows(r));
}

// A failed info lookup counts as no folder, and so does an existing item that is not a directory.
bool folder_exists_on_disk(const std::string& path) {
    auto info = file_info(path);
    return info && info->is_dir;
}

}  // namespace tsry
