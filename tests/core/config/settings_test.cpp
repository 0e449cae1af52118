// label: config
#include "core/config/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tsry {
namespace {

// Reads the whole file as raw bytes; if the file cannot be opened nothing is streamed, and the
// result is an empty string rather than an error.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Ties three things together: the first-start record, the checked-in golden file and the parser.
// The record must serialize to the golden text byte for byte and parse back to an equal record.
TEST(Settings, FirstStartFileMatchesGolden) {
    std::string golden = read_file(TSRY_SOURCE_DIR "/tests/core/config/data/settings.toml");
    // A missing golden file reads as empty, so the test stops here instead of comparing against
    // nothing.
    ASSERT_FALSE(golden.empty());
    Settings first = first_start_settings();
    // Changing the first-start bindings means updating this count and regenerating the golden file
    // together.
    EXPECT_EQ(first.keymap.size(), 56u);
    // The comparison is exact text, so key order, quoting, float formatting and blank lines in
    // settings_to_toml are all pinned by the golden file.
    EXPECT_EQ(settings_to_toml(first), golden);
    // The golden file reads back as that record.
    auto back = parse_settings(golden);
    // gtest evaluates the streamed message only when the assertion fails, so error() is read only
    // from a failed result.
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, first);
}

// A key absent from the text leaves max_width unset, while default_settings gives 920. That is why
// the expected record resets it.
TEST(Settings, EmptyTextGivesDefaultsWithoutMaxWidth) {
    auto s = parse_settings("");
    ASSERT_TRUE(s.ok()) << s.error();
    Settings want = default_settings();
    want.max_width.reset();
    EXPECT_EQ(*s, want);
    // With max_width unset, no max_width line is written. font_size keeps its ".0", and the
    // [keymap] header still appears after a blank line even with no bindings.
    EXPECT_EQ(settings_to_toml(*s),
              "theme = \"dark\"\naccent = \"#d9aa72\"\neditor_font = \"Segoe UI\"\n"
              "interface_font = \"Segoe UI\"\ncode_font = \"Consolas\"\nshow_markers = false\n"
              "font_size = 18.0\ntypewriter = false\nautosave = true\n\n[keymap]\n");
}

// system_light is checked too, although the file never sets it.
TEST(Settings, DefaultsAreThoseDocumented) {
    Settings d = default_settings();
    EXPECT_EQ(d.theme, "dark");
    EXPECT_EQ(d.accent, "#d9aa72");
    EXPECT_EQ(d.editor_font, "Segoe UI");
    EXPECT_EQ(d.interface_font, "Segoe UI");
    EXPECT_EQ(d.code_font, "Consolas");
    EXPECT_FALSE(d.show_markers);
    EXPECT_EQ(d.font_size, 18.0f);
    EXPECT_EQ(d.max_width, 920.0f);
    EXPECT_FALSE(d.typewriter);
    EXPECT_TRUE(d.autosave);
    EXPECT_TRUE(d.keymap.empty());
    EXPECT_FALSE(d.system_light);
}

// Unknown top-level keys and whole unknown tables are skipped without error; only the keys the
// record knows are taken.
TEST(Settings, PartialFilesKeepOtherDefaults) {
    auto s = parse_settings("theme = \"light\"\nunknown_key = 3\n[other]\nx = 1\n");
    ASSERT_TRUE(s.ok()) << s.error();
    Settings want = default_settings();
    want.theme = "light";
    want.max_width.reset();
    EXPECT_EQ(*s, want);

    // Integers are accepted where a float is expected: 18 reads as 18.0f and 600 as 600.0f.
    auto t = parse_settings("font_size = 18\nmax_width = 600\nsystem_light = true\n");
    ASSERT_TRUE(t.ok()) << t.error();
    EXPECT_EQ(t->font_size, 18.0f);
    EXPECT_EQ(t->max_width, 600.0f);
    EXPECT_FALSE(t->system_light);  // never read from the file
}

// One parse input and the exact message it must give.
struct RuleCase {
    const char* text;
    const char* error;  // nullptr: passes
};

