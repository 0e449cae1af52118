// The shown form of file names: whatever bytes a name holds, the text is
// valid UTF-8 on one line, and a name that is already such text is kept.
#include "base/name_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"

namespace tsry {
namespace {

TEST(NameText, EveryNameBecomesOneLineOfValidText) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    // r is U+FFFD as UTF-8. A cut multi-byte sequence yields a single r, while the overlong slash
    // yields two and the surrogate three, one per rejected byte. No byte of an overlong form turns
    // into '/'.
    const std::string r = "\uFFFD";
    // Control characters, line breaks and the line and paragraph separators become r. The
    // right-to-left override, a noncharacter and a leading dash are kept. The 250-character name,
    // 247 letters plus ".md", comes back whole.
    const Case cases[] = {
        {"plain", "notes/a.md", "notes/a.md"},
        {"accents kept", "caf\u00e9/\u65e5\u8a18.md", "caf\u00e9/\u65e5\u8a18.md"},
        {"invalid byte", "bad\xff.md", "bad" + r + ".md"},
        {"cut two-byte", "cut\xc3.md", "cut" + r + ".md"},
        {"cut three-byte: one replacement", "cut\xe2\x82.md", "cut" + r + ".md"},
        {"cut four-byte: one replacement", "cut\xf0\x9f\x98.md", "cut" + r + ".md"},
        {"cut at the very end", "end\xf0\x9f", "end" + r},
        {"overlong slash: no separator appears",
         "a\xc0\xaf"
         "b.md",
         "a" + r + r + "b.md"},
        {"surrogate", "s\xed\xa0\x80.md", "s" + r + r + r + ".md"},
        {"noncharacter kept", "n\xef\xbf\xbe.md", "n\xef\xbf\xbe.md"},
        {"right-to-left override kept", "rlo\u202edm.txt", "rlo\u202edm.txt"},
        {"line feed", "two\nlines.md", "two" + r + "lines.md"},
        {"carriage return and tab", "a\rb\tc.md", "a" + r + "b" + r + "c.md"},
        {"NUL", std::string("a\0b", 3), "a" + r + "b"},
        {"DEL and a C1 control",
         "a\x7f"
         "b\xc2\x85"
         "c",
         "a" + r + "b" + r + "c"},
        {"line and paragraph separators", "a\u2028b\u2029c", "a" + r + "b" + r + "c"},
        {"leading dash kept", "-n.md", "-n.md"},
        {"250 characters", std::string(247, 'a') + ".md", std::string(247, 'a') + ".md"},
    };
    // Each result must equal its expected text and also pass check_utf8 as Complete. An
    // expectation that was itself invalid text would therefore fail here.
    for (const Case& c : cases) {
        const std::string shown = name_text(c.bytes);
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(check_utf8(shown).state, Utf8State::Complete) << c.what;
    }
}

}  // namespace
}  // namespace tsry
