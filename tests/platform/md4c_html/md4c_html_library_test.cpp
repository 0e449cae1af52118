// Opening md4c's HTML renderer at run time: the installed library renders,
// and a file that is missing or is not the renderer gives an error that
// says so.
#include "platform/md4c_html/md4c_html_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsry {
namespace {

std::string render(const Md4cHtmlLibrary& library, const std::string& markdown) {
    std::string out;
    auto append = [](const MD_CHAR* piece, MD_SIZE size, void* to) {
        static_cast<std::string*>(to)->append(piece, size);
    };
    EXPECT_EQ(library.html(markdown.data(), static_cast<MD_SIZE>(markdown.size()), append, &out,
                           MD_FLAG_STRIKETHROUGH, 0),
              0);
    return out;
}

TEST(Md4cHtmlLibrary, TheInstalledRendererRendersAndIsOpenedOnce) {
    const auto& library = md4c_html_library();
    ASSERT_TRUE(library.ok()) << library.error();
    EXPECT_EQ(render(*library, "# Title\n\n~~gone~~ *kept*\n"),
              "<h1>Title</h1>\n<p><del>gone</del> <em>kept</em></p>\n");
    EXPECT_EQ(&md4c_html_library(), &library);
}

#if defined(__linux__)
// Windows links the renderer in: there is no library to be missing.
TEST(Md4cHtmlLibrary, AMissingOrWrongLibraryIsAnErrorNamingIt_LinuxOnly) {
    struct Case {
        const char* file;
        const char* said;  // a part of the loader's or our own report
    };
    const std::vector<Case> cases = {
        {"libtsry-no-such-renderer.so.0", "libtsry-no-such-renderer.so.0"},
        {"/nonexistent/libmd4c-html.so.0", "/nonexistent/libmd4c-html.so.0"},
        // md4c's parser is a real library, but not the renderer.
        {"libmd4c.so.0", "libmd4c.so.0 has no md_html"},
    };
    for (const Case& c : cases) {
        auto opened = open_md4c_html(c.file);
        ASSERT_FALSE(opened.ok()) << c.file;
        EXPECT_EQ(opened.error().rfind("the HTML renderer is missing (", 0), 0u) << opened.error();
        EXPECT_NE(opened.error().find(c.said), std::string::npos) << opened.error();
    }
}
#endif

}  // namespace
}  // namespace tsry
