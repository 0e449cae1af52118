/*
 * Decides whether a watch change can alter the last scan's list of notes or a folder's listing,
 * answering true whenever it cannot rule that out. Both checks parse the path and drop names their
 * reader never shows. They then look the cleaned path up in the last answer and let kept_item
 * exempt items already held.
 */
#include "core/workspace/change_reach.h"

#include <algorithm>

#include "core/storage/workspace_path.h"
#include "core/workspace/markdown_path.h"
#include "core/workspace/path_order.h"
#include "core/workspace/scan.h"

namespace tsry {

namespace {

using Kind = WatchChange::Kind;

// A change of an item that was there before and is there still.
bool kept_item(const WatchChange& change, bool held, bool running) {
    // An item missing from the last answer is new to it, so its change always matters.
    if (!held) return false;
    return change.kind == Kind::Modified || (change.kind == Kind::Created && !running);
}

}  // namespace

bool change_reaches_scan(const WatchChange& change, const std::vector<std::string>& last_scan,
                         bool scan_running) {
    // A missed report says nothing of what changed.
    if (change.kind == Kind::Missed) return true;
    const RelativePath parsed = parse_relative_path(change.path);
    // A path that is not relative, or that names nothing, cannot be ruled out.
    if (!parsed.relative || parsed.names.empty()) return true;
    for (size_t i = 0; i + 1 < parsed.names.size(); ++i)
        if (scan_skips_folder(parsed.names[i])) return false;
    const std::string_view name = parsed.names.back();
    if (scan_skips_folder(name) && !is_markdown_path(name)) return false;
    const std::string path = clean_relative_path(parsed);
    // binary_search needs last_scan sorted by path_less.
    const bool held = std::binary_search(
        last_scan.begin(), last_scan.end(), path,
        [](const std::string& a, const std::string& b) { return path_less(a, b); });
    return !kept_item(change, held, scan_running);
}

bool change_reaches_listing(const WatchChange& change, const std::vector<FolderEntry>& listing,
                            bool listing_running) {
    if (change.kind == Kind::Missed) return true;
    const RelativePath parsed = parse_relative_path(change.path);
    if (!parsed.relative || parsed.names.empty()) return true;
    if (parsed.names.back().starts_with('.')) return false;
    const std::string path = clean_relative_path(parsed);
    const bool held = std::any_of(listing.begin(), listing.end(),
                                  [&](const FolderEntry& e) { return e.path == path; });
    return !kept_item(change, held, listing_running);
}

}  // namespace tsry
