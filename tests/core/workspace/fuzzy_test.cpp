// label: workspace
// fuzzy_score: the scoring rule, lower-casing and the empty query.
#include "core/workspace/fuzzy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tsry {
namespace {

TEST(FuzzyScore, Table) {
    struct Case {
        std::string query;
        std::string candidate;
        std::optional<int32_t> score;
    };
    const Case cases[] = {
        {"sv", "save", 12},  // 12 + (1 - 1), length 4 costs 0
        {"xyz", "save", std::nullopt},
        {"", "save", 0},
        {"", std::string(100, 'a'), -12},
        {"", std::string(500, 'a'), -12},  // the length cost stops at 100 bytes
        {"", std::string(99, 'a'), -12},
        {"", std::string(95, 'a'), -11},
        {"save", "save", 48},
        {"SAVE", "Save All", 48 - 1},                   // both sides lower-cased
        {"sa", "xxsa", 1 - 2 + 12},                     // gap 2 before s, then adjacent a
        {"a", std::string(70, 'x') + "a", 1 - 64 - 8},  // gaps count at most 64
        {"ab", "ba", std::nullopt},                     // order matters
        {"aa", "a", std::nullopt},                      // each candidate byte is used once
        {"\xc3\xa9", "CAF\xc3\x89", 1 - 3},             // É lower-cases to é (Unicode, not ASCII)
        {"\xce\xa3", "\xce\xb1\xcf\x83", 1 - 2},        // Σ → σ; gap counts bytes (α is 2)
        // İ lower-cases to i + U+0307 (3 bytes): the length cost and the gap
        // are counted in the lower-cased candidate
        {"x", "\xc4\xb0\xc4\xb0x", 1 - 6},
        {"\xc4\xb0", "i\xcc\x87", 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fuzzy_score(c.query, c.candidate), c.score) << c.query << " / " << c.candidate;
}

TEST(FuzzyScore, AdjacentBeatsScattered) {
    auto tight = fuzzy_score("note", "notes/today.md");
    auto loose = fuzzy_score("note", "n/o/t/e.md");
    ASSERT_TRUE(tight && loose);
    EXPECT_GT(*tight, *loose);
}

}  // namespace
}  // namespace tsry
