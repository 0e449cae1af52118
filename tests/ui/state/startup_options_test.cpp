// label: app
#include "ui/state/startup_options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tsry {
namespace {

// Accepted: a single sign, a leading or trailing dot, an exponent with an optional sign, and inf,
// Infinity and NaN spelled as shown. Rejected: commas, surrounding spaces, empty text, a lone dot,
// an exponent without mantissa or digits, hex, partial words, doubled signs, suffixes and a nan
// payload.
TEST(ScaleValue, Grammar) {
    struct Case {
        const char* text;
        // NaN cannot be compared with EXPECT_EQ, since it never equals itself, so those cases go
        // through the isnan branch.
        std::optional<float> want;  // NAN stands for "parses as not a number"
    };
    const Case cases[] = {
        {"1.5", 1.5f},
        {"2e0", 2.0f},
        {"+2", 2.0f},
        {"-1", -1.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1E+1", 10.0f},
        {"2.5e-1", 0.25f},
        {"inf", INFINITY},
        {"-Infinity", -INFINITY},
        {"NaN", NAN},
        {"1,5", std::nullopt},
        {" 1.5", std::nullopt},
        {"1.5 ", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"infinit", std::nullopt},
        {"++1", std::nullopt},
        {"1.5f", std::nullopt},
        {"nan(1)", std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = parse_scale_value(c.text);
        if (!c.want) {
            EXPECT_FALSE(got.has_value()) << c.text;
        } else if (std::isnan(*c.want)) {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_TRUE(std::isnan(*got)) << c.text;
        } else {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, *c.want) << c.text;
        }
    }
}

// Only a positive finite number overrides. Null, zero, negative zero, negatives, infinity, NaN, an
// overflowing 1e999 and unparsable text all give nullopt.
TEST(ScaleValue, OnlyPositiveFiniteValuesOverride) {
    EXPECT_EQ(scale_override_from("1.5"), 1.5f);
    EXPECT_EQ(scale_override_from(nullptr), std::nullopt);
    for (const char* v : {"0", "-0", "-2", "inf", "nan", "1e999", "1,5", ""})
        EXPECT_EQ(scale_override_from(v), std::nullopt) << v;
}

// The option must match exactly and may appear anywhere after the program name, repeated or not. A
// suffix like =1 or a single dash does not match.
TEST(CommandLine, MeasureStartupNeedsTheExactArgument) {
    using Args = std::vector<std::string>;
    EXPECT_TRUE(wants_measure_startup(Args{"tessary", "--measure-startup"}));
    EXPECT_TRUE(wants_measure_startup(Args{"tessary", "notes.md", "--measure-startup"}));
    EXPECT_TRUE(wants_measure_startup(Args{"tessary", "--measure-startup", "--measure-startup"}));
    EXPECT_FALSE(wants_measure_startup(Args{"tessary", "--measure-startup=1"}));
    EXPECT_FALSE(wants_measure_startup(Args{"tessary", "-measure-startup"}));
    EXPECT_FALSE(wants_measure_startup(Args{"tessary"}));
}

// Element 0 is skipped even when it looks like an option, and arguments starting with a dash are
// skipped, except a lone "-", which counts as a file.
TEST(CommandLine, FileArgumentIsTheFirstNonOption) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(file_argument(Args{"tessary", "--measure-startup", "a.md", "b.md"}), "a.md");
    EXPECT_EQ(file_argument(Args{"--x"}), std::nullopt);  // the program path is not a file
    EXPECT_EQ(file_argument(Args{"tessary", "--x"}), std::nullopt);
    EXPECT_EQ(file_argument(Args{"tessary", "-"}), "-");
}

}  // namespace
}  // namespace tsry
