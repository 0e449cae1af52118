// label: markdown_index
// links: tsry_buffer
// The Markdown line index: fence and heading rules, kept characters, heading
// maps, key shifts, the early stop, and incremental updates through real
// buffer edits compared with a fresh analysis.
#include "core/markdown/markdown_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/buffer/text_block.h"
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

Heading heading(uint8_t level, std::string_view text) {
    return Heading{LineText(text), level};
}

// One line in a compact form: "H<level>:<text>" for a heading, "in" when
// inside a fence, "open" / "close" for fence lines, "-" otherwise.
std::string describe(const LineInfo& l) {
    if (l.heading())
        return "H" + std::to_string(l.heading()->level) + ":" + std::string(l.heading()->text);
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
            want_level[l.heading()->level - 1].emplace_back(i, KeyOnly{});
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

// A rope as the streaming load builds one: each piece of text read into a
// text block of its own and the ropes over the blocks appended in order.
// Pieces must end on character boundaries.
Rope rope_over_blocks(const std::vector<std::string>& pieces,
                      std::vector<const TextBlock*>* blocks = nullptr) {
    Rope rope;
    for (const std::string& p : pieces) {
        TextBlockRef block = TextBlock::make(p.size());
        std::memcpy(block->data(), p.data(), p.size());
        if (blocks) blocks->push_back(block.get());
        rope.append(*Rope::from_block(block, 0, p.size()));
    }
    return rope;
}

// Lines of filler, about 16 bytes each: enough of them keep a piece of a
// rope at least one chunk long, so that no append merges it away.
std::string filler(int lines) {
    std::string out;
    for (int i = 0; i < lines; ++i) out += "filler line " + std::to_string(i) + "\n";
    return out;
}

// The text's lines as the index keeps them: split at LF (the only break
// these texts use), each cut to its first 512 characters.
std::vector<std::string> kept_lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (true) {
        size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl == std::string::npos ? nl : nl + 1 - at);
        size_t cut = 0, chars = 0;
        while (cut < line.size() && chars < 512) {
            unsigned char b = static_cast<unsigned char>(line[cut]);
            cut += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            ++chars;
        }
        out.push_back(line.substr(0, cut));
        if (nl == std::string::npos) return out;
        at = nl + 1;
    }
}

// Line texts view the blocks the rope holds the text in: a line inside one
// block costs no copy, one that runs across two blocks gets a copy of its
// own, and every text still reads right once the rope and its blocks'
// handles are gone (each text keeps its block).
TEST(MarkdownIndex, LineTextsViewTheRopesBlocks) {
    std::string wide;
    for (int i = 0; i < 700; ++i) wide += i % 2 ? "\xC3\xA9" : "\xE6\x97\xA5";  // é, 日
    const std::string fill = filler(60);
    const std::vector<std::string> pieces = {
        "# one\n" + fill + "```\ncode\n",
        "```\n" + fill + "after the fence\nacross ",          // the last line runs on
        "blocks\n" + fill + wide.substr(0, 600),              // a wide line across blocks
        wide.substr(600) + "\n## wide done\n" + fill + wide,  // and one inside (its LF not)
        "\n" + fill + "last line without a break",
    };
    std::string text;
    for (const std::string& p : pieces) text += p;
    std::vector<std::string> want = kept_lines(text);

    std::vector<const TextBlock*> blocks;
    std::optional<Rope> rope = rope_over_blocks(pieces, &blocks);
    MarkdownIndex index = full_index(*rope);
    ASSERT_EQ(index.lines.size(), want.size());
    // The lines wholly inside a block (by where the text's bytes lie).
    std::vector<size_t> starts{0};
    for (const std::string& p : pieces) starts.push_back(starts.back() + p.size());
    size_t at = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const LineText& t = index.lines[i].text;
        EXPECT_EQ(t, want[i]);
        size_t end = at + want[i].size();
        size_t k = std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1;
        bool inside = end <= starts[k + 1];
        if (inside && !t.empty()) {
            EXPECT_EQ(t.block(), blocks[k]) << "a line inside a block is viewed in place";
            EXPECT_EQ(t.data(), blocks[k]->data() + (at - starts[k]));
        } else if (!t.empty()) {
            EXPECT_EQ(std::find(blocks.begin(), blocks.end(), t.block()), blocks.end())
                << "a line across blocks is copied";
        }
        // The next line starts after this one's bytes in the text (a kept
        // line shorter than its line only at the 512-character cut).
        size_t nl = text.find('\n', at);
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    EXPECT_EQ(index.headings.size(), 2u);

    MarkdownIndex copy = index;
    rope.reset();
    index = MarkdownIndex();
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(copy.lines[i].text, want[i]) << i;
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
    EXPECT_EQ(*index.headings.find(5), heading(1, "H5"));
    EXPECT_EQ(*index.headings.find(11), heading(1, "H9"));
    EXPECT_EQ(index.headings.size(), 2u);
    EXPECT_EQ(index, full_index(buf.text));

    // Lines 5 to 7 deleted whole: the heading on 5 goes, later ones move back.
    edit(buf, index, buf.text.line_to_char(5), buf.text.line_to_char(8), "");
    EXPECT_EQ(index.headings.find(5), nullptr);
    EXPECT_EQ(*index.headings.find(8), heading(1, "H9"));
    EXPECT_TRUE(index.by_level[0].contains(8));
    EXPECT_EQ(index, full_index(buf.text));
}

