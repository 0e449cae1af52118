// label: export_config
// The exported page: its head and title, the target path rule, the rendered
// body, and what the export thread writes and reports.
#include "core/export/export_html.h"

#include <gtest/gtest.h>
#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <cerrno>
#include <filesystem>
#include <vector>

#include "core/storage/folder_storage.h"
#include "support/errno_error.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

constexpr const char* kHead =
    "<!doctype html>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
    "<title>Empty</title>\n"
    "<style>body{max-width:44rem;margin:2rem auto;padding:0 1rem;font:16px/1.6 "
    "system-ui,sans-serif}pre,code{background:#8881}pre{padding:.75rem;overflow:auto}"
    "table{border-collapse:collapse}td,th{border:1px solid #8886;padding:.25rem .5rem}"
    "</style>\n";

TEST(ExportTitle, EscapesOnlyAmpersandAndLessThan) {
    struct Case {
        const char* out_path;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"Q&A notes.html", "Q&amp;A notes"},
        {"a<b>c.html", "a&lt;b>c"},
        {"&lt;.html", "&amp;lt;"},
        {"\"quoted\" 'x'.html", "\"quoted\" 'x'"},
        {"archive.tar.html", "archive.tar"},
        {"notes/deep/Plan.html", "Plan"},
        {".hidden", ".hidden"},
        {"no extension", "no extension"},
        {"caf\xc3\xa9.html", "caf\xc3\xa9"},
#if defined(__linux__)
        // Only a Linux name can hold bytes that are not UTF-8.
        {"bad\xff.html", "bad\xef\xbf\xbd"},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(export_title(c.out_path), c.title) << c.out_path;
    }
}

TEST(ExportTargetPath, ReplacesTheExtensionWithHtml) {
    struct Case {
        const char* document;
        const char* page;
    };
    const std::vector<Case> cases = {
        {"notes/Plan.md", "notes/Plan.html"},
        {"archive.tar.md", "archive.tar.html"},
        {"README", "README.html"},
        {".notes", ".notes.html"},
        {"a.markdown", "a.html"},
        {"page.htm", "page.html"},
    };
    for (const Case& c : cases) {
        auto page = export_target_path(c.document);
        ASSERT_TRUE(page.ok()) << c.document;
        EXPECT_EQ(*page, c.page) << c.document;
    }
}

TEST(ExportTargetPath, RefusesADocumentThatWouldBeItsOwnPage) {
    for (const char* document : {"page.html", "notes/Page.HTML", "x.Html"}) {
        auto page = export_target_path(document);
        ASSERT_FALSE(page.ok()) << document;
        EXPECT_NE(page.error().find("replace"), std::string::npos) << document;
    }
}

// A note that exists under a name Windows keeps for a device, made by
// another program: its page would be the device, so Windows refuses it;
// Linux names pages so as it always has.
TEST(ExportTargetPath, APageNamedAsADeviceIsRefusedOnWindows) {
    for (const char* document : {"CON.md", "notes/nul.md", "Com1.markdown"}) {
        auto page = export_target_path(document);
#if defined(_WIN32)
        ASSERT_FALSE(page.ok()) << document;
        EXPECT_NE(page.error().find("for a device"), std::string::npos) << page.error();
#else
        ASSERT_TRUE(page.ok()) << document;
#endif
    }
    auto plain = export_target_path("notes/Cr\u00e8me.md");
    ASSERT_TRUE(plain.ok()) << plain.error();
}

TEST(ExportPage, EmptyDocumentIsTheHeadAlone) {
    auto page = render_export_page(Rope(), "notes/Empty.html");
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(*page, kHead);
    EXPECT_EQ(export_page_head("Empty"), kHead);
}

TEST(ExportPage, BodyFollowsTheHeadWithTheExtensionsOn) {
    const std::string text =
        "# Plan\n\n"
        "| a | b |\n|---|---|\n| 1 | 2 |\n\n"
        "~~gone~~ word\n\n"
        "- [ ] open\n- [x] done\n";
    auto page = render_export_page(Rope::from_text(text), "Plan.html");
    ASSERT_TRUE(page.ok());
    std::string head = export_page_head("Plan");
    ASSERT_EQ(page->substr(0, head.size()), head);
    std::string body = page->substr(head.size());
    struct Markup {
        const char* what;
        const char* fragment;
    };
    const std::vector<Markup> expected = {
        {"heading", "<h1 dir=\"auto\">Plan</h1>"},
        {"table", "<table>"},
        {"table head cell", "<th dir=\"auto\">a</th>"},
        {"table cell", "<td dir=\"auto\">2</td>"},
        {"strikethrough", "<del>gone</del>"},
        {"open task box", "<input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled>"},
        {"ticked task box", "class=\"task-list-item-checkbox\" disabled checked>"},
    };
    for (const Markup& m : expected) {
        EXPECT_NE(body.find(m.fragment), std::string::npos) << m.what << "\n" << body;
    }
    // The page is the head and the writer's output; no wrapping elements.
    EXPECT_EQ(page->find("<html"), std::string::npos);
    EXPECT_EQ(page->find("<body"), std::string::npos);
}

