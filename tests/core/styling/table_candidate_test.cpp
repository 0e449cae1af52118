// label: markdown_style
#include "core/styling/table_candidate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsry {
namespace {

// Indexes every line from 0 to len_lines, so each line knows whether it sits inside a fence;
// table_candidate_line relies on that state.
MarkdownIndex index_of(const Rope& text) {
    MarkdownIndex index{{}, {}, new_index_maps()};
    update_line_index(index, text, 0, text.len_lines());
    return index;
}

TEST(TableCandidateLine, NeedsAPipeAShortLineAndNoFence) {
    const std::string long_row = "|" + std::string(510, 'x') + "|\n";  // 513 chars with its break
    const std::string max_row = "|" + std::string(509, 'x') + "|\n";   // 512 chars
    const Rope text = Rope::from_text("| a | b |\r\nplain\n```\n| in | fence |\n```\n" + long_row +
                                      max_row + "a \\| b");
    const MarkdownIndex index = index_of(text);
    struct Case {
        uint64_t line;
        std::optional<std::string> result;
    };
    const std::vector<Case> cases = {
        {0, "| a | b |\r\n"}, {1, std::nullopt},
        {2, std::nullopt},    {3, std::nullopt},  // inside the fence
        {4, std::nullopt},                        // the closing fence
        {5, std::nullopt},                        // too long
        {6, max_row},         {7, "a \\| b"},     // an escaped pipe still makes a candidate
        {8, std::nullopt},                        // past the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(table_candidate_line(text, index, c.line), c.result) << c.line;
}

TEST(TableCandidateLine, LinesTheIndexDoesNotCoverCountAsOutsideFences) {
    const Rope text = Rope::from_text("```\n| a |\n");
    const MarkdownIndex empty{{}, {}, new_index_maps()};
    EXPECT_EQ(table_candidate_line(text, empty, 1), "| a |\n");
    EXPECT_EQ(table_candidate_line(text, index_of(text), 1), std::nullopt);
}

}  // namespace
}  // namespace tsry
