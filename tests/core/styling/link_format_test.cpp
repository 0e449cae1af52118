// label: markdown_style
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/styling/format_state.h"
#include "core/styling/link_query.h"

namespace tsry {
namespace {

TEST(LinkAt, FindsInlineLinksAndBareAddresses) {
    struct Case {
        std::string line;
        uint64_t col;
        std::optional<std::string> target;
    };
    const std::string spaced = "see [docs](  https://x.org/a  ) now";  // "[" at 4, ")" at 30
    const std::string bare = "go https://a.b/c, then";                 // address 3..19
    const std::vector<Case> cases = {
        {spaced, 4, "https://x.org/a"},
        {spaced, 12, "https://x.org/a"},
        {spaced, 30, "https://x.org/a"},
        {spaced, 3, std::nullopt},
        {spaced, 31, std::nullopt},
        {"[a]() http://x.y", 2, std::nullopt},
        // The empty target ends the search: the bare address is not tried.
        {"[a]( ) http://x.y", 3, std::nullopt},
        {"[a]( ) http://x.y", 10, "http://x.y"},
        {bare, 3, "https://a.b/c,"},
        {bare, 10, "https://a.b/c,"},
        {bare, 17, "https://a.b/c,"},
        {bare, 18, std::nullopt},
        {"(http://a.b/c) x", 5, "http://a.b/c"},
        {"<http://a.b>", 11, "http://a.b"},
        {"say \"http://q.r\"", 6, "http://q.r"},
        {"ftp://a.b/c", 3, std::nullopt},
        {"http:/a.b", 3, std::nullopt},
        {"x](y) [b](t)", 8, "t"},
        {"x](y) [b](t)", 2, std::nullopt},
        {"[\u00e9](\u00fcrl)", 4, "\u00fcrl"},
        {"[a](b", 1, std::nullopt},
        {"", 0, std::nullopt},
        {"http://a.b http://c.d", 14, "http://c.d"},
    };
    // A column with no link, an empty line and an unterminated "[a](b" all give nullopt.
    for (const Case& c : cases)
        EXPECT_EQ(link_at(c.line, c.col), c.target) << c.line << " @" << c.col;
}

TEST(FormatStateAt, ScansSpansAndLineKind) {
    struct Case {
        std::string line;
        uint64_t col;
        FormatState state;
    };
    // fs turns letters into span flags, b, i, s and c, the same letters describe_runs uses, and
    // takes the line kind from its other arguments.
    auto fs = [](std::string flags, bool bullet = false, bool numbered = false, uint8_t h = 0) {
        FormatState s;
        s.bold = flags.find('b') != std::string::npos;
        s.italic = flags.find('i') != std::string::npos;
        s.strikethrough = flags.find('s') != std::string::npos;
        s.code = flags.find('c') != std::string::npos;
        s.bullet = bullet;
        s.numbered = numbered;
        s.heading_level = h;
        return s;
    };
    // Column 100 lies past the end, where every span has closed, so no flag is set.
    const std::string mixed = "**bold** and *it*";
    // A bullet needs a marker followed by a space, so "*item" is italic. A number needs "." and a
    // space, and a heading needs one to six '#' followed by a space. col counts bytes: in "é **ü"
    // the ü starts at byte 5, inside the bold span.
    const std::vector<Case> cases = {
        {mixed, 3, fs("b")},
        {mixed, 9, fs("")},
        {mixed, 15, fs("i")},
        {mixed, 100, fs("")},
        {"`a*b` c", 4, fs("c")},
        {"`a*b` *c", 8, fs("i")},
        {"~~x~~ ~y", 3, fs("s")},
        {"~~x~~ ~y", 8, fs("")},
        {"\\*a", 3, fs("")},
        {"`\\`x", 4, fs("c")},
        {"- item *x*", 9, fs("i", true)},
        {"- item *x*", 1, fs("", true)},
        {"  * item", 5, fs("", true)},
        {"*item", 3, fs("i")},
        {"12. x", 0, fs("", false, true)},
        {"12.x", 0, fs("")},
        {"12) x", 0, fs("")},
        {"# h *i*", 6, fs("i", false, false, 1)},
        {"   ## x", 0, fs("", false, false, 2)},
        {"###### x", 0, fs("", false, false, 6)},
        {"####### x", 0, fs("")},
        {"###x", 0, fs("")},
        {"###", 0, fs("")},
        {"\u00e9 **\u00fc", 5, fs("b")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_state_at(c.line, c.col), c.state) << c.line << " @" << c.col;
}

}  // namespace
}  // namespace tsry
