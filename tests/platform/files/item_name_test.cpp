// label: storage
// Names a new item may not take, on each system: one table with what
// Windows and what Linux answers. Names found on disk are not asked about.
#include "platform/files/item_name.h"

#include <gtest/gtest.h>

namespace tsry {
namespace {

constexpr bool kWindows =
#if defined(_WIN32)
    true;
#else
    false;
#endif

struct NameCase {
    std::string_view name;
    const char* on_windows;  // the reason Windows refuses it, or nullptr
    const char* on_linux;    // the reason Linux refuses it, or nullptr
};

const char* const kEnds = "Windows does not allow a name that ends in a dot or a space.";
const char* const kControl = "Windows does not allow control characters in a name.";

const NameCase kCases[] = {
    // Names both take, accents, CJK and emoji among them.
    {"notes.md", nullptr, nullptr},
    {"Cr\u00e8me br\u00fbl\u00e9e.md", nullptr, nullptr},
    {"\u65e5\u672c\u8a9e.md", nullptr, nullptr},
    {"emoji \U0001F642.md", nullptr, nullptr},
    {".hidden", nullptr, nullptr},
    {"a.b.c", nullptr, nullptr},
    // Devices Windows keeps, in any case, with or without an extension, and
    // with spaces before the dot; names that only begin like one are files.
    {"CON", "Windows keeps the name \"CON\" for a device.", nullptr},
    {"CON.md", "Windows keeps the name \"CON\" for a device.", nullptr},
    {"nul.md", "Windows keeps the name \"nul\" for a device.", nullptr},
    {"Prn.tar.gz", "Windows keeps the name \"Prn\" for a device.", nullptr},
    {"aux .md", "Windows keeps the name \"aux\" for a device.", nullptr},
    {"com1", "Windows keeps the name \"com1\" for a device.", nullptr},
    {"COM9.md", "Windows keeps the name \"COM9\" for a device.", nullptr},
    {"LPT5", "Windows keeps the name \"LPT5\" for a device.", nullptr},
    {"lpt\u00b9.md", "Windows keeps the name \"lpt\u00b9\" for a device.", nullptr},
    {"COM\u00b3", "Windows keeps the name \"COM\u00b3\" for a device.", nullptr},
    {"COM0", nullptr, nullptr},
    {"COM10", nullptr, nullptr},
    {"LPT", nullptr, nullptr},
    {"CONSOLE.md", nullptr, nullptr},
    {"nul_notes.md", nullptr, nullptr},
    {"my con.md", nullptr, nullptr},
    // A dot or a space at the end, which Windows would drop.
    {"a.", kEnds, nullptr},
    {"a ", kEnds, nullptr},
    {"a.md.", kEnds, nullptr},
    {"...", kEnds, nullptr},
    // Characters Windows refuses, each of them, and control characters.
    {"a<b", "Windows does not allow the character \"<\" in a name.", nullptr},
    {"a>b", "Windows does not allow the character \">\" in a name.", nullptr},
    {"a:b", "Windows does not allow the character \":\" in a name.", nullptr},
    {"say \"hi\"", "Windows does not allow the character \"\"\" in a name.", nullptr},
    {"a\\b", "Windows does not allow the character \"\\\" in a name.", nullptr},
    {"a|b", "Windows does not allow the character \"|\" in a name.", nullptr},
    {"why?", "Windows does not allow the character \"?\" in a name.", nullptr},
    {"*.md", "Windows does not allow the character \"*\" in a name.", nullptr},
    {"tab\there", kControl, nullptr},
    {"line\nbreak", kControl, nullptr},
    {"\x1f", kControl, nullptr},
    {"\x7f", nullptr, nullptr},
    // What Linux refuses too.
    {"a/b", "Windows does not allow the character \"/\" in a name.", "A name cannot hold \"/\"."},
    {std::string_view("a\0b", 3), kControl, "A name cannot hold the character U+0000."},
};

TEST(ItemName, EachSystemRefusesItsOwnNamesAndSaysWhy) {
    for (const NameCase& c : kCases) {
        const char* want = kWindows ? c.on_windows : c.on_linux;
        const std::optional<std::string> got = refused_item_name(c.name);
        if (want == nullptr) {
            EXPECT_FALSE(got) << "\"" << c.name << "\" refused: " << *got;
        } else {
            EXPECT_EQ(got.value_or("(taken)"), want) << "\"" << c.name << "\"";
        }
    }
}

}  // namespace
}  // namespace tsry
