// label: mouse
// Presses on the text area with real layouts: the click counter, word and
// line selection, Shift+click, selection drags past the edge, task boxes
// and Ctrl+click on links, including the mends: a right press only places
// the caret, relative links resolve ".." by name, a link above the
// workspace root is refused.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "core/storage/folder_storage.h"
#include "mouse_fixture.h"
#include "support/temp_folder.h"
#include "ui/input/mouse_parts.h"

namespace tsry::mouse_test {
namespace {

constexpr uint32_t kCtrl = kModCtrl;
constexpr uint32_t kShift = kModShift;

class TextClick : public MouseTest {
  protected:
    // The text in document 1, painted.
    void show(std::string_view text) {
        set_text(doc(), text);
        frame();
        ASSERT_TRUE(doc().view.laid_out);
    }
    // Selection as (anchor, cursor).
    std::pair<uint64_t, uint64_t> selection() { return {doc().buffer.anchor, doc().buffer.cursor}; }
    std::string text() { return doc().buffer.text.to_string(); }
};

TEST_F(TextClick, ClickCounterRunsOneTwoThreeWithinEightPixelsAnd450Ms) {
    show("alpha beta gamma\nsecond line\n");
    const Point p = point_of(doc(), 7);
    struct Step {
        int ms;     // clock change before the click; negative: backwards
        double dx;  // offset from p; the distance counts from the click before
        double dy;
        uint8_t count;
    };
    const Step steps[] = {
        {1000, 0, 0, 1}, {100, 0, 0, 2},   {100, 0, 0, 3}, {100, 0, 0, 1},  // a fourth is single
        {449, 0, 0, 2},  {450, 0, 0, 1},                                    // the time limit
        {10, 4, 3, 2},   {10, 9, 6, 1},                                     // 7 px on, 8 px not
        {10, 9, 6, 2},   {-5000, 9, 6, 3},                                  // the clock went back
    };
    for (const Step& s : steps) {
        if (s.ms >= 0)
            later(s.ms);
        else
            h.loop.clock().set(h.loop.clock().now() - std::chrono::milliseconds(-s.ms));
        click({p.x + s.dx, p.y + s.dy});
        EXPECT_EQ(app().input.click_count, s.count) << s.ms << " ms, " << s.dx << "," << s.dy;
    }
}

TEST_F(TextClick, DoubleSelectsAWordOrARunTripleALineWithItsBreak) {
    show("alpha beta,,, gamma\nsecond line\nlast");
    struct Case {
        const char* what;
        uint64_t at;
        int clicks;
        std::pair<uint64_t, uint64_t> selection;
    };
    const Case cases[] = {
        {"word", 7, 2, {6, 10}},
        {"punctuation run", 11, 2, {10, 14}},
        {"line with its break", 2, 3, {0, 20}},
        {"middle line", 23, 3, {20, 32}},
        {"last line to the end", 34, 3, {32, 36}},
        {"single click", 3, 1, {3, 3}},
    };
    for (const Case& k : cases) {
        later(1000);
        const Point p = point_of(doc(), k.at);
        for (int i = 0; i < k.clicks; ++i) click(p);
        EXPECT_EQ(selection(), k.selection) << k.what;
    }
}

TEST_F(TextClick, ShiftClickExtendsAndShiftDoubleClickStillSelectsTheWord) {
    show("alpha beta gamma delta\n");
    click(point_of(doc(), 2));
    later(1000);
    modifiers(kShift);
    click(point_of(doc(), 13));
    EXPECT_EQ(selection(), (std::pair<uint64_t, uint64_t>{2, 13}));
    later(1000);
    click(point_of(doc(), 19));
    click(point_of(doc(), 19));
    EXPECT_EQ(selection(), (std::pair<uint64_t, uint64_t>{17, 22}));
}

TEST_F(TextClick, DragSelectsAcrossLinesAndScrollsPastTheBottomEdge) {
    std::string long_text;
    for (int i = 0; i < 200; ++i) long_text += "line " + std::to_string(i) + "\n";
    show(long_text);
    const Rope& t = doc().buffer.text;
    press(point_of(doc(), t.line_to_char(1) + 2));
    EXPECT_TRUE(app().input.drag);
    move(point_of(doc(), t.line_to_char(4) + 3));
    EXPECT_EQ(selection(),
              (std::pair<uint64_t, uint64_t>{t.line_to_char(1) + 2, t.line_to_char(4) + 3}));

    // Below the text area each move scrolls two lines; the cursor follows
    // the character under the pointer, the anchor stays.
    const Rect r = doc().view.rect;
    const uint64_t before = doc().buffer.cursor;
    move({r.x + 20.0, rect_bottom(r) + 30.0});
    EXPECT_EQ(doc().view.layout_start, t.line_to_char(2));
    EXPECT_GT(doc().buffer.cursor, before);
    frame();
    move({r.x + 20.0, rect_bottom(r) + 31.0});
    EXPECT_EQ(doc().view.layout_start, t.line_to_char(4));
    EXPECT_EQ(doc().buffer.anchor, t.line_to_char(1) + 2);
    release();
    EXPECT_FALSE(app().input.drag);
    move({r.x + 20.0, rect_bottom(r) + 40.0});
    EXPECT_EQ(doc().view.layout_start, t.line_to_char(4)) << "no drag after the release";
}

TEST_F(TextClick, TaskBoxTogglesByALeftClickWithinOneCharacter) {
    // Marks at 3 ("[ ]" of the first line) and 14 ("[x]" of the second).
    // With markers hidden the box is one glyph standing for the mark; with
    // them shown the brackets beside it can be hit too.
    const std::string start = "- [ ] milk\n- [x] eggs\nplain\n";
    const std::string checked = "- [x] milk\n- [x] eggs\nplain\n";
    struct Case {
        const char* what;
        uint64_t at;
        bool markers;
        uint32_t mods;
        MouseButton button;
        std::string after;
    };
    const Case cases[] = {
        {"on the box", 3, false, 0, MouseButton::Left, checked},
        {"on the bracket before", 2, true, 0, MouseButton::Left, checked},
        {"on the bracket after", 4, true, 0, MouseButton::Left, checked},
        {"a checked box", 14, false, 0, MouseButton::Left, "- [ ] milk\n- [ ] eggs\nplain\n"},
        {"Ctrl on a non-link", 3, false, kCtrl, MouseButton::Left, checked},
        {"middle button", 3, false, 0, MouseButton::Middle, checked},
        {"two after", 5, true, 0, MouseButton::Left, start},
        {"on the text", 7, false, 0, MouseButton::Left, start},
        {"right button", 3, false, 0, MouseButton::Right, start},
    };
    for (const Case& k : cases) {
        app().config.settings.show_markers = k.markers;
        // The caret on the last line, away from the boxes.
        set_text(doc(), start);
        doc().buffer.cursor = doc().buffer.anchor = doc().buffer.text.len_chars();
        frame();
        app().modal.menu.reset();
        later(1000);
        modifiers(k.mods);
        press(point_of(doc(), k.at), k.button);
        // A toggle is the whole click: no selection drag starts.
        EXPECT_EQ(app().input.drag.has_value(), k.after == start && k.button != MouseButton::Right)
            << k.what;
        release(k.button);
        modifiers(0);
        EXPECT_EQ(text(), k.after) << k.what;
    }
}

TEST_F(TextClick, RightPressPlacesTheCaretOnlyAndOpensTheContextMenu) {
    // A right press on a task box or a link must neither edit nor open:
    // the menu it opens is for the text.
    show("- [ ] milk https://example.com/x\nsecond\n");
    const Point box = point_of(doc(), 3);
    const Point link = point_of(doc(), 15);
    click(box, MouseButton::Right);
    EXPECT_EQ(text(), "- [ ] milk https://example.com/x\nsecond\n");
    EXPECT_EQ(selection(), (std::pair<uint64_t, uint64_t>{3, 3}));
    ASSERT_TRUE(app().modal.menu);
    EXPECT_TRUE(std::holds_alternative<PopupMenu>(app().modal.menu->origin));
    EXPECT_EQ(app().modal.menu->x, static_cast<int32_t>(box.x));
    app().modal.menu.reset();
    frame();

    modifiers(kCtrl);
    click(link, MouseButton::Right);
    modifiers(0);
    EXPECT_TRUE(h.services.opened_urls.empty());
    EXPECT_EQ(selection(), (std::pair<uint64_t, uint64_t>{15, 15}));
    EXPECT_FALSE(app().input.drag);
    app().modal.menu.reset();
    frame();

    // With a selection the caret stays; the menu still opens.
    doc().buffer.anchor = 0;
    doc().buffer.cursor = 5;
    click(point_of(doc(), 20), MouseButton::Right);
    EXPECT_EQ(selection(), (std::pair<uint64_t, uint64_t>{0, 5}));
    EXPECT_TRUE(app().modal.menu);

    // A right press counts for no double click: the next left click is single.
    app().modal.menu.reset();
    frame();
    click(point_of(doc(), 20));
    click(point_of(doc(), 20), MouseButton::Right);
    app().modal.menu.reset();
    click(point_of(doc(), 20));
    EXPECT_EQ(app().input.click_count, 1);
}

// Ctrl+click on links, in a workspace holding notes/a.md, notes/b.md and
// b.md.
class LinkClick : public TextClick {
  protected:
    void SetUp() override {
        TextClick::SetUp();
        mkdir((root.path + "/notes").c_str(), 0755);
        for (const char* f : {"/notes/a.md", "/notes/b.md", "/b.md"})
            std::ofstream(root.path + f) << "file " << f << "\n";
        app().workspace.workspace_root = root.path;
        app().workspace.workspace_storage = std::make_shared<FolderStorage>(root.path);
        doc().path = "notes/a.md";
        doc().root = root.path;
        doc().storage = app().workspace.workspace_storage;
    }