// The messages are compared as whole strings, so changing any wording in the parser breaks this
// test.
TEST(Settings, ValidationRulesAtTheirBoundaries) {
    const char* theme = "Theme must be light, dark or system";
    const char* size = "Font size must be between 10 and 48";
    const char* width = "Maximum width must be between 240 and 10000 pixels";
    const char* accent = "Accent must be a hex color, such as #d9aa72";
    // Theme is matched exactly and case-sensitively. Font size passes in 10..48 inclusive, and
    // width passes in 240..10000 inclusive. nan, inf and overflowing values fail both range
    // checks. Accent needs a '#' and then six characters that parse_hex6 accepts, and "#+abcde"
    // passes because that function allows one leading plus.
    const RuleCase cases[] = {
        {"theme = \"light\"", nullptr},
        {"theme = \"system\"", nullptr},
        {"theme = \"Dark\"", theme},
        {"theme = \"\"", theme},
        {"theme = \"dark \"", theme},
        {"font_size = 10", nullptr},
        {"font_size = 48", nullptr},
        {"font_size = 48.0", nullptr},
        {"font_size = 48.5", size},
        {"font_size = 9.99", size},
        {"font_size = 48.0001", size},
        {"font_size = nan", size},
        {"font_size = inf", size},
        {"font_size = 1e300", size},
        {"font_size = -20", size},
        {"max_width = 240", nullptr},
        {"max_width = 10000", nullptr},
        {"max_width = 239", width},
        {"max_width = 10000.5", width},
        {"max_width = -inf", width},
        {"max_width = nan", width},
        {"accent = \"#FFAA00\"", nullptr},
        {"accent = \"#00aaFF\"", nullptr},
        {"accent = \"#+abcde\"", nullptr},
        {"accent = \"d9aa72\"", accent},
        {"accent = \"#d9aa7\"", accent},
        {"accent = \"#d9aa72f\"", accent},
        {"accent = \"#d9aa7g\"", accent},
        {"accent = \"##d9aa7\"", accent},
        {"accent = \"#-abcde\"", accent},
        {"accent = \"#\u00e9abcd\"", accent},  // seven bytes, but not six digits
        // The first failing rule wins, in the documented order.
        {"theme = \"Light\"\nfont_size = 5", theme},
        {"font_size = 5\nmax_width = 5", size},
        {"max_width = 5\naccent = \"x\"", width},
        {"accent = \"x\"\n[keymap]\nbold = \"Ctrl+\"", accent},
    };
    // A case with an error must fail with exactly that text; a case without one must parse.
    for (const auto& c : cases) {
        auto got = parse_settings(c.text);
        if (c.error) {
            ASSERT_FALSE(got.ok()) << c.text;
            EXPECT_EQ(got.error(), c.error) << c.text;
        } else {
            EXPECT_TRUE(got.ok()) << c.text << ": " << got.error();
        }
    }
}

// Each keymap value is parsed as a shortcut. Ids are not checked against known commands, and an
// empty value is kept as it is.
TEST(Settings, KeymapValuesMustParse) {
    auto bad = parse_settings("[keymap]\nbold = \"Ctrl+\"\n");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "Invalid shortcut: Ctrl+");

    // The first failing value in byte order of the ids is reported.
    auto two = parse_settings("[keymap]\nsave = \"Shift\"\nbold = \"A+B\"\n");
    // "bold" sorts before "save" by bytes, so A+B is reported even though save comes first in the
    // file.
    ASSERT_FALSE(two.ok());
    EXPECT_EQ(two.error(), "Invalid shortcut: A+B");

    // A value made only of modifiers has its own message, distinct from "Invalid shortcut".
    auto needs_key = parse_settings("[keymap]\nsave = \"Ctrl+Shift\"\n");
    ASSERT_FALSE(needs_key.ok());
    EXPECT_EQ(needs_key.error(), "A shortcut needs a key: Ctrl+Shift");

    // Both the unknown id and the empty value appear unchanged in the parsed keymap.
    auto unknown = parse_settings("[keymap]\nno_such_command = \"Ctrl+Q\"\nsave = \"\"\n");
    ASSERT_TRUE(unknown.ok()) << unknown.error();
    EXPECT_EQ(unknown->keymap, (Keymap{{"no_such_command", "Ctrl+Q"}, {"save", ""}}));
}

