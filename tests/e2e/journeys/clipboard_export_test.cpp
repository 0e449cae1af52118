// label: e2e
// links: tsry_shell tsry_journey
// The clipboard shared with other programs (xclip on the same X server), and
// a note exported as an HTML page beside it.
#include <gtest/gtest.h>

#include "platform/clipboard/clipboard.h"
#include "support/journey.h"
#include "support/journey_layout.h"
#include "ui/input/keys.h"

namespace tsry::journey {
namespace {

class ClipboardAndExport : public JourneyTest {};

TEST_F(ClipboardAndExport, CopyToAndPasteFromOtherPrograms) {
    ASSERT_TRUE(j.start()) << j.problem();
    j.type("alpha beta");
    j.keys({"ctrl+a", "ctrl+c"});
    std::string got;
    EXPECT_TRUE(wait_until([&] { return (got = j.clipboard()) == "alpha beta"; }, 10s)) << got;

    // Text from elsewhere with CR LF comes in with the note's line ending.
    j.set_clipboard("one\r\ntwo\r\n");
    j.keys({"ctrl+End", "ctrl+v"});
    j.answer_dialog(j.work("clip.md"));
    j.keys({"ctrl+s"});
    EXPECT_EQ(shown(wait_for_text(j.work("clip.md"), "alpha betaone\ntwo\n")),
              "alpha betaone\\ntwo\\n");
}

TEST_F(ClipboardAndExport, TwentyMegabytesAcrossAndAnEmptyPasteChangesNothing) {
    std::string original;
    {
        const std::string line = "- a line of the big note, caf\u00e9 \U0001F600, to copy whole\n";
        original.reserve((20u << 20) + line.size());
        while (original.size() < (20u << 20)) original += line;
    }
    write_file(j.work("big.md"), original);
    ASSERT_TRUE(j.start({j.work("big.md")})) << j.problem();
    ASSERT_EQ(j.wait_title("big.md \u2014 Tessary"), "big.md \u2014 Tessary");

    // Select all and copy until the whole note is loaded and copied: a
    // selection made while it loads holds only what has arrived. Each read
    // may take a while: on a busy machine xclip had 16 of the 20 MB when
    // 10 s were up.
    std::string copied;
    EXPECT_TRUE(wait_until(
        [&] {
            j.keys({"ctrl+a", "ctrl+c"});
            copied = j.clipboard(120s);
            return copied.size() == original.size();
        },
        120s))
        << copied.size() << " of " << original.size() << " bytes";
    EXPECT_TRUE(copied == original) << "xclip read other bytes than the note's";

    // Into a new note, saved through the dialog.
    j.keys({"ctrl+n", "ctrl+v"});
    j.answer_dialog(j.work("copy.md"));
    j.keys({"ctrl+s"});
    const std::string saved = wait_for_text(j.work("copy.md"), original, 60s);
    EXPECT_EQ(saved.size(), original.size());
    EXPECT_TRUE(saved == original) << "the saved copy differs from the note";
    ASSERT_EQ(j.wait_title("copy.md \u2014 Tessary", 30s), "copy.md \u2014 Tessary");

    // An empty clipboard pasted over the whole clean note: nothing changes.
    j.set_clipboard("");
    j.keys({"ctrl+a", "ctrl+v"});
    HeadlessLayout layout;
    EXPECT_TRUE(layout.status_shown(j, std::string(kClipboardEmpty)))
        << "the status does not say the clipboard is empty";
    EXPECT_EQ(j.title(), "copy.md \u2014 Tessary");
    j.screenshot("empty-paste");
    EXPECT_TRUE(read_file(j.work("copy.md")) == original);
    EXPECT_TRUE(j.running());
}

TEST_F(ClipboardAndExport, ExportAsHtmlFromTheFileMenu) {
    write_file(j.work("page.md"), "# Export\n\nSome **bold** text and a list:\n\n- one\n- two\n");
    ASSERT_TRUE(j.start({j.work("page.md")})) << j.problem();
    ASSERT_EQ(j.wait_title("page.md \u2014 Tessary"), "page.md \u2014 Tessary");

    // File > Export as HTML, clicked where the program puts them.
    HeadlessLayout layout;
    const auto file_title =
        layout.chrome<chrome::MenuTitle>([](const chrome::MenuTitle& t) { return t.menu == 0; });
    ASSERT_TRUE(file_title);
    const Spot title = centre(*file_title);
    j.click(title.x, title.y);
    open_bar_menu(layout.app().modal, layout.app().frame, 0, std::nullopt);
    layout.frame();
    const auto item = layout.chrome<chrome::MenuCommand>(
        [](const chrome::MenuCommand& m) { return m.kind == CommandKind::ExportHtml; });
    ASSERT_TRUE(item) << "no export row in the File menu";
    // The row is clicked once the window shows it as the layout paints it.
    const Picture menu = layout.picture();
    const Rect r = *item;
    EXPECT_TRUE(j.wait_picture([&](const Picture& p) {
                     return p.same(menu, r.x, r.y, r.w, r.h);
                 }).same(menu, r.x, r.y, r.w, r.h))
        << "the File menu did not open";
    const Spot row = centre(r);
    j.click(row.x, row.y);

    const std::string html = j.work("page.html");
    ASSERT_TRUE(wait_until([&] { return file_exists(html) && !read_file(html).empty(); }))
        << "no page beside the note";
    const std::string page = read_file(html);
    EXPECT_NE(page.find("<h1"), std::string::npos) << page;
    EXPECT_NE(page.find("<strong>bold</strong>"), std::string::npos) << page;
    EXPECT_NE(page.find("<li dir=\"auto\">one</li>"), std::string::npos) << page;

    // A browser renders the page: headless Chromium with a profile of its
    // own, no network and no sandbox (the tests may run as root). The picture
    // has the page's background with text drawn on it.
    const std::string shot = j.dir.at("logs/page.png");
    const pid_t chromium =
        launch({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + j.dir.at("chromium-profile"), "--window-size=800,600",
                "--screenshot=" + shot, "file://" + html},
               environment({"HOME=" + j.dir.at("home")}), j.log("chromium"));
    ASSERT_EQ(finish(chromium, 60s), 0) << read_file(j.log("chromium"));
    const Picture rendered = read_picture(shot);
    ASSERT_EQ(rendered.width, 800) << "no picture of the page";
    ASSERT_EQ(rendered.height, 600);
    const uint32_t bg = rendered.at(799, 599);
    const int ink_top = rendered.width * 200 - rendered.count(bg, 0, 0, 800, 200);
    EXPECT_GT(ink_top, 500) << "the heading and the text are not drawn";
    EXPECT_LT(ink_top, 800 * 200 / 2) << "the page is not drawn on its background";
    std::filesystem::copy_file(
        shot, std::string(TSRY_BINARY_DIR) + "/Testing/Temporary/journey-export.png",
        std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace tsry::journey
