// label: markdown_index
// links: tsry_buffer
// The Markdown line index: fence and heading rules, kept characters, heading
// maps, key shifts, the early stop, and incremental updates through real
// buffer edits compared with a fresh analysis.
#include "core/markdown/markdown_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/buffer/text_buffer.h"

namespace tsry {
namespace {

MarkdownIndex full_index(const Rope& text) {
    MarkdownIndex index;
    update_line_index(index, text, 0, text.len_lines());
    return index;
}

MarkdownIndex full_index(std::string_view text) {
    return full_index(Rope::from_text(text));
}

// One line in a compact form: "H<level>:<text>" for a heading, "in" when
// inside a fence, "open" / "close" for fence lines, "-" otherwise.
std::string describe(const LineInfo& l) {
    if (l.heading()) return "H" + std::to_string(l.heading()->level) + ":" + l.heading()->text;
    if (!l.fence_in() && l.fence_out()) return "open";
    if (l.fence_in() && !l.fence_out()) return "close";
    if (l.fence_in()) return "in";
    return "-";
}

std::vector<std::string> describe(const MarkdownIndex& index) {
    std::vector<std::string> out;
    for (const LineInfo& l : index.lines) out.push_back(describe(l));
    return out;
}

// Checks that headings and the level maps agree with the line records.
void expect_maps_match_lines(const MarkdownIndex& index) {
    std::vector<HeadingMap::Entry> want;
    std::vector<LevelMap::Entry> want_level[6];
    uint64_t i = 0;
    for (const LineInfo& l : index.lines) {
        if (l.heading()) {
            want.emplace_back(i, *l.heading());
            want_level[l.heading()->level - 1].emplace_back(i, l.heading()->text);
        }
        ++i;
    }
    EXPECT_EQ(index.headings, HeadingMap::from_sorted(want));
    for (int l = 0; l < 6; ++l) {
        EXPECT_EQ(index.by_level[l], LevelMap::from_sorted(want_level[l])) << "level " << l + 1;
    }
}

TEST(MarkdownIndex, FenceAndHeadingRules) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {"-"}},
        // Tildes inside a backtick block change nothing; four backticks and a
        // space close it.
        {"```\n~~~\n```` \nafter", {"open", "in", "close", "-"}},
        {"```\nx\n``` a\n# still inside", {"open", "in", "in", "in"}},
        {"````\n```\nx", {"open", "in", "in"}},
        {"    ```\n# h", {"-", "H1:h"}},
        {"   ```\n# h", {"open", "in"}},
        {"~~~ any info ```\n~~~~\t\n# out", {"open", "close", "H1:out"}},
        {"```\n", {"open", "in"}},
        {"`` x\n# h", {"-", "H1:h"}},
        {"## Title ##", {"H2:Title"}},
        {"# Note#", {"H1:Note"}},
        {"# ", {"H1:"}},
        {"# \n", {"H1:", "-"}},
        {"#", {"-"}},
        {"#Title", {"-"}},
        {"####### x", {"-"}},
        {"###### x", {"H6:x"}},
        {"\t# x", {"-"}},
        {"#\tx", {"-"}},
        {"      # x", {"H1:x"}},
        {"#  spaced   out  \r\n", {"H1:spaced   out", "-"}},
        {"# a # b ##  #", {"H1:a # b ##"}},     // one strip of trailing hashes
        {"# \xC2\xA0x\xE3\x80\x80", {"H1:x"}},  // Unicode white space trimmed
        {"```\n# in code\n```\n# out", {"open", "in", "close", "H1:out"}},
        {"   ```\n   ```", {"open", "close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MarkdownIndex index = full_index(c.text);
        EXPECT_EQ(describe(index), c.lines);
        expect_maps_match_lines(index);
    }
}

TEST(MarkdownIndex, FenceRecordsCarryCharacterAndRun) {
    MarkdownIndex index = full_index("````\nx\n```\n````");
    ASSERT_EQ(index.lines.size(), 4u);
    EXPECT_EQ(index.lines[0].fence_in(), std::nullopt);
    EXPECT_EQ(index.lines[0].fence_out(), (Fence{'`', 4}));
    EXPECT_EQ(index.lines[2].fence_in(), (Fence{'`', 4}));
    EXPECT_EQ(index.lines[2].fence_out(), (Fence{'`', 4}));
    EXPECT_EQ(index.lines[3].fence_out(), std::nullopt);
    // fence_in of every line equals fence_out of the line before.
    for (size_t i = 1; i < index.lines.size(); ++i)
        EXPECT_EQ(index.lines[i].fence_in(), index.lines[i - 1].fence_out());
}

TEST(MarkdownIndex, KeptTextAndLineBreaks) {
    std::string long_ascii(600, 'a');
    std::string long_wide;
    for (int i = 0; i < 600; ++i) long_wide += "\xC3\xA9";  // é
    std::string cr_at_edge = std::string(511, 'b') + "\r\nnext";
    std::string hidden_heading = std::string(520, ' ') + "# x";
    struct Case {
        std::string text;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"a\r\nb\rc\xE2\x80\xA8"
         "d\xC2\x85"
         "e\x0B"
         "f\x0Cg\n",
         {"a\r\n", "b\r", "c\xE2\x80\xA8", "d\xC2\x85", "e\x0B", "f\x0C", "g\n", ""}},
        {long_ascii + "\nz", {std::string(512, 'a'), "z"}},
        {long_wide, {long_wide.substr(0, 1024)}},
        {cr_at_edge, {std::string(511, 'b') + "\r", "next"}},
        {hidden_heading, {std::string(512, ' ')}},
    };
    for (const Case& c : cases) {
        MarkdownIndex index = full_index(c.text);
        std::vector<std::string> texts;
        for (const LineInfo& l : index.lines) texts.push_back(l.text);
        EXPECT_EQ(texts, c.texts);
        EXPECT_TRUE(index.headings.empty() || c.text != hidden_heading);
    }
}