// Each line has a value of the wrong type for its key: a string or int for a bool, a string for a
// float, a string where [keymap] must be a table, a non-string binding, or an array for a font.
// Each must fail.
TEST(Settings, WrongTypesAndSyntaxErrorsFail) {
    const char* cases[] = {
        "theme = 1",
        "accent = true",
        "show_markers = \"yes\"",
        "font_size = \"18\"",
        "max_width = true",
        "autosave = 1",
        "keymap = \"Ctrl+S\"",
        "[keymap]\nsave = 1",
        "[keymap]\nsave = [\"Ctrl+S\"]",
        "editor_font = [\"Segoe UI\"]",
    };
    for (const char* text : cases) {
        auto got = parse_settings(text);
        EXPECT_FALSE(got.ok()) << text;
    }
    // A repeated key is rejected by the TOML layer itself.
    auto dup = parse_settings("theme = \"dark\"\ntheme = \"light\"\n");
    ASSERT_FALSE(dup.ok());
    // rfind(prefix, 0) == 0 is a starts-with test. It pins the line but leaves the column and the
    // rest of the message free.
    EXPECT_EQ(dup.error().rfind("TOML parse error at line 2, column ", 0), 0u) << dup.error();

    auto syntax = parse_settings("font_size = 18\ntheme = \n");
    ASSERT_FALSE(syntax.ok());
    EXPECT_EQ(syntax.error().rfind("TOML parse error at line 2, column ", 0), 0u) << syntax.error();
}

