// label: commands
// The dispatcher: which commands are enabled in which state, which show a
// check mark in which state, and the frame every command runs in (session
// deadline, title, redraw).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "commands_fixture.h"
#include "support/entry.h"
#include "ui/commands/command_rows.h"
#include "ui/commands/menus.h"
#include "ui/overlay/overlay_state.h"
#include "ui/state/window_services.h"

namespace tsry::commands_test {
namespace {

using K = CommandKind;

// The tests treat every value from 0 through Quit as a kind, so they assume Quit is the last
// enumerator.
constexpr size_t kKinds = static_cast<size_t>(K::Quit) + 1;

// The kinds whose availability depends on the state; all others are always
// enabled.
const std::set<K> kConditional = {K::Reload,     K::Reopen,     K::Copy,
                                  K::Cut,        K::GotoLine,   K::WordCount,
                                  K::ExportHtml, K::RenameFile, K::DeleteFile};

// Groups the enabled-state tests under the shared fixture.
class EnabledTest : public CommandsTest {};

// Each case names the conditional kinds it expects enabled. Every kind outside kConditional must
// be enabled in every case.
TEST_F(EnabledTest, EveryKindInEveryState) {
    struct Case {
        const char* name;
        std::function<void(CommandsTest&)> setup;
        std::set<K> enabled;  // of the conditional kinds
    };
    std::vector<Case> cases = {
        {"no document", [](CommandsTest& t) { t.no_document(); }, {}},
        {"document without selection",
         [](CommandsTest& t) { set_text(t.doc(), "two words", 3); },
         {K::GotoLine, K::WordCount, K::ExportHtml}},
        {"selection",
         [](CommandsTest& t) { set_text(t.doc(), "two words", 0, 3); },
         {K::Copy, K::Cut, K::GotoLine, K::WordCount, K::ExportHtml}},
        {"disk version held",
         [](CommandsTest& t) { t.doc().disk_version = Rope::from_text("disk"); },
         {K::Reload, K::GotoLine, K::WordCount, K::ExportHtml}},
        {"closed tab on the stack",
         [](CommandsTest& t) {
             // With no document but a closed tab on the stack, Reopen is the only conditional kind
             // that turns on.
             t.no_document();
             t.app().tabs.closed_tabs.push_back(SessionTab{std::nullopt, "a.md", 0, 0});
         },
         {K::Reopen}},
        {"overlay open over a selection",
         [](CommandsTest& t) {
             set_text(t.doc(), "two words", 0, 3);
             // An open palette leaves the expected set the same as the plain selection case,
             // because command_enabled sees only tabs and workspace.
             open_overlay(enter(t.app()).shell(), ov::CommandPalette{});
         },
         {K::Copy, K::Cut, K::GotoLine, K::WordCount, K::ExportHtml}},
    };
    // The state is reset before each case so a closed tab or overlay from an earlier setup cannot
    // carry over.
    for (const Case& c : cases) {
        // Each case starts from one empty untitled document.
        h.app.tabs.documents.clear();
        h.app.tabs.documents.emplace(DocumentId{1}, init_document(DocumentId{1}));
        h.app.tabs.split_tree = SplitTree{SplitPane{{DocumentId{1}}, PaneId{2}, 0}};
        h.app.tabs.active_pane = PaneId{2};
        h.app.tabs.closed_tabs.clear();
        h.app.modal.overlay.reset();
        c.setup(*this);
        for (size_t k = 0; k < kKinds; ++k) {
            K kind = static_cast<K>(k);
            bool want = !kConditional.count(kind) || c.enabled.count(kind);
            EXPECT_EQ(command_enabled(app().tabs, app().workspace, kind), want)
                << c.name << ", kind " << k;
        }
    }
}

// Values past the table are disabled. Running one still runs the frame: exactly one more title is
// recorded.
TEST_F(EnabledTest, KindsBeyondTheTableAreNeverEnabledAndRunNothing) {
    EXPECT_FALSE(command_enabled(app().tabs, app().workspace, static_cast<K>(51)));
    EXPECT_FALSE(command_enabled(app().tabs, app().workspace, static_cast<K>(255)));
    int titles = static_cast<int>(window().titles.size());
    run(static_cast<K>(200));
    EXPECT_EQ(static_cast<int>(window().titles.size()), titles + 1);  // the frame still runs
}

// What a menu row, tooltip or button shows for a command: its command-table
// row's label; a heading's by its level; nothing for what no row has.
TEST(CommandLabel, OfEachKindLevelAndStrayValue) {
    struct Case {
        CommandRef command;
        std::string_view label;
    };
    // Heading levels 0 and 7 give empty labels, so only 1 through 6 have one.
    const Case cases[] = {
        {{K::OpenFolder, 0}, "Open folder\u2026"},
        {{K::Save, 0}, "Save"},
        {{K::Reload, 0}, "Reload from disk (discard my edits)"},
        {{K::Heading, 1}, "Heading 1"},
        {{K::Heading, 6}, "Heading 6"},
        {{K::Heading, 0}, ""},
        {{K::Heading, 7}, ""},
        {{K::Bullet, 0}, "Bullet list"},  // the first kind after the heading rows
        {{K::CreateFile, 0}, "New note in workspace\u2026"},
        {{K::Quit, 0}, "Exit"},
        {{static_cast<K>(51), 0}, ""},
        {{static_cast<K>(255), 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command.kind));
        EXPECT_EQ(command_label(c.command), c.label);
    }
    // Every value up to Quit has a row whose kind equals that value.
    for (size_t k = 0; k < kKinds; ++k) {
        const CommandRow* row = command_row(static_cast<K>(k));
        ASSERT_NE(row, nullptr) << k;
        EXPECT_EQ(row->kind(), static_cast<K>(k));
    }
    EXPECT_EQ(command_row(static_cast<K>(51)), nullptr);
}

// Groups the check-mark tests under the shared fixture.
class CheckMarkTest : public CommandsTest {};

// The toggles' rows carry the check marks, each of its own state, and no
// other row has one; a menu row is checked exactly while its toggle's state
// is on, whatever the other toggles' states are.
TEST_F(CheckMarkTest, EachToggleIsCheckedWhileItsOwnStateIsOn) {
    // Each case pairs a toggle kind with its mark and the setter for the state behind it.
    struct Case {
        K kind;
        CheckMark mark;
        std::function<void(CommandsTest&, bool)> set;
    };
    const Case cases[] = {
        {K::ToggleTree, CheckMark::TreeShown,
         [](CommandsTest& t, bool on) { t.app().panels.show_tree = on; }},
        {K::ToggleOutline, CheckMark::OutlineShown,
         [](CommandsTest& t, bool on) { t.app().panels.show_outline = on; }},
        {K::ToggleMarkers, CheckMark::MarkersShown,
         [](CommandsTest& t, bool on) { t.app().config.settings.show_markers = on; }},
        {K::Focus, CheckMark::FullScreen,
         [](CommandsTest& t, bool on) { t.window().fullscreen = on; }},
    };
    std::map<K, CheckMark> marks;
    for (const Case& c : cases) marks[c.kind] = c.mark;
    // Kinds missing from the cases must have no mark on their rows.
    for (size_t k = 0; k < kKinds; ++k) {
        const auto kind = static_cast<K>(k);
        const CheckMark want = marks.count(kind) ? marks.at(kind) : CheckMark::None;
        EXPECT_EQ(command_row(kind)->check_mark, want) << "kind " << k;
    }
    auto checked_kinds = [&] {
        std::set<K> out;
        for (size_t k = 0; k < kKinds; ++k)
            if (command_checked(app(), static_cast<K>(k))) out.insert(static_cast<K>(k));
        return out;
    };
    auto set_all = [&](bool on) {
        for (const Case& c : cases) c.set(*this, on);
    };
    set_all(false);
    EXPECT_EQ(checked_kinds(), std::set<K>{});
    // Each toggle is checked alone with the rest off, then left alone off with the rest on, so no
    // mark depends on another toggle's state.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        set_all(false);
        c.set(*this, true);
        EXPECT_EQ(checked_kinds(), std::set<K>{c.kind});
        set_all(true);
        c.set(*this, false);
        std::set<K> others;
        for (const Case& o : cases)
            if (o.kind != c.kind) others.insert(o.kind);
        EXPECT_EQ(checked_kinds(), others);
    }
    set_all(true);
    // Stray values stay unchecked even with every state on.
    EXPECT_FALSE(command_checked(app(), static_cast<K>(51)));
    EXPECT_FALSE(command_checked(app(), static_cast<K>(255)));
    // Before the window exists nothing is full screen.
    std::shared_ptr<Window> window = std::move(app().screen.window);
    // The headless window was set full screen above; with the window moved out of the app, Focus
    // still reads unchecked. The window is then moved back.
    EXPECT_FALSE(command_checked(app(), K::Focus));
    app().screen.window = std::move(window);
}

TEST_F(EnabledTest, FirstEnabledItemOfABarMenu) {
    // Menu index 5 yields no item.
    EXPECT_EQ(first_enabled_item(app().tabs, app().workspace, 0), 0u);  // File: New file
    EXPECT_EQ(first_enabled_item(app().tabs, app().workspace, 4), 0u);  // Help: Command palette
    EXPECT_EQ(first_enabled_item(app().tabs, app().workspace, 5), std::nullopt);
}

class FrameOfCommandsTest : public CommandsTest {};

// Each kind runs from the no-document state with no overlay and no full screen. Heading runs at
// level 1, a level that has a label; the others run at level 0.
TEST_F(FrameOfCommandsTest, EveryKindUpdatesTheTitleAndRedrawsEvenWithoutADocument) {
    for (size_t k = 0; k < kKinds; ++k) {
        no_document();
        h.app.modal.overlay.reset();
        window().fullscreen = false;
        size_t titles = window().titles.size();
        int redraws = window().redraw_requests;
        run(static_cast<K>(k), k == static_cast<size_t>(K::Heading) ? 1 : 0);
        EXPECT_GT(window().titles.size(), titles) << "kind " << k;
        EXPECT_EQ(window().titles.back(), window_title(app().tabs)) << "kind " << k;
        EXPECT_GT(window().redraw_requests, redraws) << "kind " << k;
    }
}

// The first command arms the deadline at start + 3 s. A second command 2 s later leaves it there
// rather than pushing it to 5 s.
TEST_F(FrameOfCommandsTest, TheFirstCommandArmsTheSessionDeadlineAndLaterOnesKeepIt) {
    Instant start = h.loop.clock().now();
    run(K::ToggleTree);
    ASSERT_TRUE(app().timers.session_deadline);
    EXPECT_EQ(*app().timers.session_deadline, start + std::chrono::seconds(3));
    h.loop.clock().advance(std::chrono::seconds(2));
    run(K::ToggleTree);
    EXPECT_EQ(*app().timers.session_deadline, start + std::chrono::seconds(3));
}

// The clock is advanced 5 s first, so a last_edit equal to the new now shows this command set it.
// The title then starts with the mark of an edited document.
TEST_F(FrameOfCommandsTest, AnEditCommandTimesTheAutosaveAndClearsTheStatus) {
    set_text(doc(), "word", 0, 4);
    app().status = "old message";
    h.loop.clock().advance(std::chrono::seconds(5));
    run(K::Bold);
    EXPECT_EQ(doc().buffer.text.to_string(), "**word**");
    EXPECT_EQ(doc().last_edit, h.loop.clock().now());
    EXPECT_EQ(app().status, "");
    EXPECT_EQ(window().titles.back(), "\u25cf Untitled.md \u2014 Tessary");
}

}  // namespace
}  // namespace tsry::commands_test
