// label: config
#include "core/config/shortcut.h"

#include <gtest/gtest.h>

namespace tsry {
namespace {

// Builds an expected Shortcut, with the modifier flags in ctrl, shift, alt order.
Shortcut sc(std::string key, bool ctrl, bool shift, bool alt) {
    return Shortcut{std::move(key), ctrl, shift, alt};
}

// The key is lower-cased, Ä included. Modifiers match case-insensitively in any position and may
// repeat. Cmd counts as ctrl and Option as alt, spaces around '+' and at the ends are trimmed, and
// unknown key names and inner spaces are kept.
TEST(Shortcut, ParsesEquivalentSpellings) {
    struct Case {
        const char* text;
        Shortcut want;
    };
    const Case cases[] = {
        {"K", sc("k", false, false, false)},
        {"Ctrl+K", sc("k", true, false, false)},
        {"Ctrl + k", sc("k", true, false, false)},
        {"  ctrl+K  ", sc("k", true, false, false)},
        {"CTRL+SHIFT+K", sc("k", true, true, false)},
        {"shift+ctrl+k", sc("k", true, true, false)},
        {"Cmd+Shift+K", sc("k", true, true, false)},
        {"k+ctrl+shift", sc("k", true, true, false)},
        {"Ctrl+Ctrl+K", sc("k", true, false, false)},
        {"Option+5", sc("5", false, false, true)},
        {"Alt+5", sc("5", false, false, true)},
        {"Alt+Shift+5", sc("5", false, true, true)},
        {"Ctrl+\\", sc("\\", true, false, false)},
        {"Ctrl+,", sc(",", true, false, false)},
        {"Tab", sc("tab", false, false, false)},
        {"F11", sc("f11", false, false, false)},
        {"Ctrl+\u00C4", sc("\u00E4", true, false, false)},
        {"Ctrl+\u00A0x\u3000", sc("x", true, false, false)},  // Unicode white space trimmed
        {"Ctrl+Page Down", sc("page down", true, false, false)},
        {"Ctrl+Whatever", sc("whatever", true, false, false)},
    };
    for (const auto& c : cases) {
        auto got = parse_shortcut(c.text);
        ASSERT_TRUE(got.ok()) << c.text << ": " << got.error();
        // The result nests an optional in the ok result, and ok with no value means "no shortcut",
        // so both layers are checked.
        ASSERT_TRUE(got->has_value()) << c.text;
        EXPECT_EQ(**got, c.want) << c.text;
    }
}

// Blank text, including the ideographic space, is ok and carries no shortcut, not an error.
TEST(Shortcut, EmptyTextIsNoShortcut) {
    for (const char* text : {"", " ", "   ", "\t", "\u3000"}) {
        auto got = parse_shortcut(text);
        ASSERT_TRUE(got.ok()) << '"' << text << '"';
        EXPECT_FALSE(got->has_value()) << '"' << text << '"';
    }
}

// Messages quote the input before trimming: " alt " leaves two spaces after the colon.
TEST(Shortcut, ErrorsQuoteTheUntrimmedText) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Two non-modifier parts or an empty part between pluses make an invalid shortcut. Only a text
    // that is all modifiers gets the "needs a key" message.
    const Case cases[] = {
        {"Ctrl+Shift", "A shortcut needs a key: Ctrl+Shift"},
        {" alt ", "A shortcut needs a key:  alt "},
        {"Ctrl+A+B", "Invalid shortcut: Ctrl+A+B"},
        {"Ctrl++", "Invalid shortcut: Ctrl++"},
        {"Ctrl+", "Invalid shortcut: Ctrl+"},
        {"+", "Invalid shortcut: +"},
        {"Ctrl+ +K", "Invalid shortcut: Ctrl+ +K"},
        {" Ctrl+A+B ", "Invalid shortcut:  Ctrl+A+B "},
        {"A B+C", "Invalid shortcut: A B+C"},
    };
    for (const auto& c : cases) {
        auto got = parse_shortcut(c.text);
        ASSERT_FALSE(got.ok()) << c.text;
        EXPECT_EQ(got.error(), c.message);
    }
}

TEST(Shortcut, FormatsModifiersInFixedOrder) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Modifiers always come out as Ctrl, Shift, Alt. Only the key's first character is
    // upper-cased, so "page down" becomes "Page down" and "tab" becomes "Tab". The upper-casing is
    // full case mapping, so ß turns into two letters.
    const Case cases[] = {
        {"Alt+Shift+5", "Shift+Alt+5"},
        {"k+shift+ctrl", "Ctrl+Shift+K"},
        {"f11", "F11"},
        {"Ctrl+\\", "Ctrl+\\"},
        {"ctrl+shift+alt+tab", "Ctrl+Shift+Alt+Tab"},
        {"Ctrl+page down", "Ctrl+Page down"},
        {"Ctrl+\u00E4", "Ctrl+\u00C4"},
        {"Alt+\u00DF", "Alt+SS"},  // full upper-casing may lengthen
    };
    for (const auto& c : cases) {
        auto got = parse_shortcut(c.text);
        ASSERT_TRUE(got.ok() && got->has_value()) << c.text;
        EXPECT_EQ(format_shortcut(**got), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace tsry
