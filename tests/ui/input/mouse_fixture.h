// Shared setup of the mouse tests: the shell on the headless window with
// painted frames, so presses meet the regions and layouts a user would see;
// pointer, button and modifier events go in through the window-event
// handler as the loop delivers them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>

#include "core/markdown/markdown_index.h"
#include "render/text/text_layout.h"
#include "support/document_text.h"
#include "support/shell_harness.h"
#include "support/split_trees.h"
#include "ui/editor/editor_navigation.h"
#include "ui/paint/frame.h"
#include "ui/state/document.h"

namespace tsry::mouse_test {

struct Point {
    double x = 0;
    double y = 0;
};

class MouseTest : public ::testing::Test {
  public:
    void SetUp() override {
        h.open_window();
        // No font or configuration threads: what they bring (settings read
        // at start, "Settings error: …" for the harness's configuration
        // folder) would replace the settings and status a test sets.
        h.app.first_frame_done = true;
    }

    App& app() { return h.app; }
    HeadlessWindow& window() { return *h.loop.window; }
    Document& doc(DocumentId id = DocumentId{1}) { return h.app.tabs.documents.at(id); }

    void frame() { redraw(h.app, h.loop); }

    // Documents 1 and 3 side by side in panes 2 and 4, with the given text,
    // and a frame painted.
    void two_panes(bool down = false, float ratio = 0.5f) {
        h.app.tabs.documents.emplace(DocumentId{3}, init_document(DocumentId{3}));
        h.app.tabs.split_tree = split_node(pane_node({DocumentId{1}}, PaneId{2}),
                                           pane_node({DocumentId{3}}, PaneId{4}), ratio, down);
        h.app.tabs.next_id = std::max<uint64_t>(h.app.tabs.next_id, 5);
        frame();
    }

    // A clean document with this id and text (made when missing).
    void add_document(DocumentId id, std::string_view text = "") {
        h.app.tabs.documents.emplace(id, init_document(id));
        h.app.tabs.next_id = std::max(h.app.tabs.next_id, static_cast<uint64_t>(id) + 1);
        set_text(doc(id), text);
    }

    void move(Point p) { h.event(wev::CursorMoved{p.x, p.y}); }
    void press(Point p, MouseButton b = MouseButton::Left) {
        move(p);
        h.event(wev::MouseInput{b, true});
    }
    void release(MouseButton b = MouseButton::Left) { h.event(wev::MouseInput{b, false}); }
    void click(Point p, MouseButton b = MouseButton::Left) {
        press(p, b);
        release(b);
    }
    void modifiers(uint32_t m) { h.event(wev::ModifiersChanged{m}); }
    void later(int ms) { h.loop.clock().advance(std::chrono::milliseconds(ms)); }

    // A point inside character c of the document's last layout: half a
    // pixel right of its caret position, in the middle of its line.
    Point point_of(const Document& d, uint64_t c) {
        const EditorView& v = d.view;
        const auto seg = segment_for_position(v, c);
        if (!seg) {
            ADD_FAILURE() << "character " << c << " not laid out";
            return {};
        }
        const LayoutLine& line = v.lines[*seg];
        const auto pos = cursor_position(line.buffer, char_to_visual_position(line, c));
        if (!pos) {
            ADD_FAILURE() << "no caret position for " << c;
            return {};
        }
        return {v.rect.x + pos->x + 1.5, v.rect.y + line.y + pos->top + pos->height / 2};
    }

    // The centre of the topmost region whose action satisfies the test.
    // With an area, only regions whose centre lies in it count.
    template <class A>
    std::optional<Point> centre_of(std::function<bool(const A&)> test = nullptr,
                                   std::optional<Rect> area = std::nullopt) {
        const auto& regions = h.app.frame.hit_regions;
        for (auto it = regions.rbegin(); it != regions.rend(); ++it) {
            const A* a = std::get_if<A>(&it->action);
            if (a == nullptr || (test && !test(*a))) continue;
            const Point c{it->rect.x + it->rect.w / 2.0, it->rect.y + it->rect.h / 2.0};
            if (area && !rect_contains(*area, c.x, c.y)) continue;
            return c;
        }
        return std::nullopt;
    }

    // The same for a chrome control of kind C.
    template <class C>
    std::optional<Point> chrome_centre(std::function<bool(const C&)> test = nullptr) {
        return centre_of<C>(test);
    }

    // A region as a panel or overlay painter would push it, on top of the
    // painted frame.
    Point push_on_top(Rect r, HitAction action) {
        push_region(h.app.frame.hit_regions, r, std::move(action));
        return Point{r.x + r.w / 2.0, r.y + r.h / 2.0};
    }

    Rect pane_rect(PaneId pane_id) const {
        for (const PaneRect& p : h.app.frame.pane_rects)
            if (p.pane_id == pane_id) return p.rect;
        ADD_FAILURE() << "pane " << pane_id << " not painted";
        return {};
    }

    const SplitPane& pane(PaneId id) {
        const SplitPane* p = find_pane(h.app.tabs.split_tree, id);
        EXPECT_NE(p, nullptr) << "pane " << id;
        return *p;
    }

    ShellHarness h;
};

}  // namespace tsry::mouse_test
