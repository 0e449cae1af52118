// label: buffer
// The rope against a plain std::u32string model, plus the seams where a rope
// can go wrong: CR LF across chunk boundaries, the seven line breaks, index
// conversions at chunk edges, snapshots read on another thread.
#include "core/buffer/rope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/unicode.h"
#include "base/utf8.h"

namespace tsry {
namespace {

// Encodes each code point with utf8_append, turning the model's text into the bytes the rope is
// built from.
std::string to_utf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) utf8_append(out, c);
    return out;
}

Rope rope_of(std::u32string_view s) {
    return Rope::from_text(to_utf8(s));
}

// What the rope should report, computed the slow and obvious way.
struct Model {
    std::u32string text;
    // Holds the character index where each line begins. The first entry is always 0, so the line
    // count equals its size.
    std::vector<size_t> line_starts;  // chars
    // Has text.size() + 1 entries, so both each character index and the end position map to a byte
    // offset.
    std::vector<size_t> byte_at;      // byte offset of each char, plus the total

    explicit Model(std::u32string t) : text(std::move(t)) {
        line_starts.push_back(0);
        for (size_t i = 0; i < text.size(); ++i) {
            // A CR followed by LF is skipped, so the pair counts as one break, recorded after the
            // LF. For example, "a\r\nb" gives line_starts {0, 3}.
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
            if (is_line_break(text[i])) line_starts.push_back(i + 1);
        }
        size_t b = 0;
        for (char32_t c : text) {
            byte_at.push_back(b);
            // The UTF-8 length follows from the code point: under 0x80 is one byte, under 0x800
            // two, under 0x10000 three, otherwise four.
            b += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        }
        byte_at.push_back(b);
    }
    size_t line_of(size_t i) const {
        // upper_bound finds the first line start past i, and the line before it holds i. With
        // starts {0, 3} and i = 2 (the LF), the result is 1 - 1 = 0, so the LF stays on the line
        // it ends.
        return static_cast<size_t>(std::upper_bound(line_starts.begin(), line_starts.end(), i) -
                                   line_starts.begin()) -
               1;
    }
};

// Checks every query at the given character positions, and the chunk
// invariants over the whole rope.
void expect_matches(const Rope& r, const Model& m, const std::vector<size_t>& probes) {
    // The totals are checked with ASSERT first, so the per-probe checks never index model vectors
    // against a rope of a different length.
    ASSERT_EQ(r.len_chars(), m.text.size());
    ASSERT_EQ(r.len_bytes(), m.byte_at.back());
    ASSERT_EQ(r.len_lines(), m.line_starts.size());
    for (size_t i : probes) {
        if (i < m.text.size()) {
            ASSERT_EQ(r.char_at(i), m.text[i]) << "char_at " << i;
        }
        ASSERT_EQ(r.char_to_byte(i), m.byte_at[i]) << "char_to_byte " << i;
        // Mapping each character's starting byte back must return that character index,
        // round-tripping char_to_byte.
        ASSERT_EQ(r.byte_to_char(m.byte_at[i]), i) << "byte_to_char " << i;
        ASSERT_EQ(r.char_to_line(i), m.line_of(i)) << "char_to_line " << i;
        ASSERT_EQ(r.byte_to_line(m.byte_at[i]), m.line_of(i)) << "byte_to_line " << i;
        size_t line = m.line_of(i);
        ASSERT_EQ(r.line_to_char(line), m.line_starts[line]) << "line_to_char " << line;
        ASSERT_EQ(r.line_to_byte(line), m.byte_at[m.line_starts[line]]) << "line_to_byte " << line;
    }
    // len_lines() is accepted as one past the last line and maps to the end of the text.
    ASSERT_EQ(r.line_to_char(r.len_lines()), m.text.size());
    ASSERT_EQ(r.line_to_byte(r.len_lines()), m.byte_at.back());

    size_t bytes = 0, chars = 0, lines = 0;
    char prev_last = 0;
    // Each chunk's offsets must equal the running sums over all earlier chunks.
    r.for_each_chunk([&](const RopeChunk& c) {
        EXPECT_FALSE(c.text.empty());
        EXPECT_EQ(c.byte_offset, bytes);
        EXPECT_EQ(c.char_offset, chars);
        EXPECT_EQ(c.line_offset, lines);
        EXPECT_EQ(check_utf8(c.text).state, Utf8State::Complete);
        // A chunk ending in CR followed by one starting with LF would split a pair that counts as
        // a single break.
        EXPECT_FALSE(prev_last == '\r' && c.text.front() == '\n')
            << "CR LF split at byte " << bytes;
        prev_last = c.text.back();
        bytes += c.text.size();
        chars += utf8_char_count(c.text);
        // The next chunk's line_offset must be the model line of its first character.
        lines = m.line_of(chars);
        // Returning true continues the walk; the test at the end of the file relies on false
        // stopping it.
        return true;
    });
    ASSERT_EQ(bytes, r.len_bytes());
    ASSERT_EQ(r.to_string(), to_utf8(m.text));
}