// Line breaks that merge across the reported change: an LF typed at the start
// of the line after a lone CR joins it to that CR's line.
// A note saved by Notepad as "UTF-8 with BOM" begins with U+FEFF: its
// first line is read as the line after it, and the record keeps the line's
// text as it is. A mark anywhere else is an ordinary character.
TEST(MarkdownIndex, ByteOrderMarkPassedOverAtTheStartOfTheTextOnly) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF# Title\n\ntext\n", {"H1:Title", "-", "-", "-"}},
        {"\xEF\xBB\xBF## T\xC3\xADtulo ##\r\nx", {"H2:T\xC3\xADtulo", "-"}},
        {"\xEF\xBB\xBF```\n# in code\n```", {"open", "in", "close"}},
        {"\xEF\xBB\xBF   # h", {"H1:h"}},
        {"a\n\xEF\xBB\xBF# not a heading\n", {"-", "-", "-"}},
        {"# a\n\xEF\xBB\xBF```\n# b", {"H1:a", "-", "H1:b"}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF# two marks", {"-"}},
        {"\xEF\xBB\xBF", {"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MarkdownIndex index = full_index(c.text);
        EXPECT_EQ(describe(index), c.lines);
        expect_maps_match_lines(index);
    }
    const MarkdownIndex index = full_index("\xEF\xBB\xBF# Title\n");
    EXPECT_EQ(index.lines[0].text.view(), "\xEF\xBB\xBF# Title\n");
    EXPECT_EQ(index.headings, HeadingMap::from_sorted({{0, heading(1, "Title")}}));

    // Typing the hashes after the mark makes the line a heading; typing
    // before the mark moves it off the start.
    TextBuffer buf = new_buffer(Rope::from_text("\xEF\xBB\xBFTitle\ntext"));
    MarkdownIndex edited = full_index(buf.text);
    edit(buf, edited, 1, 1, "# ");
    EXPECT_EQ(describe(edited), (std::vector<std::string>{"H1:Title", "-"}));
    edit(buf, edited, 0, 0, "x");
    EXPECT_EQ(describe(edited), (std::vector<std::string>{"-", "-"}));
    EXPECT_EQ(edited, full_index(buf.text));
}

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
        "`",        "```", "````",  "~~~",   "\n",      "\r\n",        "\r",       "# ",
        "## t #",   "#",   " ",     "   ",   "a",       "text ",       "\xC3\xA9", "\xE2\x80\xA8",
        "\xC2\x85", "\t",  "```\n", "# h\n", "\n```\n", "\xEF\xBB\xBF"};
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        // Every fourth text starts as a loaded one, held in blocks that
        // the records view, so that edits meet lines sharing their bytes.
        const std::string fill = filler(40);
        std::vector<std::string> loaded = {
            "# Start\n" + fill + "```\ncode ", "and more\n" + fill + "text\r",
            "\n```\n" + fill + "# E\xC3\xA9", "nd\n" + fill + "\r\nx"};
        TextBuffer buf = new_buffer(seed % 4 == 0 ? rope_over_blocks(loaded)
                                    : seed % 3    ? Rope::from_text("")
                                                  : Rope::from_text("# Start\n```\ncode\n"));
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