// A note from Notepad ("UTF-8 with BOM") exports its first heading as the
// heading it is; a mark later in the text is the writer's ordinary text.
TEST(ExportPage, AByteOrderMarkAtTheStartIsPassedOver) {
    struct Case {
        const char* text;
        const char* body;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF# Title\n\ntext\n",
         "<h1 dir=\"auto\">Title</h1>\n<p dir=\"auto\">text</p>\n"},
        {"\xEF\xBB\xBF# Title\r\n", "<h1 dir=\"auto\">Title</h1>\n"},
        {"text\n\n\xEF\xBB\xBF# Not a heading\n",
         "<p dir=\"auto\">text</p>\n<p dir=\"auto\">\xEF\xBB\xBF# Not a heading</p>\n"},
    };
    for (const Case& c : cases) {
        auto page = render_export_page(Rope::from_text(c.text), "Title.html");
        ASSERT_TRUE(page.ok()) << c.text;
        EXPECT_EQ(page->substr(export_page_head("Title").size()), c.body) << c.text;
    }
}

// Each block element takes its direction from its own first strong
// character, as the editor lays out each line; the note's own raw HTML,
// rules and the table itself are left as they are.
TEST(ExportPage, BlockElementsTakeTheirDirectionFromTheirText) {
    const std::string text =
        "# שלום\n\n"
        "abc שלום def\n\n"
        "- עולם 123\n- [x] done\n\n"
        "3. third\n\n"
        "> ציטוט\n\n"
        "| a | שם |\n|---|--:|\n| 1 | 2 |\n\n"
        "```js\nlet x;\n```\n\n"
        "---\n\n"
        "<p dir=\"rtl\">raw</p>\n";
    auto page = render_export_page(Rope::from_text(text), "Mixed.html");
    ASSERT_TRUE(page.ok());
    const std::string body = page->substr(export_page_head("Mixed").size());
    const std::string want =
        "<h1 dir=\"auto\">שלום</h1>\n"
        "<p dir=\"auto\">abc שלום def</p>\n"
        "<ul dir=\"auto\">\n<li dir=\"auto\">עולם 123</li>\n"
        "<li dir=\"auto\" class=\"task-list-item\"><input type=\"checkbox\" "
        "class=\"task-list-item-checkbox\" disabled checked>done</li>\n</ul>\n"
        "<ol dir=\"auto\" start=\"3\">\n<li dir=\"auto\">third</li>\n</ol>\n"
        "<blockquote dir=\"auto\">\n<p dir=\"auto\">ציטוט</p>\n</blockquote>\n"
        "<table>\n<thead>\n<tr>\n<th dir=\"auto\">a</th>\n<th dir=\"auto\" "
        "align=\"right\">שם</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td dir=\"auto\">1</td>\n"
        "<td dir=\"auto\" align=\"right\">2</td>\n</tr>\n</tbody>\n</table>\n"
        "<pre dir=\"auto\"><code class=\"language-js\">let x;\n</code></pre>\n"
        "<hr>\n"
        "<p dir=\"rtl\">raw</p>\n";
    EXPECT_EQ(body, want);
}

#if defined(__linux__)
// Whether the renderer was in the process before main: on Linux it is opened
// by the first export, not linked (Windows links it in).
const bool renderer_loaded_at_start = dlopen(md4c_html_file, RTLD_NOW | RTLD_NOLOAD) != nullptr;