// Characters that make the interesting cases common: every line break, CR
// and LF alone and together, and sequences of every UTF-8 length.
std::u32string random_text(std::mt19937_64& rng, size_t n) {
    // \n and \r appear twice, so they are drawn more often than the other entries.
    static const char32_t kAlphabet[] = {U'a',    U'b', U' ',   U'\n',  U'\r', U'\v',
                                         U'\f',   0x85, 0x2028, 0x2029, U'é',  U'日',
                                         0x1F600, U'x', U'y',   U'\n',  U'\r'};
    std::u32string s;
    for (size_t i = 0; i < n; ++i) {
        // About one draw in seven appends CR LF, and ++i counts its second character. When the
        // pair lands last, the text gets n + 1 characters.
        if (rng() % 7 == 0) {
            s += U"\r\n";
            ++i;
        } else {
            s += kAlphabet[rng() % std::size(kAlphabet)];
        }
    }
    return s;
}

std::vector<size_t> random_probes(std::mt19937_64& rng, size_t len, size_t count) {
    // The probes always include both ends, plus random positions in [0, len].
    std::vector<size_t> p = {0, len};
    for (size_t i = 0; i < count; ++i) p.push_back(rng() % (len + 1));
    return p;
}

TEST(Rope, EmptyRope) {
    Rope r;
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.len_chars(), 0u);
    // An empty rope still has one line, and line_to_char(1), one past it, is 0.
    EXPECT_EQ(r.len_lines(), 1u);
    EXPECT_EQ(r.char_to_line(0), 0u);
    EXPECT_EQ(r.line_to_char(0), 0u);
    EXPECT_EQ(r.line_to_char(1), 0u);
    EXPECT_EQ(r.to_string(), "");
    EXPECT_TRUE(r.chars_from(0).done());
    EXPECT_EQ(r, Rope::from_text(""));
    EXPECT_EQ(r.slice(0, 0).len_bytes(), 0u);
}

TEST(Rope, EachLineBreakEndsALine) {
    struct Case {
        const char* name;
        std::u32string text;
        size_t lines;
        size_t second_line_start;  // chars
    };
    // "LF CR" gives three lines because only CR followed by LF forms a pair. In "CR CR LF" the
    // first CR breaks alone, so the second line starts at character 2.
    const Case cases[] = {
        {"LF", U"a\nb", 2, 2},
        {"VT", U"a\vb", 2, 2},
        {"FF", U"a\fb", 2, 2},
        {"CR", U"a\rb", 2, 2},
        {"CR LF", U"a\r\nb", 2, 3},
        {"NEL", U"a\u0085b", 2, 2},
        {"LS", U"a\u2028b", 2, 2},
        {"PS", U"a\u2029b", 2, 2},
        {"LF CR", U"a\n\rb", 3, 2},
        {"CR CR LF", U"a\r\r\nb", 3, 2},
        {"tab is not a break", U"a\tb", 1, 3},
        {"trailing break", U"ab\n", 2, 3},
    };
    std::mt19937_64 rng(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rope r = rope_of(c.text);
        EXPECT_EQ(r.len_lines(), c.lines);
        EXPECT_EQ(r.line_to_char(1), c.second_line_start);
        expect_matches(r, Model(c.text), random_probes(rng, c.text.size(), 8));
    }
}