    // Ctrl+click on character at of the line text; the loads run.
    void ctrl_click(std::string_view line, uint64_t at) {
        show(line);
        later(1000);
        modifiers(kCtrl);
        click(point_of(doc(), at));
        modifiers(0);
        h.settle();
        // An opened file loads on a thread of its storage.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::any_of(app().tabs.documents.begin(), app().tabs.documents.end(),
                           [](const auto& e) { return is_loading(e.second); }) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h.deliver_messages();
        }
    }

    // The path of the active document.
    std::optional<std::string> active_path() {
        const SplitPane& p = pane(app().tabs.active_pane);
        return doc(p.tabs[p.active]).path;
    }

    TempFolder root;
};

TEST_F(LinkClick, LinksOpenByKind) {
    struct Case {
        const char* line;
        uint64_t at;
        const char* url;     // handed to the opener; empty: none
        const char* opened;  // the workspace file now active; empty: still a.md
        const char* status;
    };
    const Case cases[] = {
        {"see https://example.com/x, ok", 8, "https://example.com/x,", "",
         "Opened https://example.com/x,"},
        {"[mail](mailto:me@example.com)", 2, "mailto:me@example.com", "",
         "Opened mailto:me@example.com"},
        {"[b](b.md)", 1, "", "notes/b.md", ""},
        {"[b](./b.md)", 1, "", "notes/b.md", ""},
        {"[up](../b.md)", 1, "", "b.md", ""},
        {"[root](/b.md)", 1, "", "b.md", ""},
        {"[gone](../../b.md)", 1, "", "", "Can't open this link: ../../b.md"},
        {"[f](file:///etc/x.md)", 1, "", "", "Can't open this link: file:///etc/x.md"},
        {"[t](notes.txt)", 1, "", "", "Can't open this link: notes.txt"},
        // "\\" would separate in a workspace path: ..\\b.md is not ../b.md.
        {"[w](..\\b.md)", 1, "", "", "Cannot open ..\\b.md: the name contains a backslash"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        h.services.opened_urls.clear();
        app().status.clear();
        // Back to a.md alone in its pane.
        for (auto it = app().tabs.documents.begin(); it != app().tabs.documents.end();)
            it = it->first == DocumentId{1} ? std::next(it) : app().tabs.documents.erase(it);
        app().tabs.split_tree = pane_node({DocumentId{1}}, PaneId{2});
        app().tabs.active_pane = PaneId{2};
        ctrl_click(k.line, k.at);
        if (*k.url)
            EXPECT_EQ(h.services.opened_urls, std::vector<std::string>{k.url});
        else
            EXPECT_TRUE(h.services.opened_urls.empty());
        EXPECT_EQ(active_path(), *k.opened ? k.opened : "notes/a.md");
        EXPECT_EQ(app().status, k.status);
        EXPECT_EQ(doc(DocumentId{1}).buffer.text.to_string(), k.line) << "no edit";
    }
}

TEST_F(LinkClick, ParentLinkOpensTheFileOneFolderUp) {
    // "../b.md" from notes/a.md is b.md of the root, not notes/b.md.
    ctrl_click("[up](../b.md)", 2);
    EXPECT_EQ(active_path(), "b.md");
    const SplitPane& p = pane(app().tabs.active_pane);
    EXPECT_EQ(doc(p.tabs[p.active]).buffer.text.to_string(), "file /b.md\n");
}

TEST_F(LinkClick, RelativeLinkOfADocumentOutsideTheWorkspaceIsRefused) {
    doc().root = root.path + "/notes";
    doc().path = "a.md";
    ctrl_click("[b](b.md)", 1);
    EXPECT_EQ(app().status, "Can't open this link: b.md");
    EXPECT_EQ(active_path(), "a.md");
}

TEST_F(LinkClick, WithoutCtrlOrOnADoubleClickALinkIsText) {
    show("[b](b.md) tail");
    click(point_of(doc(), 1));
    EXPECT_EQ(active_path(), "notes/a.md");
    later(1000);
    modifiers(kCtrl);
    click(point_of(doc(), 11));
    click(point_of(doc(), 11));  // a double click selects, even with Ctrl
    modifiers(0);
    EXPECT_EQ(selection(), (std::pair<uint64_t, uint64_t>{10, 14}));
    // Ctrl+click off the link places the caret.
    later(1000);
    modifiers(kCtrl);
    click(point_of(doc(), 12));
    EXPECT_EQ(selection(), (std::pair<uint64_t, uint64_t>{12, 12}));
}

TEST(LinkPath, ResolvesDotsByNameAndStopsAtTheRoot) {
    struct Case {
        std::optional<std::string> doc;
        const char* target;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"notes/a.md", "b.md", "notes/b.md"},
        {"notes/a.md", "../b.md", "b.md"},
        {"notes/a.md", "./sub/../c.md", "notes/c.md"},
        {"notes/deep/a.md", "../../x/y.md", "x/y.md"},
        {"notes/a.md", "../../b.md", std::nullopt},
        {"a.md", "../b.md", std::nullopt},
        {"notes/a.md", "/top.md", "top.md"},
        {"notes/a.md", "sub\\c.md", "notes/sub/c.md"},
        {std::nullopt, "b.md", "b.md"},
        {std::nullopt, "../b.md", std::nullopt},
        {"notes/a.md", "x/..", "notes"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(resolve_link_path(k.doc, k.target), k.path)
            << k.doc.value_or("(untitled)") << " → " << k.target;
}

// The program's own opener starts xdg-open from PATH with the address.
TEST_F(TextClick, CtrlClickStartsXdgOpenFromPath) {
    TempFolder bin;
    const std::string record = bin.path + "/opened.txt";
    {
        std::ofstream s(bin.path + "/xdg-open");
        s << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << ".part'\nmv '" << record
          << ".part' '" << record << "'\n";
    }
    chmod((bin.path + "/xdg-open").c_str(), 0755);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.path + ":" + old_path).c_str(), 1);
    app().services.open_url = system_services(h.loop.clock()).open_url;

    show("go to https://example.com/page now");
    modifiers(kCtrl);
    click(point_of(doc(), 12));
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(app().status, "Opened https://example.com/page");
    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream(record) >> got;
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, "https://example.com/page");
}

}  // namespace
}  // namespace tsry::mouse_test
