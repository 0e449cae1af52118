// links: tsry_text
// Opening fontconfig at run time: the installed library lists the system's
// fonts, it is opened by the first system font list only, and a file that
// is missing or is not fontconfig gives an error that says so.
#include "platform/fontconfig/fontconfig_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/text/font_database.h"

namespace tsry {
namespace {

// Whether fontconfig was in the process before main: the font database
// opens it on first use, it is not linked.
const bool loaded_at_start = dlopen(fontconfig_file, RTLD_NOW | RTLD_NOLOAD) != nullptr;

TEST(FontconfigLibrary, IsLoadedByTheFirstSystemFontListOnly) {
    EXPECT_FALSE(loaded_at_start);
    FontDatabase db;
    load_system_fonts(db);
    EXPECT_NE(dlopen(fontconfig_file, RTLD_NOW | RTLD_NOLOAD), nullptr);
    // The interface font is one of the system's fonts.
    bool found = false;
    for (const FaceInfo& f : db.faces)
        found = found || (!f.families.empty() && f.families[0] == "Noto Sans");
    EXPECT_TRUE(found) << db.faces.size() << " faces";
    EXPECT_TRUE(fontconfig_library().ok());
    EXPECT_EQ(&fontconfig_library(), &fontconfig_library());
}

TEST(FontconfigLibrary, AMissingOrWrongLibraryIsAnErrorNamingIt) {
    struct Case {
        const char* file;
        const char* said;  // a part of the loader's or our own report
    };
    const std::vector<Case> cases = {
        {"libtsry-no-such-fontconfig.so.1", "libtsry-no-such-fontconfig.so.1"},
        {"/nonexistent/libfontconfig.so.1", "/nonexistent/libfontconfig.so.1"},
        // A real library, but not fontconfig.
        {"libmd4c.so.0", "libmd4c.so.0 has no FcInitLoadConfigAndFonts"},
    };
    for (const Case& c : cases) {
        auto opened = open_fontconfig(c.file);
        ASSERT_FALSE(opened.ok()) << c.file;
        EXPECT_EQ(opened.error().rfind("fontconfig is missing (", 0), 0u) << opened.error();
        EXPECT_NE(opened.error().find(c.said), std::string::npos) << opened.error();
    }
}

}  // namespace
}  // namespace tsry
