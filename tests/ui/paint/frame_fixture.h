// Shared setup of the frame tests: the shell on the headless window, with
// helpers to put text into documents, split the pane area, paint a frame and
// read the canvas.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/document_text.h"
#include "support/shell_harness.h"
#include "support/split_trees.h"
#include "ui/paint/frame.h"
#include "ui/state/document.h"

namespace tsry::frame_test {

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override { h.open_window(); }

    HeadlessWindow& window() { return *h.loop.window; }
    App& app() { return h.app; }
    Document& doc(DocumentId id = DocumentId{1}) { return h.app.tabs.documents.at(id); }

    void frame() { redraw(h.app, h.loop); }

    uint32_t px(int64_t x, int64_t y) const {
        const Framebuffer& fb = h.app.screen.canvas;
        return fb.pixels.at(static_cast<size_t>(y) * fb.width + static_cast<size_t>(x));
    }

    // A second document in a second pane beside the first: panes 2 (left)
    // and 4 (right), documents 1 and 3.
    void split_side_by_side(float ratio = 0.5f) {
        h.app.tabs.documents.emplace(DocumentId{3}, init_document(DocumentId{3}));
        h.app.tabs.split_tree = split_node(pane_node({DocumentId{1}}, PaneId{2}),
                                           pane_node({DocumentId{3}}, PaneId{4}), ratio, false);
        h.app.tabs.next_id = 5;
    }

    Rect pane_rect(PaneId pane_id) const {
        for (const PaneRect& p : h.app.frame.pane_rects)
            if (p.pane_id == pane_id) return p.rect;
        ADD_FAILURE() << "pane " << pane_id << " not painted";
        return {};
    }

    ShellHarness h;
};

}  // namespace tsry::frame_test
