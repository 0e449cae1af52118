// label: buffer
// check_utf8 on inputs long enough for its 16-byte block path: every result
// must match a plain decoder that judges each sequence by its scalar value,
// wherever a sequence sits relative to the blocks.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/utf8.h"

namespace tsry {
namespace {

// Decodes the sequence at i by value: 1 valid, 0 cut off at the end of s
// (some completion would be valid), -1 invalid. len gets its length.
int judge(const std::string& s, size_t i, size_t& len) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return len = 1, 1;
    if (b >= 0xC0 && b < 0xE0)
        len = 2;
    else if (b >= 0xE0 && b < 0xF0)
        len = 3;
    else if (b >= 0xF0 && b < 0xF8)
        len = 4;
    else
        return -1;
    bool cut = i + len > s.size();
    // A cut sequence is judged with the smallest and the largest completion.
    for (unsigned char fill : {0x80, 0xBF}) {
        uint32_t v = b & (0x7F >> len);
        bool conts_ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char c = i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : fill;
            conts_ok = conts_ok && (c & 0xC0) == 0x80;
            v = (v << 6) | (c & 0x3F);
        }
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        bool ok = conts_ok && v >= smallest[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
        if (ok) return cut ? 0 : 1;
    }
    return -1;
}

Utf8Check reference(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        size_t len = 0;
        int r = judge(s, i, len);
        if (r < 0) return {Utf8State::Invalid, i};
        if (r == 0) return {Utf8State::Incomplete, i};
        i += len;
    }
    return {Utf8State::Complete, s.size()};
}

void expect_same(const std::string& s, const std::string& what) {
    Utf8Check want = reference(s);
    Utf8Check got = check_utf8(s);
    EXPECT_EQ(got.state, want.state) << what;
    EXPECT_EQ(got.valid_len, want.valid_len) << what;
}

TEST(Utf8Blocks, EverySequenceAtEveryBlockPosition) {
    // Valid sequences, each special second-byte range at both of its edges,
    // and the faults check_utf8 must find.
    const std::string pieces[] = {
        "\xC3\xA9",
        "\xE6\x97\xA5",
        "\xF0\x9F\x98\x80",
        "\xC2\x80",
        "\xDF\xBF",
        "\xE0\xA0\x80",
        "\xE0\x9F\xBF",
        "\xED\x9F\xBF",
        "\xED\xA0\x80",
        "\xEF\xBF\xBF",
        "\xF0\x90\x80\x80",
        "\xF0\x8F\xBF\xBF",
        "\xF4\x8F\xBF\xBF",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xC0\x80",
        "\xC1\xBF",
        "\x80",
        "\xBF",
        "\xFF",
        "\xC3"
        "a",
        "\xE6\x97"
        "a",
        "\xF0\x9F\x98"
        "a",
        "\xC3\xA9\xA9",
    };
    for (const std::string& piece : pieces) {
        for (size_t at = 0; at < 40; ++at) {
            for (const char* fill : {"a", "\xC3\xA9"}) {
                std::string s;
                while (s.size() < at) s += fill;
                s.resize(at, 'a');  // a two-byte filler cut short would itself be a fault
                if (at > 0 && (static_cast<unsigned char>(s[at - 1]) & 0xC0) == 0xC0)
                    s[at - 1] = 'a';
                s += piece;
                std::string tail(70 - s.size() % 16, 'b');
                expect_same(s + tail, "at " + std::to_string(at));
                // The same text cut inside or just after the piece.
                for (size_t cut = at; cut <= s.size(); ++cut)
                    expect_same(s.substr(0, cut), "cut " + std::to_string(cut));
            }
        }
    }
}

TEST(Utf8Blocks, RandomTextMatchesTheDecoder) {
    // Mostly valid text with rare faults, so that faults land after long
    // valid runs as well as early.
    const std::string alphabet[] = {"a",
                                    "b",
                                    " ",
                                    "\n",
                                    "\xC3\xA9",
                                    "\xE2\x80\x94",
                                    "\xF0\x9F\x98\x80",
                                    "\xE6\x97\xA5",
                                    "\xED\x9F\xBF"};
    const std::string faults[] = {
        "\x80", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xC3", "\xE2\x80", "\xFE"};
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string s;
        size_t pieces = rng() % 120;
        for (size_t k = 0; k < pieces; ++k) {
            if (rng() % 200 == 0)
                s += faults[rng() % std::size(faults)];
            else
                s += alphabet[rng() % std::size(alphabet)];
        }
        expect_same(s, "round " + std::to_string(round));
    }
}

}  // namespace
}  // namespace tsry