// A text much longer than one rope chunk, with lines crossing chunk edges.
TEST(MarkdownIndex, LongTextMatchesLineByLine) {
    std::string text;
    std::vector<std::string> want;
    for (int i = 0; i < 5000; ++i) {
        std::string line;
        switch (i % 7) {
            case 0:
                line = "# Heading " + std::to_string(i);
                break;
            case 1:
                line = "```";
                break;
            case 3:
                line = "```";
                break;
            case 5:
                line = std::string(700 + i % 13, 'x');
                break;
            default:
                line = "text " + std::to_string(i);
        }
        text += line + (i % 3 ? "\n" : "\r\n");
    }
    Rope rope = Rope::from_text(text);
    MarkdownIndex index = full_index(rope);
    ASSERT_EQ(index.lines.size(), rope.len_lines());
    for (uint64_t i = 0; i + 1 < rope.len_lines(); ++i) {
        std::string line = rope.slice_string(rope.line_to_char(i), rope.line_to_char(i + 1));
        Rope line_rope = Rope::from_text(line);
        std::string kept = line_rope.slice_string(0, std::min<size_t>(512, line_rope.len_chars()));
        ASSERT_EQ(index.lines[i].text, kept) << "line " << i;
    }
    EXPECT_EQ(index.headings.size(), 715u);
    EXPECT_EQ(index.by_level[0].size(), 715u);
    expect_maps_match_lines(index);
}

// Replaces [start, end) of the buffer and updates the index incrementally.
void edit(TextBuffer& buf, MarkdownIndex& index, uint64_t start, uint64_t end,
          std::string_view text) {
    buffer_replace(buf, start, end, Rope::from_text(text));
    update_line_index(index, buf.text, buf.changed_from, buf.changed_to);
}

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The walk stops at the first unchanged record after the edit: a record
// further on that was tampered with stays as it was. Typing a fence at the
// top walks every line and so repairs it.
TEST(MarkdownIndex, EarlyStopAndFullWalk) {
    TextBuffer buf = new_buffer(Rope::from_text(numbered_lines(10000)));
    MarkdownIndex index = full_index(buf.text);
    LineInfo tampered = index.lines[5003];
    tampered.text = "tampered";
    index.lines.set(5003, tampered);

    uint64_t mid = buf.text.line_to_char(5000) + 2;
    edit(buf, index, mid, mid, "Z");
    EXPECT_EQ(index.lines[5000].text, "liZne 5000\n");
    EXPECT_EQ(index.lines[5003].text, "tampered");

    edit(buf, index, 0, 0, "```\n");
    EXPECT_EQ(index.lines[5004].text, "line 5003\n");
    EXPECT_EQ(describe(index.lines[9000]), "in");
    EXPECT_EQ(index, full_index(buf.text));

    buffer_replace(buf, 0, 4, Rope());
    update_line_index(index, buf.text, buf.changed_from, buf.changed_to);
    EXPECT_EQ(describe(index.lines[9000]), "-");
    EXPECT_EQ(index, full_index(buf.text));
}