TEST(Rope, CrLfInTheMiddleBelongsToTheFirstLine) {
    Rope r = Rope::from_text("ab\r\ncd");
    // Character 2 is the CR and character 3 is the LF, which is also byte 3, since the text is all
    // ASCII.
    EXPECT_EQ(r.char_to_line(2), 0u);  // the CR
    EXPECT_EQ(r.char_to_line(3), 0u);  // the LF
    EXPECT_EQ(r.char_to_line(4), 1u);
    EXPECT_EQ(r.byte_to_line(3), 0u);
}

TEST(Rope, LargeTextMatchesModel) {
    std::mt19937_64 rng(7);
    for (size_t n : {1u, 100u, 5000u, 70000u, 300000u}) {
        SCOPED_TRACE(n);
        std::u32string t = random_text(rng, n);
        Model m(t);
        expect_matches(rope_of(t), m, random_probes(rng, t.size(), 300));
    }
}

TEST(Rope, CrLfNeverSplitAcrossChunks) {
    // Long runs of CR LF put pairs at every possible chunk cut; joining
    // pieces that end in CR to pieces that start with LF must merge them.
    std::u32string t;
    // The pattern repeats every three iterations: "\r\n" then "ab\r\n" twice, so CR LF pairs fall
    // at many character offsets.
    for (int i = 0; i < 20000; ++i) t += (i % 3 == 0) ? U"\r\n" : U"ab\r\n";
    Model m(t);
    Rope r = rope_of(t);
    expect_matches(r, m, {0, 1, 2, 3, 4095, 4096, 4097, t.size()});
    std::mt19937_64 rng(3);
    for (int k = 0; k < 50; ++k) {
        size_t cut = rng() % (t.size() + 1);
        // Prefer cuts right between a CR and its LF.
        while (cut > 0 && cut < t.size() && !(t[cut - 1] == U'\r' && t[cut] == U'\n')) ++cut;
        // Joining the two slices must merge the split pair back into one break.
        Rope joined = Rope::concat(r.slice(0, cut), r.slice(cut, r.len_chars()));
        // cut - (cut > 0) is the position just before the cut, or 0 when the cut is 0, so the
        // subtraction never wraps.
        ASSERT_NO_FATAL_FAILURE(expect_matches(joined, m, {cut, cut - (cut > 0)}));
    }
    // Inserting an LF after a chunk-ending CR and a CR before a chunk-starting LF.
    Rope a = Rope::from_text(std::string(5000, 'x') + "\r");
    Rope b = Rope::from_text("\n" + std::string(5000, 'y'));
    // a ends in CR and b starts with LF. The concatenation must count them as one break, giving 2
    // lines, not 3.
    Rope c = Rope::concat(a, b);
    std::u32string expect = std::u32string(5000, U'x') + U"\r\n" + std::u32string(5000, U'y');
    expect_matches(c, Model(expect), {5000, 5001, 5002});
    EXPECT_EQ(c.len_lines(), 2u);
}

TEST(Rope, RandomEditsMatchModel) {
    std::mt19937_64 rng(12345);
    for (int round = 0; round < 6; ++round) {
        // Round 0 starts from an empty text, so the first edits work on empty ropes.
        std::u32string model = random_text(rng, round * 9000);
        Rope r = rope_of(model);
        for (int step = 0; step < 400; ++step) {
            size_t len = model.size();
            size_t a = rng() % (len + 1);
            // b lies in [a, len], because the span is capped at len - a. It is usually at most 8
            // characters, but on some draws up to 20000.
            size_t b = a + rng() % (std::min<size_t>(len - a, rng() % 3 == 0 ? 20000 : 8) + 1);
            // The inserted text is mostly under four characters, with occasional insertions in the
            // thousands.
            std::u32string ins = random_text(rng, rng() % 3 == 0 ? rng() % 9000 : rng() % 4);
            switch (rng() % 5) {
                case 0:
                    r.insert(a, rope_of(ins));
                    model.insert(a, ins);
                    break;
                case 1:
                    r.remove(a, b);
                    model.erase(a, b - a);
                    break;
                case 2:
                    r.replace(a, b, rope_of(ins));
                    model.replace(a, b - a, ins);
                    break;
                case 3: {
                    // This case edits nothing: it checks a slice, and slice_string over the same
                    // range, against the model's substring.
                    Rope s = r.slice(a, b);
                    std::u32string ms = model.substr(a, b - a);
                    ASSERT_NO_FATAL_FAILURE(
                        expect_matches(s, Model(ms), random_probes(rng, ms.size(), 5)));
                    ASSERT_EQ(r.slice_string(a, b), to_utf8(ms));
                    break;
                }
                default:
                    // append takes UTF-8 bytes directly rather than a Rope.
                    r.append(to_utf8(ins));
                    model += ins;
            }
            // The full comparison is costly, so it runs every 40 steps and after the last step.
            if (step % 40 == 0 || step == 399) {
                ASSERT_NO_FATAL_FAILURE(
                    expect_matches(r, Model(model), random_probes(rng, model.size(), 30)))
                    << "round " << round << " step " << step;
            }
        }
    }
}

