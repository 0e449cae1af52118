// label: buffer
// Rope::replace_tracked against the separate queries it stands for: the
// removed slice, the line of the start before the edit and the line after
// the inserted text, on texts and insertions full of CR, LF and CR LF seams;
// and edits of a rope owned alone, which change its nodes in place.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/buffer/rope.h"

namespace tsry {
namespace {

TEST(RopeTracked, MatchesSliceReplaceAndLineQueries) {
    const std::string pieces[] = {
        "a",        "bc",           "\n",       "\r",           "\r\n",
        "\xC2\x85", "\xE2\x80\xA8", "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"};
    std::mt19937 rng(11);
    auto random_text = [&](size_t pieces_count) {
        std::string s;
        for (size_t k = 0; k < pieces_count; ++k) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    // Small texts (one chunk, the tracked fast path) and large ones (many
    // chunks; edits near chunk edges take the general path).
    for (size_t size : {40u, 400u, 6000u}) {
        Rope text = Rope::from_text(random_text(size));
        for (int round = 0; round < 300; ++round) {
            size_t len = text.len_chars();
            size_t a = rng() % (len + 1);
            size_t b = std::min<size_t>(len, a + rng() % 4);
            Rope ins = Rope::from_text(random_text(rng() % 4));
            Rope expect = text;
            size_t start_line = expect.char_to_line(a);
            Rope removed = expect.slice(a, b);
            expect.replace(a, b, ins);
            size_t end_line = expect.char_to_line(a + ins.len_chars());

            RopeReplaced got = text.replace_tracked(a, b, ins);
            ASSERT_TRUE(got.removed == removed) << size << " round " << round;
            ASSERT_EQ(got.start_line, start_line) << size << " round " << round;
            ASSERT_EQ(got.end_line, end_line) << size << " round " << round;
            ASSERT_TRUE(text == expect) << size << " round " << round;
            ASSERT_EQ(text.len_lines(), expect.len_lines()) << size << " round " << round;
        }
    }
}

TEST(RopeTracked, CrLfSeamsAtTheEdit) {
    struct Case {
        const char* text;
        size_t a, b;
        const char* ins;
        size_t start_line, end_line;
    };
    const Case cases[] = {
        {"ab\rcd", 3, 3, "\n", 1, 1},   // LF after a CR: the pair is one break
        {"ab\r\ncd", 3, 4, "x", 0, 1},  // the pair broken: the CR now ends line 0
        {"ab\rxcd", 3, 4, "\n", 1, 1},  // the CR regains its LF
        {"abcd", 2, 2, "\r", 0, 1},     // a CR inserted before a letter
        {"ab\ncd", 2, 2, "\r", 0, 0},   // a CR inserted before an LF joins it
        {"a\rbcd", 2, 3, "", 1, 1},     // removal right after a lone CR
    };
    for (const Case& c : cases) {
        Rope text = Rope::from_text(c.text);
        RopeReplaced got = text.replace_tracked(c.a, c.b, Rope::from_text(c.ins));
        EXPECT_EQ(got.start_line, c.start_line) << c.text << " " << c.a;
        EXPECT_EQ(got.end_line, c.end_line) << c.text << " " << c.a;
    }
}

TEST(RopeTracked, EditsOfARopeOwnedAloneLeaveEarlierCopiesAndSlicesAlone) {
    // A rope edited again and again changes its own nodes in place; every
    // copy or slice taken between the edits must keep its text.
    std::string model;
    for (int i = 0; i < 3000; ++i) model += "line " + std::to_string(i) + (i % 7 ? "\n" : "\r\n");
    Rope text = Rope::from_text(model);
    std::mt19937 rng(13);
    struct Kept {
        Rope rope;
        std::string expect;
    };
    std::vector<Kept> kept;
    for (int round = 0; round < 400; ++round) {
        size_t len = text.len_chars();
        size_t a = 1 + rng() % (len - 2);
        if (round % 50 == 0) kept.push_back({text, model});
        if (round % 50 == 25) {
            size_t b = std::min(len, a + 40);
            kept.push_back({text.slice(a, b), text.slice_string(a, b)});
        }
        const char* ins = round % 3 == 0 ? "xy" : round % 3 == 1 ? "\r" : "";
        size_t byte_a = text.char_to_byte(a);
        size_t byte_b = text.char_to_byte(a + 1);
        text.replace(a, a + 1, Rope::from_text(ins));
        // Built anew: GCC 12 misreads an in-place replace here as an overlapping copy.
        model = model.substr(0, byte_a) + ins + model.substr(byte_b);
    }
    EXPECT_EQ(text.to_string(), model);
    EXPECT_EQ(text.len_lines(), Rope::from_text(model).len_lines());
    for (const Kept& k : kept) EXPECT_EQ(k.rope.to_string(), k.expect);
    // A rope inserted into itself.
    Rope self = Rope::from_text("abcdef");
    self.replace(2, 3, self);
    EXPECT_EQ(self.to_string(), "ababcdefdef");
}

}  // namespace
}  // namespace tsry