// An edit re-reads only the lines it touched: the edited line gets a copy
// of its own, its neighbours keep viewing the loaded block, and the whole
// index is the one a fresh analysis gives.
TEST(MarkdownIndex, EditOfALineSharingItsBytes) {
    std::string body;
    for (int i = 0; i < 400; ++i)
        body += i % 50 == 0 ? "# part " + std::to_string(i) + "\r\n"
                            : "line " + std::to_string(i) + "\r\n";
    std::vector<const TextBlock*> blocks;
    TextBuffer buf = new_buffer(rope_over_blocks({body}, &blocks));
    MarkdownIndex index = full_index(buf.text);
    MarkdownIndex before = index;
    uint64_t at = buf.text.line_to_char(101) + 2;
    edit(buf, index, at, at, "X");
    EXPECT_EQ(index.lines[101].text, "liXne 101\r\n");
    EXPECT_NE(index.lines[101].text.block(), blocks[0]);
    for (uint64_t line : {100, 102, 399}) {
        EXPECT_TRUE(index.lines[line].text.same_bytes(before.lines[line].text)) << line;
        EXPECT_EQ(index.lines[line].text.block(), blocks[0]);
    }
    EXPECT_EQ(index, full_index(buf.text));
    // Joining two lines and splitting one again.
    uint64_t end = buf.text.line_to_char(200) - 2;
    edit(buf, index, end, end + 2, "");
    EXPECT_EQ(index, full_index(buf.text));
    edit(buf, index, end, end, "\r\n# new\r\n");
    EXPECT_EQ(index, full_index(buf.text));
    EXPECT_EQ(*index.headings.find(200), heading(1, "new"));
    EXPECT_TRUE(index.by_level[0].contains(200));
    expect_maps_match_lines(index);
}

// A text large enough to be read in parts on several threads, with fenced
// blocks running across wherever the parts are cut, one fence of tildes
// among them and one that never closes: every record and heading is the one
// the line-by-line rule gives.
TEST(MarkdownIndex, WholeTextReadInPartsAgreesLineByLine) {
    // 1 MiB outside any block, then fenced blocks of 1.5 MiB one after
    // another, so that a cut anywhere past the start falls inside one.
    const char* opener[] = {"```\n", "~~~~\n", "```\n", "````\n", "~~~\n", "```\n", "```\n"};
    const char* closer[] = {"```\n", "~~~~\n", "```\n", "````\n", "~~~\n", "```\n", ""};
    std::string text;
    // Headings, and inside the blocks fence-like lines that close none.
    auto lines_up_to = [&text](size_t size, bool inside) {
        for (int i = 0; text.size() < size; ++i)
            text += i % 40 == 0             ? "# heading " + std::to_string(i) + "\n"
                    : inside && i % 41 == 0 ? "~~~~ and ``` with words\n"
                                            : "some line of text\n";
    };
    lines_up_to(1u << 20, false);
    for (size_t b = 0; b < std::size(opener); ++b) {
        text += opener[b];
        lines_up_to((1u << 20) + (b + 1) * (1536u << 10), true);
        text += closer[b];  // the last block never closes
    }
    Rope rope = Rope::from_text(text);
    MarkdownIndex index = full_index(rope);
    std::vector<std::string> lines = kept_lines(text);
    ASSERT_EQ(index.lines.size(), lines.size());
    std::optional<Fence> state;
    for (size_t i = 0; i < lines.size(); ++i) {
        LineInfo want = analyse_line(LineText(lines[i]), state);
        ASSERT_EQ(index.lines[i], want) << "line " << i << ": " << lines[i];
        state = want.fence_out();
    }
    EXPECT_TRUE(state.has_value());
    expect_maps_match_lines(index);
    EXPECT_TRUE(index.lines.well_formed());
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
