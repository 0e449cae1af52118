// Scenario helpers for the overlay list tests: an App with documents and a
// workspace set up directly, an overlay opened without the opener (so the
// tests see only the rows' own code), and the search threads run and their
// rows taken as the UI thread takes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/buffer/text_buffer.h"
#include "core/markdown/markdown_index.h"
#include "support/document_text.h"
#include "support/entry.h"
#include "support/shell_harness.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/search_results.h"
#include "ui/tasks/search_threads.h"

namespace tsry::lists_test {

// An overlay record as openers make it.
inline Overlay overlay_of(OverlayKind kind, std::string query = {}) {
    Overlay o;
    o.kind = std::move(kind);
    o.query = std::move(query);
    return o;
}

// Opens kind with query and fills its rows.
inline void open(App& app, OverlayKind kind, std::string query = {}) {
    app.modal.overlay = overlay_of(std::move(kind), std::move(query));
    refresh_overlay(enter(app).shell());
}

// Gives document id (made when missing) the text as a finished load leaves it.
inline Document& set_text(App& app, DocumentId id, const std::string& text) {
    Document& d = app.tabs.documents.try_emplace(id, init_document(id)).first->second;
    tsry::set_text(d, text);
    return d;
}

// Two panes side by side: pane 2 with document 1, pane 6 with document 5.
inline void two_panes(App& app) {
    app.tabs.documents.try_emplace(DocumentId{5}, init_document(DocumentId{5}));
    app.tabs.split_tree =
        SplitTree{SplitPair(SplitTree{SplitPane{{DocumentId{1}}, PaneId{2}, 0}},
                            SplitTree{SplitPane{{DocumentId{5}}, PaneId{6}, 0}}, 0.5f, false)};
    app.tabs.next_id = 7;
}

// The search rows posted so far, oldest first, with their generations; other
// messages are handed to the App.
struct Posted {
    std::vector<OverlayEntry> items;
    uint64_t generation = 0;
};
inline std::vector<Posted> run_searches(ShellHarness& h) {
    std::vector<Posted> posted;
    h.services.run_tasks();
    for (AppMessage& m : h.messages.take_all()) {
        if (auto* r = std::get_if<msg::SearchResults>(&m))
            posted.push_back({std::move(r->items), r->generation});
        else
            user_event(h.app, h.loop, std::move(m));
    }
    return posted;
}

// Runs the held searches and applies what they posted, in order.
inline void settle_searches(ShellHarness& h) {
    for (Posted& p : run_searches(h))
        apply_search_results(h.app.modal, h.app.tabs, enter(h.app).fx(), std::move(p.items),
                             p.generation);
}

inline std::vector<std::string> labels(const std::vector<OverlayEntry>& rows) {
    std::vector<std::string> out;
    for (const OverlayEntry& e : rows) out.push_back(e.label);
    return out;
}
inline std::vector<std::string> details(const std::vector<OverlayEntry>& rows) {
    std::vector<std::string> out;
    for (const OverlayEntry& e : rows) out.push_back(e.detail);
    return out;
}

}  // namespace tsry::lists_test
