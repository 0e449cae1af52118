// label: config
#include "core/config/toml_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/config/toml_read.h"

namespace tsry {
namespace {

// What toml++ reads back from `key = <value>`.
std::string read_back_string(const std::string& toml_value) {
    // Wraps the value in a one-key document. On a parse failure it records a test failure and
    // returns a marker that no case expects, so the comparison fails visibly too.
    auto doc = parse_toml_text("k = " + toml_value + "\n");
    EXPECT_TRUE(doc.ok()) << toml_value << ": " << (doc.ok() ? "" : doc.error());
    if (!doc.ok()) return "<unreadable>";
    return doc->get("k")->as_string()->get();
}

TEST(TomlWriter, StringForms) {
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"it's", "\"it's\""},
        {"C:\\Users\\me", "'C:\\Users\\me'"},
        {"say \"hi\"", "'say \"hi\"'"},
        {"Ctrl+\\", "'Ctrl+\\'"},
        {"it's C:\\", "\"it's C:\\\\\""},
        {"a\tb", "\"a\\tb\""},
        {"C:\\a\tb", "'C:\\a\tb'"},  // tab is fine inside a literal string
        {"line\nbreak", "\"line\\nbreak\""},
        {"C:\\new\nline", "\"C:\\\\new\\nline\""},  // never a literal string with a line break
        {"cr\r", "\"cr\\r\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"del\x7f", "\"del\\u007F\""},
        {"bell\x07\\", "\"bell\\u0007\\\\\""},
        {"caf\u00e9 \u2026", "\"caf\u00e9 \u2026\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toml_string(c.text), c.written) << c.text;
        // Checking the read-back as well as the written text proves each form means the same
        // string to the parser.
        EXPECT_EQ(read_back_string(toml_string(c.text)), c.text) << c.written;
    }
}

// Keys made only of letters, digits, '_' and '-' stay bare. Any other key, the empty one included,
// becomes a quoted basic string with escapes.
TEST(TomlWriter, KeysAreBareOnlyWhenSafe) {
    EXPECT_EQ(toml_key("split_right"), "split_right");
    EXPECT_EQ(toml_key("heading-1"), "heading-1");
    EXPECT_EQ(toml_key(""), "\"\"");
    EXPECT_EQ(toml_key("a.b"), "\"a.b\"");
    EXPECT_EQ(toml_key("a b"), "\"a b\"");
    EXPECT_EQ(toml_key("x = 1\n[t]"), "\"x = 1\\n[t]\"");
    EXPECT_EQ(toml_key("q\"\\"), "\"q\\\"\\\\\"");
    EXPECT_EQ(toml_key("\u00e9"), "\"\u00e9\"");
    // Written with TomlWriter and parsed, each awkward key must yield a document of exactly one
    // key equal to it. So no key can turn into a dotted path or a new table.
    for (const char* key : {"a.b", "a b", "x = 1\n[t]", "q\"\\", "", "\u00e9", "'"}) {
        TomlWriter w;
        w.string(key, "v");
        auto doc = parse_toml_text(w.text());
        ASSERT_TRUE(doc.ok()) << w.text();
        ASSERT_EQ(doc->size(), 1u) << w.text();
        ASSERT_NE(doc->get(key), nullptr) << w.text();
    }
}

TEST(TomlWriter, FloatsAreShortestAndReadBack) {
    struct Case {
        float value;
        const char* text;
    };
    // Output is the shortest text that reads back to the same float. Integral values keep a ".0",
    // and exponents use a sign and at least two digits, as in "1e-07". The sign of -0.0 survives,
    // and infinities and NaN use the TOML words.
    const Case cases[] = {
        {18.0f, "18.0"},
        {920.0f, "920.0"},
        {17.5f, "17.5"},
        {0.5f, "0.5"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.1f, "0.1"},
        {1e20f, "1e+20"},
        {1e-7f, "1e-07"},
        {-3.0f, "-3.0"},
        {16777216.0f, "16777216.0"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        std::string text = toml_float(c.value);
        EXPECT_EQ(text, c.text);
        auto doc = parse_toml_text("k = " + text);
        ASSERT_TRUE(doc.ok()) << text;
        // Read back as a double, then narrowed, so equality means the float survives exactly.
        double back = doc->get("k")->as_floating_point()->get();
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(back));
        } else {
            EXPECT_EQ(static_cast<float>(back), c.value) << text;
            // 0.0 and -0.0 compare equal, so only signbit catches a lost sign.
            EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << text;
        }
    }
    // Every float of a sweep reads back bit for bit.
    for (float f = 0.001f; f < 20000.0f; f = f * 1.37f + 0.013f) {
        auto doc = parse_toml_text("k = " + toml_float(f));
        ASSERT_TRUE(doc.ok());
        EXPECT_EQ(static_cast<float>(doc->get("k")->as_floating_point()->get()), f);
    }
}

// Lines come out in call order. The u64 maximum is written as a plain integer. An empty array is
// "[]" and a one-element array stays inline, while longer arrays put one element per line,
// indented four spaces with a trailing comma. Each element uses the toml_string form, and each
// header is preceded by a blank line.
TEST(TomlWriter, LinesTablesAndArrays) {
    TomlWriter w;
    w.string("name", "x");
    w.boolean("flag", true);
    w.u64("big", 18446744073709551615ull);
    w.i32("neg", -5);
    w.u32("u", 4000000000u);
    const std::string none[] = {"a"};
    // A zero-length span over the one-element array gives an empty array.
    w.string_array("empty", std::span<const std::string>(none, 0));
    w.string_array("one", none);
    const std::string three[] = {"a", "b\\c", "d"};
    w.string_array("three", three);
    const std::string_view path[] = {"split", "Pane", "tabs"};
    w.array_table(path);
    w.float32("r", 0.25f);
    const std::string_view win[] = {"window"};
    w.table(win);
    EXPECT_TRUE(w.ok());
    EXPECT_EQ(w.text(),
              "name = \"x\"\nflag = true\nbig = 18446744073709551615\nneg = -5\nu = 4000000000\n"
              "empty = []\none = [\"a\"]\nthree = [\n    \"a\",\n    'b\\c',\n    \"d\",\n]\n"
              "\n[[split.Pane.tabs]]\nr = 0.25\n\n[window]\n");

    // A header written first in an empty writer gets no leading blank line.
    TomlWriter first;
    first.table(win);
    EXPECT_EQ(first.text(), "[window]\n");  // no empty line before the first header
}

// ok() turns false when a value, a key or an array element is not valid UTF-8. That holds even
// after earlier good writes, as with writer a.
TEST(TomlWriter, RejectsTextThatIsNotUtf8) {
    TomlWriter a;
    a.string("k", "ok");
    EXPECT_TRUE(a.ok());
    a.string("k", "\xc3");
    EXPECT_FALSE(a.ok());
    TomlWriter b;
    b.string("\xff", "v");
    EXPECT_FALSE(b.ok());
    TomlWriter c;
    const std::string bad[] = {"fine", "\xed\xa0\x80"};
    c.string_array("k", bad);
    EXPECT_FALSE(c.ok());
}

TEST(TomlRead, ParseErrorsNameLineAndColumn) {
    auto bad = parse_toml_text("a = 1\nb = = 2\n");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().rfind("TOML parse error at line 2, column ", 0), 0u) << bad.error();
    EXPECT_GT(bad.error().size(), std::strlen("TOML parse error at line 2, column 5: "));
    auto good = parse_toml_text("a = 1\n");
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good->get("a")->as_integer()->get(), 1);
}

}  // namespace
}  // namespace tsry