// next_line_byte from line starts and from inside lines, with its limit
// just at, just before and well past the answer: every break kind, CR LF
// pairs at chunk cuts, and lines that run across chunks.
TEST(Rope, NextLineByteIsTheStartOfTheNextLineWithinTheLimit) {
    std::mt19937_64 rng(11);
    std::u32string crlf_runs;
    for (int i = 0; i < 3000; ++i) crlf_runs += (i % 3 == 0) ? U"\r\n" : U"ab\r\n";
    std::u32string long_lines;
    for (int i = 0; i < 6; ++i) long_lines += std::u32string(1000 + 700 * i, U'é') + U"\u2028";
    const std::u32string texts[] = {U"",
                                    U"a\nb",
                                    U"a\r\nb\rc\u0085d\u2029",
                                    U"tail without a break",
                                    random_text(rng, 300),
                                    random_text(rng, 20000),
                                    crlf_runs,
                                    long_lines};
    for (const std::u32string& t : texts) {
        const Model m(t);
        const Rope r = rope_of(t);
        // The start points are every line start plus random positions, leaving out any position
        // between a CR and its LF.
        std::vector<size_t> from = m.line_starts;
        for (size_t i : random_probes(rng, t.size(), 200))
            if (i == 0 || i == t.size() || !(t[i - 1] == U'\r' && t[i] == U'\n')) from.push_back(i);
        for (size_t i : from) {
            const size_t line = m.line_of(i);
            // want is the byte where the following line begins, or the end of the text for the
            // last line.
            const size_t want = line + 1 < m.line_starts.size() ? m.byte_at[m.line_starts[line + 1]]
                                                                : m.byte_at.back();
            const size_t b = m.byte_at[i];
            // A limit equal to the answer still returns it, and one byte less gives nullopt, so
            // the limit is inclusive.
            ASSERT_EQ(r.next_line_byte(b, want), want) << "from char " << i;
            ASSERT_EQ(r.next_line_byte(b, SIZE_MAX), want) << "from char " << i;
            // This is skipped when want equals b, for example in the empty text, where want - 1
            // would wrap.
            if (want > b) {
                ASSERT_EQ(r.next_line_byte(b, want - 1), std::nullopt) << "from char " << i;
            }
        }
    }
}

TEST(Rope, CopiesAreUnchangedByEdits) {
    Rope r = Rope::from_text(std::string(20000, 'a'));
    Rope copy = r;
    r.insert(10, Rope::from_text("X"));
    r.remove(0, 5);
    r.append("tail");
    EXPECT_EQ(copy.to_string(), std::string(20000, 'a'));
    EXPECT_NE(r, copy);
}