TEST(MarkdownIndex, HeadingKeysShiftWithLineCount) {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += (i == 5 || i == 9) ? "# H" + std::to_string(i) + "\n" : "p\n";
    TextBuffer buf = new_buffer(Rope::from_text(text));
    MarkdownIndex index = full_index(buf.text);

    // Two lines inserted at the end of the heading on line 5.
    uint64_t end5 = buf.text.line_to_char(6) - 1;
    edit(buf, index, end5, end5, "\nx\ny");
    EXPECT_EQ(*index.headings.find(5), (Heading{1, "H5"}));
    EXPECT_EQ(*index.headings.find(11), (Heading{1, "H9"}));
    EXPECT_EQ(index.headings.size(), 2u);
    EXPECT_EQ(index, full_index(buf.text));

    // Lines 5 to 7 deleted whole: the heading on 5 goes, later ones move back.
    edit(buf, index, buf.text.line_to_char(5), buf.text.line_to_char(8), "");
    EXPECT_EQ(index.headings.find(5), nullptr);
    EXPECT_EQ(*index.headings.find(8), (Heading{1, "H9"}));
    EXPECT_EQ(*index.by_level[0].find(8), "H9");
    EXPECT_EQ(index, full_index(buf.text));
}

// Line breaks that merge across the reported change: an LF typed at the start
// of the line after a lone CR joins it to that CR's line.
TEST(MarkdownIndex, CarriageReturnJoinedByLaterEdit) {
    struct Case {
        const char* text;
        uint64_t start, end;
        const char* insert;
    };
    const Case cases[] = {
        {"a\rb", 2, 2, "\n"},        // "a\r\nb"
        {"a\rX\nb", 2, 3, ""},       // "a\r\nb"
        {"# h\r# g\n", 4, 4, "\n"},  // CR LF then "# g"
        {"a\r\nb", 2, 2, "x"},       // splits the pair again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextBuffer buf = new_buffer(Rope::from_text(c.text));
        MarkdownIndex index = full_index(buf.text);
        edit(buf, index, c.start, c.end, c.insert);
        EXPECT_EQ(index, full_index(buf.text));
        ASSERT_TRUE(undo(buf));
        update_line_index(index, buf.text, buf.changed_from, buf.changed_to);
        EXPECT_EQ(index, full_index(buf.text));
    }
}

// Random edits, undos and redos applied incrementally through the buffer's
// changed lines must always give exactly the index of a fresh analysis.
TEST(MarkdownIndex, IncrementalEqualsFullAnalysis) {
    const char* pieces[] = {
        "`",        "```",          "````",     "~~~", "\n",    "\r\n",  "\r",
        "# ",       "## t #",       "#",        " ",   "   ",   "a",     "text ",
        "\xC3\xA9", "\xE2\x80\xA8", "\xC2\x85", "\t",  "```\n", "# h\n", "\n```\n"};
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        TextBuffer buf = new_buffer(Rope::from_text(seed % 3 ? "" : "# Start\n```\ncode\n"));
        MarkdownIndex index = full_index(buf.text);
        for (int step = 0; step < 400; ++step) {
            uint64_t len = buf.text.len_chars();
            uint64_t op = rng() % 10;
            if (op < 1 && undo(buf)) {
            } else if (op < 2 && redo(buf)) {
            } else {
                uint64_t start = len ? rng() % (len + 1) : 0;
                uint64_t end = start;
                if (rng() % 3 == 0) end = std::min(len, start + rng() % 12);
                std::string ins;
                size_t count = rng() % 4;
                for (size_t k = 0; k < count; ++k) ins += pieces[rng() % std::size(pieces)];
                if (rng() % 50 == 0) ins += std::string(520, 'L');
                buffer_replace(buf, start, end, Rope::from_text(ins));
            }
            update_line_index(index, buf.text, buf.changed_from, buf.changed_to);
            MarkdownIndex fresh = full_index(buf.text);
            ASSERT_EQ(index, fresh) << "step " << step << " text: " << buf.text.to_string();
        }
        expect_maps_match_lines(index);
    }
}

TEST(MarkdownIndex, CopiesAreIndependent) {
    TextBuffer buf = new_buffer(Rope::from_text("# a\n\n# b\n"));
    MarkdownIndex index = full_index(buf.text);
    MarkdownIndex copy = index;
    edit(buf, index, 0, 0, "```\n");
    EXPECT_EQ(copy, full_index("# a\n\n# b\n"));
    EXPECT_EQ(copy.headings.size(), 2u);
    EXPECT_TRUE(index.headings.empty());
    for (const LevelMap& m : new_index_maps()) EXPECT_TRUE(m.empty());
}

}  // namespace
}  // namespace tsry