TEST(ExportPage, TheRendererIsLoadedByTheFirstExportOnly_LinuxOnly) {
    EXPECT_FALSE(renderer_loaded_at_start);
    ASSERT_TRUE(render_export_page(Rope::from_text("text"), "a.html").ok());
    EXPECT_NE(dlopen(md4c_html_file, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(ExportPage, AMissingRendererIsTheExportsError_LinuxOnly) {
    auto page = render_export_page(Rope::from_text("# Plan\n"), "Plan.html",
                                   open_md4c_html("libtsry-no-such-renderer.so.0"));
    ASSERT_FALSE(page.ok());
    EXPECT_EQ(page.error().rfind("the HTML renderer is missing (libtsry-no-such-renderer.so.0", 0),
              0u)
        << page.error();
}
#endif

struct Posted {
    std::vector<std::string> texts;
    ExportSink sink() {
        return [this](msg::Status s) { texts.push_back(std::move(s.text)); };
    }
};

ExportJob job_for(const TempFolder& folder, const std::string& text, const std::string& out,
                  const std::string& document) {
    return ExportJob{Rope::from_text(text), std::make_shared<FolderStorage>(folder.path), out,
                     document};
}

// The status line writes a path the system's way.
#if defined(_WIN32)
constexpr const char* kSep = "\\";
#else
constexpr const char* kSep = "/";
#endif

TEST(ExportThread, WritesThePageAndReportsItsPath) {
    TempFolder folder;
    folder.make_folder("notes");
    folder.write("notes/Plan.html", "old page");
    Posted posted;
    export_html_thread(job_for(folder, "Some *text*\n", "notes/Plan.html", "notes/Plan.md"),
                       posted.sink());
    EXPECT_EQ(posted.texts,
              std::vector<std::string>{std::string("Exported notes") + kSep + "Plan.html"});
    EXPECT_EQ(folder.read("notes/Plan.html"),
              export_page_head("Plan") + "<p dir=\"auto\">Some <em>text</em></p>\n");
    EXPECT_EQ(folder.temp_files("notes"), 0);
}

// Names as Windows users have them: the page is written under the name the
// document's own gives, its title is that name, and the status line reads it
// back unchanged (a path made from narrow text on Windows had "CrÃ¨me" in
// all three).
TEST(ExportThread, NamesOutsideAsciiAreKeptInTheFileTheTitleAndTheStatus) {
    struct Case {
        const char* document;
        const char* page;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"Caf\u00e9 \u00f1otes/Cr\u00e8me br\u00fbl\u00e9e.md",
         "Caf\u00e9 \u00f1otes/Cr\u00e8me br\u00fbl\u00e9e.html", "Cr\u00e8me br\u00fbl\u00e9e"},
        {"Caf\u00e9 \u00f1otes/\u65e5\u672c\u8a9e.md",
         "Caf\u00e9 \u00f1otes/\u65e5\u672c\u8a9e.html", "\u65e5\u672c\u8a9e"},
        {"Caf\u00e9 \u00f1otes/emoji \U0001F642.md", "Caf\u00e9 \u00f1otes/emoji \U0001F642.html",
         "emoji \U0001F642"},
    };
    TempFolder folder;
    folder.make_folder("Caf\u00e9 \u00f1otes");
    for (const Case& c : cases) {
        auto page = export_target_path(c.document);
        ASSERT_TRUE(page.ok()) << c.document;
        EXPECT_EQ(*page, c.page);
        Posted posted;
        export_html_thread(job_for(folder, "# x\n", *page, c.document), posted.sink());
        std::string shown = std::string("Exported ") + c.page;
        shown.replace(shown.find('/'), 1, kSep);
        EXPECT_EQ(posted.texts, std::vector<std::string>{shown});
        EXPECT_EQ(folder.read(c.page).substr(0, export_page_head(c.title).size()),
                  export_page_head(c.title))
            << c.page;
    }
}

TEST(ExportThread, RemovedFolderReportsTheSystemErrorAndLeavesNoTemporaryFile) {
    TempFolder folder;
    folder.make_folder("notes");
    std::filesystem::remove(folder.at("notes"));
    Posted posted;
    export_html_thread(job_for(folder, "text\n", "notes/Plan.html", "notes/Plan.md"),
                       posted.sink());
    EXPECT_EQ(posted.texts, std::vector<std::string>{"Cannot export: " + missing_file_text()});
    EXPECT_EQ(folder.temp_files(), 0);
}

TEST(ExportThread, RefusesToOverwriteTheDocumentItself) {
    TempFolder folder;
    folder.write("page.html", "<p>my source</p>\n");
    Posted posted;
    export_html_thread(job_for(folder, "<p>my source</p>\n", "./page.html", "page.html"),
                       posted.sink());
    ASSERT_EQ(posted.texts.size(), 1u);
    EXPECT_EQ(posted.texts[0].rfind("Cannot export: ", 0), 0u) << posted.texts[0];
    EXPECT_EQ(folder.read("page.html"), "<p>my source</p>\n");
}

}  // namespace
}  // namespace tsry
