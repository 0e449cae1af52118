// label: documents_io
// The Markdown worker's answers on the UI thread: an index is kept only while
// it still describes the document's text.
#include <gtest/gtest.h>

#include "../documents/io_harness.h"
#include "core/markdown/markdown_index.h"
#include "support/entry.h"

namespace tsry {
namespace {

MarkdownIndex index_of(const std::string& text) {
    MarkdownIndex index;
    index.by_level = new_index_maps();
    const Rope rope = Rope::from_text(text);
    update_line_index(index, rope, 0, rope.len_lines());
    return index;
}

std::vector<std::string> headings(const Document& d) {
    std::vector<std::string> out;
    for (const auto& [line, h] : d.markdown.headings) out.push_back(h.text);
    return out;
}

// The answer to a request made before the document changed describes a text
// the user no longer sees: an edit (revision) or a reload (load generation)
// since the request drops it, and the index in hand stays.
TEST(MarkdownAnalyzed, KeptOnlyForTheTextItWasMadeFrom) {
    struct Case {
        const char* what;
        int64_t revision_shift;
        int64_t generation_shift;
        bool kept;
    };
    for (const Case& c : std::vector<Case>{{"current", 0, 0, true},
                                           {"edited since", -1, 0, false},
                                           {"reloaded since", 0, -1, false},
                                           {"from the future", 1, 1, false}}) {
        IoHarness h;
        const DocumentId id = new_document(h.app.tabs, enter(h.app).fx(), h.app.tabs.active_pane);
        Document& d = h.doc(id);
        d.markdown = index_of("# Kept\n");
        const uint64_t revision = d.buffer.revision + c.revision_shift;
        const uint64_t generation = d.load_generation + c.generation_shift;
        user_event(h.app, h.loop,
                   MarkdownAnalyzed{index_of("# New\n"), DocumentId{id}, generation, revision});
        EXPECT_EQ(headings(h.doc(id)), std::vector<std::string>{c.kept ? "New" : "Kept"}) << c.what;
    }
}

TEST(MarkdownAnalyzed, ForAClosedDocumentIsDropped) {
    IoHarness h;
    const size_t open = h.app.tabs.documents.size();
    user_event(h.app, h.loop, MarkdownAnalyzed{index_of("# Gone\n"), DocumentId{999}, 0, 0});
    EXPECT_EQ(h.app.tabs.documents.size(), open);
    EXPECT_FALSE(h.app.tabs.documents.contains(DocumentId{999}));
}

}  // namespace
}  // namespace tsry