// Every character from U+00A0 to U+03FF where a person typing in an editor
// may leave one. Where only space or tab may stand it is a syntax error with
// the place it was found (toml++ 3.3.0 took U+00A1..U+03F9 there to a branch
// it marks unreachable); in comments and strings it is text like any other.
TEST(Settings, CharactersBeyondAsciiAreErrorsOrTextNeverUndefined) {
    auto reproducer = parse_settings("theme = \"dark\"\n\xc3\xa9\n");
    ASSERT_FALSE(reproducer.ok());
    EXPECT_EQ(reproducer.error().rfind("TOML parse error at line 2, column 1: ", 0), 0u)
        << reproducer.error();

    // Each place puts the character between before and after and states how the whole text must
    // read.
    const struct {
        const char* where;
        std::string before, after;
        const char* error;     // the message's start; none: the file reads
        bool in_font = false;  // the character ends up in editor_font, between "a" and "b"
    } places[] = {
        {"at a line's start", "theme = \"light\"\n", "\n",
         "TOML parse error at line 2, column 1: "},
        {"in a key", "th", "eme = \"light\"\n", "TOML parse error at line 1, column 3: "},
        {"behind a value", "theme = \"light\"", "\n", "TOML parse error at line 1, column 16: "},
        {"in a comment", "theme = \"light\" # ", "\n", nullptr},
        {"in a string", "theme = \"light\"\neditor_font = \"a", "b\"\n", nullptr, true},
        {"behind a line-ending backslash", "theme = \"light\"\ncode_font = \"\"\"\\\n", "\"\"\"\n",
         nullptr},
    };
    // Every place is tried with every code point in the range, not just a sample.
    for (const auto& place : places) {
        std::string wrong;  // the code points that did not read as expected
        // Up to U+03FF every code point takes two UTF-8 bytes, so one encoding rule covers the
        // whole loop.
        for (char32_t c = 0xA0; c <= 0x3FF; ++c) {
            // Two-byte UTF-8: for c = 0xA0 the bytes are 0xC2 and 0xA0.
            const std::string ch{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
            auto got = parse_settings(place.before + ch + place.after);
            bool right = false;
            // Error places must fail with the given prefix: "th" plus the character puts it at
            // column 3, and after the 15 characters of theme = "light" it is at column 16. Text
            // places must parse with theme light, and the string place must keep the two bytes
            // inside editor_font.
            if (place.error)
                right = !got.ok() && got.error().rfind(place.error, 0) == 0;
            else
                right = got.ok() && got->theme == "light" &&
                        (!place.in_font || got->editor_font == "a" + ch + "b");
            // Failures are collected as " U+00A0"-style names, so one failing run lists every bad
            // code point at once.
            if (!right) {
                char name[16];
                std::snprintf(name, sizeof name, " U+%04X", unsigned(c));
                wrong += name;
            }
        }
        // An empty list means every code point in the range behaved as the place requires.
        EXPECT_EQ(wrong, "") << place.where;
    }
}

// accent_color reads accent leniently and never fails. Text it cannot use gives 0xD9AA72, the
// default accent's value.
TEST(Settings, AccentColor) {
    struct Case {
        const char* accent;
        uint32_t want;
    };
    // Leading '#' characters are skipped, even two of them. Fewer than six digits and a leading
    // '+' are accepted. Eight digits fill all 32 bits, while nine overflow and fall back, as do a
    // bare '+', a '-' and non-hex text.
    const Case cases[] = {
        {"#d9aa72", 0xD9AA72},    {"#FFAA00", 0xFFAA00}, {"##FFFFFF", 0xFFFFFF},
        {"#gg", 0xD9AA72},        {"#", 0xD9AA72},       {"", 0xD9AA72},
        {"abc", 0xABC},           {"#+12", 0x12},        {"#FFFFFFFF", 0xFFFFFFFF},
        {"#1FFFFFFFF", 0xD9AA72}, {"#+", 0xD9AA72},      {"#-1", 0xD9AA72},
    };
    for (const auto& c : cases) {
        // A default-constructed record with only accent changed per case.
        Settings s;
        s.accent = c.accent;
        EXPECT_EQ(accent_color(s), c.want) << c.accent;
    }
}

// Exactly six characters. Either case of hex digit is allowed, and one leading '+' counts among
// the six, so "+abcde" gives 0xABCDE. A second plus, a minus, a space, a non-hex character or five
// characters give nullopt.
TEST(Settings, ParseHex6) {
    EXPECT_EQ(parse_hex6("d9aa72"), 0xD9AA72u);
    EXPECT_EQ(parse_hex6("ABCDEF"), 0xABCDEFu);
    EXPECT_EQ(parse_hex6("+abcde"), 0xABCDEu);
    EXPECT_EQ(parse_hex6("000000"), 0u);
    EXPECT_EQ(parse_hex6("abcdeg"), std::nullopt);
    EXPECT_EQ(parse_hex6("abcde"), std::nullopt);
    EXPECT_EQ(parse_hex6("-abcde"), std::nullopt);
    EXPECT_EQ(parse_hex6("++abcd"), std::nullopt);
    EXPECT_EQ(parse_hex6(" abcde"), std::nullopt);
}

// Each field is chosen to force a different output form. The keymap ids hold dots, quotes, a
// newline and a bracket, and each must come back as one id rather than splitting into dotted keys
// or opening a new table.
TEST(Settings, WriteThenReadGivesTheSameRecord) {
    Settings a = first_start_settings();
    a.theme = "system";
    a.accent = "#0A0b0C";
    a.editor_font = "Fira \"Code\"";             // double quote: literal string
    a.interface_font = "Back\\slash 'n' \"q\"";  // both quotes: escaped basic string
    a.code_font = "Tab\there\nnewline";
    a.show_markers = true;
    a.font_size = 17.5f;
    // 1234.567f is not exactly representable, yet it is written as the shortest text that reads
    // back to the same float (checked below).
    a.max_width = 1234.567f;
    a.typewriter = true;
    a.autosave = false;
    a.keymap["save"] = "";
    a.keymap["bold"] = "Ctrl+Shift+\\";
    a.keymap["weird id.with \"dots\""] = "F5";  // quoted key, no injection
    a.keymap["x = 1\n[evil]"] = "F6";
    a.system_light = true;

    std::string text = settings_to_toml(a);
    auto back = parse_settings(text);
    ASSERT_TRUE(back.ok()) << back.error() << "\n" << text;
    // system_light is not written to the file, so the read-back record always has it false.
    Settings want = a;
    want.system_light = false;
    EXPECT_EQ(*back, want) << text;
    EXPECT_NE(text.find("editor_font = 'Fira \"Code\"'\n"), std::string::npos) << text;
    EXPECT_NE(text.find("max_width = 1234.567\n"), std::string::npos) << text;

    // An unset max_width writes no line and reads back unset, not as 920.
    Settings no_width = default_settings();
    no_width.max_width.reset();
    auto back2 = parse_settings(settings_to_toml(no_width));
    ASSERT_TRUE(back2.ok());
    EXPECT_EQ(*back2, no_width);
}

// Invalid UTF-8 in a field is treated as a broken invariant, and serialization aborts with this
// message. EXPECT_DEATH checks that in a child process.
TEST(Settings, WritingTextThatIsNotUtf8EndsTheProgram) {
    Settings s = default_settings();
    s.editor_font = "bad \xff";
    EXPECT_DEATH((void)settings_to_toml(s), "Serialize validated settings");
}

}  // namespace
}  // namespace tsry
