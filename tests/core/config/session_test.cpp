// label: config
#include "core/config/session.h"

#include <gtest/gtest.h>

#include "core/config/session_read.h"
#include "core/config/toml_read.h"

namespace tsry {
namespace {

// The arguments come in the order path, cursor, top, root, but SessionTab lists root first. Root
// defaults to none.
SessionTab tab(std::string path, uint64_t cursor, uint64_t top,
               std::optional<std::string> root = std::nullopt) {
    return SessionTab{std::move(root), std::move(path), cursor, top};
}

// Wraps a leaf pane, holding its tabs and the index of the active tab, in a SessionSplit node.
SessionSplit pane(std::vector<SessionTab> tabs, uint64_t active) {
    return SessionSplit{SessionPane{std::move(tabs), active}};
}

// Wraps a two-child split in a SessionSplit node, with its down flag and ratio.
SessionSplit split(bool down, float ratio, SessionSplit first, SessionSplit second) {
    return SessionSplit{SessionSplitPair{down, ratio, std::move(first), std::move(second)}};
}

// A failed write is reported as a test failure and yields an empty string, so the calling test can
// go on to its own checks.
std::string write(const Session& s) {
    auto text = session_to_toml(s);
    EXPECT_TRUE(text.ok()) << text.error();
    return text.ok() ? *text : std::string();
}

// Empty input yields a default Session. Writing the defaults always emits the four width and
// visibility keys plus recent = [], while the absent optionals (workspace, split, window) leave no
// keys at all.
TEST(Session, EmptyFileGivesDefaults) {
    auto s = parse_session("");
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(*s, Session{});
    EXPECT_FALSE(s->workspace);
    EXPECT_FALSE(s->split);
    EXPECT_EQ(s->tree_width, 0.0f);
    EXPECT_EQ(s->outline_width, 0.0f);
    EXPECT_FALSE(s->show_tree);
    EXPECT_FALSE(s->show_outline);
    EXPECT_TRUE(s->recent.empty());
    EXPECT_FALSE(s->window);
    EXPECT_EQ(write(*s),
              "tree_width = 0.0\noutline_width = 0.0\nshow_tree = false\nshow_outline = false\n"
              "recent = []\n");
}

// The layout goes top-level keys first, then split tables named by path and variant (Split, Pane,
// first, second) in depth-first order, then [window]. Strings holding backslashes are written
// single-quoted, the others double-quoted. A tab writes root before path, and floats always keep a
// decimal point (260.0).
TEST(Session, WritesTheFixedLayout) {
    Session s;
    s.workspace = std::string("C:\\Notes");
    s.tree_width = 260.0f;
    s.outline_width = 220.5f;
    s.show_tree = true;
    s.show_outline = false;
    s.recent = {std::string("C:\\Notes"), std::string("/home/me/it's"), std::string("/plain")};
    s.split =
        split(false, 0.5f, pane({tab("a.md", 3, 0)}, 0),
              pane({tab("sub\\b.md", 10, 2, std::string("D:\\Other")), tab("c.md", 0, 0)}, 1));
    s.window = WindowState{-8, 20, 1280, 800, true};
    EXPECT_EQ(write(s),
              "workspace = 'C:\\Notes'\n"
              "tree_width = 260.0\n"
              "outline_width = 220.5\n"
              "show_tree = true\n"
              "show_outline = false\n"
              "recent = [\n"
              "    'C:\\Notes',\n"
              "    \"/home/me/it's\",\n"
              "    \"/plain\",\n"
              "]\n"
              "\n[split.Split]\n"
              "down = false\n"
              "ratio = 0.5\n"
              "\n[split.Split.first.Pane]\n"
              "active = 0\n"
              "\n[[split.Split.first.Pane.tabs]]\n"
              "path = \"a.md\"\n"
              "cursor = 3\n"
              "top = 0\n"
              "\n[split.Split.second.Pane]\n"
              "active = 1\n"
              "\n[[split.Split.second.Pane.tabs]]\n"
              "root = 'D:\\Other'\n"
              "path = 'sub\\b.md'\n"
              "cursor = 10\n"
              "top = 2\n"
              "\n[[split.Split.second.Pane.tabs]]\n"
              "path = \"c.md\"\n"
              "cursor = 0\n"
              "top = 0\n"
              "\n[window]\n"
              "x = -8\n"
              "y = 20\n"
              "width = 1280\n"
              "height = 800\n"
              "maximized = true\n");
}

// A single recent entry is written inline. Three entries are written one per line with a trailing
// comma.
TEST(Session, RecentListForms) {
    Session one;
    one.recent = {std::string("/a")};
    EXPECT_NE(write(one).find("recent = [\"/a\"]\n"), std::string::npos);
    Session three;
    three.recent = {std::string("/a"), std::string("/b"), std::string("/c")};
    EXPECT_NE(write(three).find("recent = [\n    \"/a\",\n    \"/b\",\n    \"/c\",\n]\n"),
              std::string::npos);
}

// A pane with no tabs has no [[...tabs]] tables to write, so it writes tabs = [] inline before
// active, and that form reads back equal.
TEST(Session, EmptyPaneWritesEmptyTabs) {
    Session s;
    s.split = pane({}, 0);
    std::string text = write(s);
    EXPECT_NE(text.find("\n[split.Pane]\ntabs = []\nactive = 0\n"), std::string::npos) << text;
    auto back = parse_session(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, s);
}

// The round trips cover a default session, extreme floats, strings with quotes, newlines and tabs,
// the largest signed 64-bit cursor, and window fields at the ends of their int32 and uint32
// ranges.
TEST(Session, WriteThenReadRoundTrips) {
    std::vector<Session> sessions(4);
    sessions[1].workspace = std::string("/home/me/notes");
    sessions[1].recent = {std::string("/home/me/notes")};
    sessions[1].split = pane({tab("README.md", 5, 1)}, 0);
    sessions[1].tree_width = 1e20f;
    sessions[1].outline_width = -0.0f;

    Session& deep = sessions[2];
    deep.workspace = std::string("C:\\Users\\O'Brien\\Notes");  // backslashes and a single quote
    deep.recent = {std::string("C:\\a \"quoted\""), std::string("/line\nbreak"),
                   std::string("/tab\there")};
    deep.show_outline = true;
    deep.split = split(
        true, 0.25f,
        split(false, 0.75f, pane({}, 0), pane({tab("x\ny.md", 1, 0, std::string("/r\"oot"))}, 0)),
        pane({tab("a.md", 0, 0), tab("b.md", 18446744073709551615ull >> 1, 7)}, 1));
    deep.window = WindowState{INT32_MIN, INT32_MAX, 0, UINT32_MAX, false};

    // Nesting right up to the depth limit still reads.
    Session& limit = sessions[3];
    // kMaxSplitDepth - 1 splits are wrapped around the leaf, with each new split taking the
    // previous tree as its first child.
    SessionSplit node = pane({tab("leaf.md", 0, 0)}, 0);
    for (int i = 1; i < kMaxSplitDepth; ++i)
        node = split(i % 2, 0.5f, std::move(node), pane({}, 0));
    limit.split = std::move(node);

    for (const auto& s : sessions) {
        std::string text = write(s);
        auto back = parse_session(text);
        ASSERT_TRUE(back.ok()) << back.error() << "\n" << text;
        EXPECT_EQ(*back, s) << text;
    }
}

// The names Windows users have, in the profile folder, the workspace and the
// notes: written as their own UTF-8 bytes and read back equal, so a restart
// finds the same workspace and tabs (never "CafÃ©" growing at each run).
TEST(Session, NamesOutsideAsciiAreWrittenAsTheyAreAndReadBack) {
    // Non-ASCII names must appear in the written text as their raw UTF-8 bytes. The workspace and
    // root hold backslashes, so they come out single-quoted; the other paths come out
    // double-quoted.
    const std::string workspace = "C:\\Users\\Jos\u00e9\\Documents\\Caf\u00e9 \u00f1otes";
    Session s;
    s.workspace = workspace;
    s.recent = {workspace, "/home/\u7530\u4e2d/\u65e5\u672c\u8a9e"};
    s.split = pane({tab("Cr\u00e8me br\u00fbl\u00e9e.md", 3, 0), tab("\u65e5\u672c\u8a9e.md", 1, 0),
                    tab("sub/emoji \U0001F642.md", 0, 0, "C:\\Users\\\u0141ukasz")},
                   2);
    const std::string text = write(s);
    for (const std::string& line : {"workspace = '" + workspace + "'\n",
                                    std::string("path = \"Cr\u00e8me br\u00fbl\u00e9e.md\"\n"),
                                    std::string("path = \"sub/emoji \U0001F642.md\"\n"),
                                    std::string("root = 'C:\\Users\\\u0141ukasz'\n")})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    auto back = parse_session(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, s);
}

// Each text must fail as a whole, with nothing partly kept. A window needs all five keys as
// integers within range. A split needs exactly one known variant, and every listed record key with
// its right type must be present. Any line that is not TOML also fails.
TEST(Session, UnreadableSessions) {
    const char* cases[] = {
        // window without maximized loses the whole session, workspace included
        "workspace = \"/w\"\n[window]\nx = 0\ny = 0\nwidth = 800\nheight = 600\n",
        "[window]\nx = 0\ny = 0\nwidth = -1\nheight = 600\nmaximized = false\n",
        "[window]\nx = 2147483648\ny = 0\nwidth = 1\nheight = 1\nmaximized = false\n",
        "[window]\nx = 0\ny = 0\nwidth = 4294967296\nheight = 1\nmaximized = false\n",
        "[window]\nx = 0.5\ny = 0\nwidth = 1\nheight = 1\nmaximized = false\n",
        // a split table with both variants, none, or another name
        "[split.Pane]\ntabs = []\nactive = 0\n[split.Split]\ndown = true\nratio = 0.5\n",
        "[split]\n",
        "[split.Leaf]\ntabs = []\nactive = 0\n",
        "split = 3\n",
        // incomplete or mistyped records
        "[split.Pane]\ntabs = []\n",
        "[split.Pane]\nactive = 0\n",
        "[split.Pane]\ntabs = []\nactive = -1\n",
        "[split.Pane]\ntabs = [1]\nactive = 0\n",
        "[split.Pane]\nactive = 0\n[[split.Pane.tabs]]\npath = \"a\"\ncursor = -1\ntop = 0\n",
        "[split.Pane]\nactive = 0\n[[split.Pane.tabs]]\ncursor = 0\ntop = 0\n",
        "[split.Pane]\nactive = 0\n[[split.Pane.tabs]]\npath = \"a\"\ncursor = 0\n",
        "[split.Pane]\nactive = 0\n[[split.Pane.tabs]]\nroot = 1\npath = \"a\"\ncursor = 0\ntop = "
        "0\n",
        "[split.Split]\ndown = true\nratio = 0.5\n[split.Split.first.Pane]\ntabs = []\nactive = "
        "0\n",
        "[split.Split]\ndown = 1\nratio = 0.5\n[split.Split.first.Pane]\ntabs = []\nactive = "
        "0\n[split.Split.second.Pane]\ntabs = []\nactive = 0\n",
        // top-level keys of the wrong type
        "workspace = 1\n",
        "tree_width = \"wide\"\n",
        "show_tree = 1\n",
        "recent = \"/a\"\n",
        "recent = [\"/a\", 2]\n",
        "window = 1\n",
        // not TOML; a line beginning with "é" among them
        "workspace = \n",
        "workspace = \"/w\"\n\xc3\xa9\n",
        "[window]\nx = 0\xc2\xb7\ny = 0\nwidth = 1\nheight = 1\nmaximized = false\n",
    };
    // parse_session must reject every case; any one that parses fails the test.
    for (const char* text : cases) {
        auto got = parse_session(text);
        EXPECT_FALSE(got.ok()) << text;
    }
}

// Unknown keys are ignored at the top, in a pane and in an inline tab table. An integer is
// accepted where a float is expected. An active index of 2 with only one tab is kept as it stands.
TEST(Session, LenientAtTheTop) {
    auto s = parse_session(
        "tree_width = 250\nshow_outline = true\nunknown = [1, 2]\n[split.Pane]\nactive = 2\n"
        "extra = \"ignored\"\ntabs = [{path = \"a.md\", cursor = 1, top = 0, zoom = 3}]\n");
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s->tree_width, 250.0f);
    EXPECT_TRUE(s->show_outline);
    Session want;
    want.tree_width = 250.0f;
    want.show_outline = true;
    want.split = pane({tab("a.md", 1, 0)}, 2);
    EXPECT_EQ(*s, want);
}

// A session written with splits nested deeper than the reader keeps: the
// first levels come back as they were, the subtree below folds into one pane
// holding all its tabs in order, and the reader says so.
TEST(Session, DeepNestingFoldsIntoOnePane) {
    // The chain is built bottom-up, kMaxSplitDepth + 6 splits deep. Split i takes the subtree
    // below as its first child and a pane holding p<i>.md as its second.
    constexpr int kDepth = kMaxSplitDepth + 6;
    SessionSplit node = pane({tab("deepest.md", 0, 0)}, 0);
    for (int i = kDepth; i > 0; --i)
        node = split(i % 2, 0.5f, std::move(node),
                     pane({tab("p" + std::to_string(i) + ".md", 0, 0)}, 0));
    // The first pane of the folded part is its deepest-left leaf; its
    // active tab stays the active one.
    Session deep;
    deep.split = std::move(node);
    auto back = parse_session(write(deep));
    ASSERT_TRUE(back.ok()) << back.error();
    // Folding must set layout_simplified.
    EXPECT_TRUE(back->layout_simplified);

    // Following first children for kMaxSplitDepth - 1 levels, each second child must still be its
    // own pane, p<level>.md.
    const SessionSplit* at = &*back->split;
    for (int level = 1; level < kMaxSplitDepth; ++level) {
        const auto* s = std::get_if<SessionSplit::Split>(&at->node);
        ASSERT_NE(s, nullptr) << "level " << level;
        const auto* right = std::get_if<SessionSplit::Pane>(&s->second->node);
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(right->tabs.at(0).path, "p" + std::to_string(level) + ".md");
        at = &*s->first;
    }
    // At that depth a single pane holds the folded subtree's tabs in left-to-right order:
    // deepest.md, then p<kDepth>.md down to p<kMaxSplitDepth>.md.
    const auto* folded = std::get_if<SessionSplit::Pane>(&at->node);
    ASSERT_NE(folded, nullptr);
    std::vector<std::string> paths;
    for (const SessionTab& t : folded->tabs) paths.push_back(t.path);
    std::vector<std::string> want{"deepest.md"};
    for (int i = kDepth; i >= kMaxSplitDepth; --i) want.push_back("p" + std::to_string(i) + ".md");
    EXPECT_EQ(paths, want);
    EXPECT_EQ(folded->active, 0u);

    // Nesting that the reader keeps is not reported as simplified.
    Session shallow;
    shallow.split = split(false, 0.5f, pane({}, 0), pane({}, 0));
    EXPECT_FALSE(parse_session(write(shallow))->layout_simplified);
}

// The TOML is built by hand: kMaxSplitDepth + 1 nested splits, each with an empty second pane, put
// the leaf below the depth the reader keeps. This bypasses the writer and goes through
// parse_toml_text and then session_from_toml.
TEST(Session, FoldedPartIsStillReadStrictly) {
    std::string text;
    std::string path = "split";
    for (int i = 0; i < kMaxSplitDepth + 1; ++i) {
        text += "[" + path + ".Split]\ndown = false\nratio = 0.5\n";
        text += "[" + path + ".Split.second.Pane]\ntabs = []\nactive = 0\n";
        path += ".Split.first";
    }
    // Appends the leaf pane's table, with the given body, at the deepest first-child path.
    auto with_leaf = [&](std::string_view leaf) {
        auto doc = parse_toml_text(text + "[" + path + ".Pane]\n" + std::string(leaf));
        EXPECT_TRUE(doc.ok()) << doc.error();
        return session_from_toml(*doc);
    };
    EXPECT_TRUE(with_leaf("tabs = []\nactive = 0\n").ok());
    EXPECT_FALSE(with_leaf("tabs = []\n").ok());  // a deep leaf without `active`
}

#if defined(__linux__)
// Only a Linux path can hold bytes that are not UTF-8.
TEST(Session, PathsThatAreNotUtf8AreNotWritten_LinuxOnly) {
    // Bytes that are not valid UTF-8 in any string, whether the workspace, an entry in recent, or
    // a tab's root or path even inside a nested split, make session_to_toml fail with this one
    // message.
    const char* message = "path contains invalid UTF-8 characters";
    std::vector<Session> cases(4);
    cases[0].workspace = std::string("/bad\xff");
    cases[1].recent = {std::string("/ok"), std::string("/bad\xc3")};
    cases[2].split = pane({tab("ok.md", 0, 0, std::string("/root\xfe"))}, 0);
    cases[3].split = split(false, 0.5f, pane({}, 0), pane({tab("b\xff.md", 0, 0)}, 0));
    for (const auto& s : cases) {
        auto got = session_to_toml(s);
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error(), message);
    }
}
#endif

}  // namespace
}  // namespace tsry