TEST(Rope, SnapshotReadOnAnotherThreadWhileOriginalIsEdited) {
    std::string base;
    for (int i = 0; i < 4000; ++i) base += "line " + std::to_string(i) + "\r\n";
    Rope r = Rope::from_text(base);
    Rope snapshot = r;
    // The lambda captures snapshot by value, so the reader thread holds its own copy while r is
    // edited. base is captured by reference and is only read.
    std::thread reader([snapshot, &base] {
        for (int k = 0; k < 30; ++k) {
            EXPECT_EQ(snapshot.to_string(), base);
            // The 4000 lines each end in CR LF, so there are 4001 lines, the last one empty. base
            // is ASCII, so find's byte offset equals the character index.
            EXPECT_EQ(snapshot.len_lines(), 4001u);
            EXPECT_EQ(snapshot.line_to_char(2000), base.find("line 2000"));
        }
    });
    std::mt19937_64 rng(5);
    for (int k = 0; k < 3000; ++k) {
        size_t at = rng() % (r.len_chars() + 1);
        // Odd steps insert an LF; even steps remove one character unless at is the end.
        if (k % 2)
            r.insert(at, Rope::from_text("\n"));
        else if (at < r.len_chars())
            r.remove(at, at + 1);
    }
    reader.join();
    EXPECT_EQ(snapshot.to_string(), base);
}

TEST(Rope, CharIterWalksAcrossChunks) {
    std::mt19937_64 rng(9);
    std::u32string t = random_text(rng, 20000);
    Rope r = rope_of(t);
    // Starting from t.size() must yield nothing. t.size() - 3 cannot wrap, because the text has at
    // least 20000 characters.
    for (size_t from : {size_t{0}, size_t{4000}, t.size() - 3, t.size()}) {
        std::u32string seen;
        size_t expect_pos = from;
        for (auto it = r.chars_from(from); !it.done(); it.next()) {
            ASSERT_EQ(it.pos(), expect_pos++);
            seen += it.get();
        }
        EXPECT_EQ(seen, t.substr(from));
    }
}

TEST(Rope, ForEachChunkStartsAtTheChunkHoldingTheOffsetAndCanStop) {
    Rope r = Rope::from_text(std::string(50000, 'q'));
    size_t target = 31000;
    size_t calls = 0;
    size_t first_offset = 0;
    // The trailing argument starts the walk at the chunk holding byte 31000, and returning false
    // stops it after the first call.
    r.for_each_chunk(
        [&](const RopeChunk& c) {
            if (calls++ == 0) first_offset = c.byte_offset;
            return false;
        },
        target);
    EXPECT_EQ(calls, 1u);
    EXPECT_LE(first_offset, target);
    size_t end_of_first = 0;
    r.for_each_chunk(
        [&](const RopeChunk& c) {
            end_of_first = c.byte_offset + c.text.size();
            return false;
        },
        target);
    // The first chunk begins at or before the target and ends after it, so it contains the target.
    EXPECT_GT(end_of_first, target);
}

TEST(Rope, EqualityComparesTextNotShape) {
    Rope a = Rope::from_text(std::string(9000, 'z') + "end");
    Rope b = Rope::from_text(std::string(3000, 'z'));
    // b is built by appends, giving a different history from a; equality must still hold.
    b.append(std::string(6000, 'z'));
    b.append("end");
    EXPECT_EQ(a, b);
    b.replace(100, 101, Rope::from_text("y"));
    EXPECT_FALSE(a == b);
}

TEST(RopeDeathTest, OutOfRangeIndicesStopTheProgram) {
    // The text has 11 characters but 12 bytes, because é takes two. Byte 2 is inside é,
    // len_lines() is 2, and each index below is just past its valid range.
    Rope r = Rope::from_text("héllo\nworld");
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"char_at", [&] { (void)r.char_at(11); }},
        {"char_to_byte", [&] { (void)r.char_to_byte(12); }},
        {"byte_to_char", [&] { (void)r.byte_to_char(13); }},
        {"inside a character", [&] { (void)r.byte_to_char(2); }},
        {"char_to_line", [&] { (void)r.char_to_line(12); }},
        {"line_to_char", [&] { (void)r.line_to_char(3); }},
        {"slice", [&] { (void)r.slice(5, 4); }},
        {"replace",
         [&] {
             Rope c = r;
             c.replace(0, 12, Rope());
         }},
        {"invalid UTF-8", [] { (void)Rope::from_text("\xC0\x80"); }},
    };
    // Each call must stop the process with output containing its case's message.
    for (const Case& c : cases) EXPECT_DEATH(c.call(), c.message) << c.message;
}

}  // namespace
}  // namespace tsry
