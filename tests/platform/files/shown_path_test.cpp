// label: storage
// Paths as a user reads them: the system's separator, no extended-length
// prefix, one line of valid UTF-8.
#include "platform/files/shown_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsry {
namespace {

struct Case {
    const char* path;
    const char* shown;
};

void expect_shown(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(shown_path(c.path), c.shown) << c.path;
}

#if defined(_WIN32)
TEST(ShownPath, WindowsWritesBackslashesAndNoExtendedPrefix_WindowsOnly) {
    expect_shown({
        {"\\\\?\\C:\\Users\\Jos\u00e9\\Documents\\Caf\u00e9 \u00f1otes",
         "C:\\Users\\Jos\u00e9\\Documents\\Caf\u00e9 \u00f1otes"},
        {"\\\\?\\UNC\\server\\share\\notes", "\\\\server\\share\\notes"},
        {"\\\\?\\Z:\\ws\\notes/Cr\u00e8me br\u00fbl\u00e9e.md",
         "Z:\\ws\\notes\\Cr\u00e8me br\u00fbl\u00e9e.md"},
        {"notes/\u65e5\u672c\u8a9e.md", "notes\\\u65e5\u672c\u8a9e.md"},
        {"emoji \U0001F642.md", "emoji \U0001F642.md"},
        {"C:\\plain", "C:\\plain"},
        {"", ""},
    });
}
#else
TEST(ShownPath, LinuxShowsThePathAsItIs_LinuxOnly) {
    expect_shown({
        {"/home/jos\u00e9/Caf\u00e9 \u00f1otes", "/home/jos\u00e9/Caf\u00e9 \u00f1otes"},
        {"notes/\u65e5\u672c\u8a9e.md", "notes/\u65e5\u672c\u8a9e.md"},
        {"emoji \U0001F642.md", "emoji \U0001F642.md"},
        // Names on Linux are bytes: what is not text is shown replaced.
        {"/tmp/bad\xff/a\nb",
         "/tmp/bad\xef\xbf\xbd/a\xef\xbf\xbd"
         "b"},
        {"\\\\?\\C:\\x", "\\\\?\\C:\\x"},
        {"", ""},
    });
}
#endif

}  // namespace
}  // namespace tsry
