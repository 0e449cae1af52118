// Taking the rows a search thread posted, and keeping the find bar's rows
// tied to the text they were found in.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/state/overlay.h"

namespace tsry {

struct ModalState;
struct ShellContext;
struct Tabs;
struct Effects;

// The SearchResults message: when an overlay is open and its search
// generation equals generation, its rows become items, searching ends, the
// selection is clamped to the rows (or moved to the row of the path kept by
// a workspace scan), a find overlay previews its selected match (only while
// the active document is still the text that was searched) and a redraw is
// requested; true then. Otherwise the rows are dropped and nothing changes
// (no preview: the user may have clicked back into the text meanwhile).
bool apply_search_results(ModalState& modal, Tabs& tabs, Effects& fx,
                          std::vector<OverlayEntry> items, uint64_t generation);

// The active document's text as a find search would see it now.
SearchedText searched_text_now(const Tabs& tabs);

// A find overlay's rows belong to the active document as it is now (same
// document, revision and length). False for other kinds and with no overlay.
// Painters show find matches only while this holds.
bool find_rows_current(const ModalState& modal, const Tabs& tabs);

// When a find overlay's rows belong to another document or an older
// revision, searches the active document again (its rows empty until the new
// ones arrive). True when it did. Rows no search has produced yet (search
// generation 0) are left alone.
bool refresh_find_if_stale(ShellContext& c);

}  // namespace tsry
