// label: windows_e2e
// links: tsry_shell tsry_journey
// timeout: 300
// The Windows program's open note appended to by a Linux process while it
// holds unsaved edits: the edits stay, the pane shows the banner that names
// the note (as the Linux build paints it), and autosave leaves the file to
// the outside writer even after a later edit, while another note of the
// same window autosaves.
#include <gtest/gtest.h>

#include "support/document_text.h"
#include "support/journey_layout.h"
#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}
std::string dirty(const std::string& name) {
    return "\u25cf " + titled(name);
}

class WindowsOutsideEdit : public WineJourneyTest {
  protected:
    // Opens the workspace's note with Ctrl+P; whether its title came.
    bool go_to(const std::string& name) {
        j->keys({"ctrl+p"});
        j->type(name);
        // Chosen once the list shows it.
        j->settled();
        j->keys({"Return"});
        // Clean or with edits.
        return wait_until([&] {
            const std::string now = j->title();
            return now == titled(name) || now == dirty(name);
        });
    }
    // The settings file replaced whole, as an editor saves it.
    void write_settings(const std::string& text) {
        write_file(j->app("settings.next"), text);
        std::filesystem::rename(j->app("settings.next"), j->app("settings.toml"));
    }
};

// Where the banner of the note with unsaved edits and a disk version is, and
// how it looks, by the Linux build's painting of a window of the same size
// with the same workspace.
struct Banner {
    Rect rect;
    HeadlessLayout layout;
};
void paint_banner_of(Banner& b, const std::string& workspace, const std::string& name) {
    HeadlessLayout& layout = b.layout;
    layout.resize(1280, 800);
    layout.open_folder(workspace);
    ASSERT_FALSE(layout.app().tabs.documents.empty());
    Document& d = layout.app().tabs.documents.begin()->second;
    d.path = name;
    d.root = workspace;
    set_text(d, "alpha\n", 6);
    layout.type("mine");
    d.disk_version = Rope::from_text("alpha\nappended\n");
    layout.frame();
    const auto reload = layout.region<hit::RunCommand>([](const hit::RunCommand& r) {
        return r.kind == CommandKind::Reload && r.pane.has_value();
    });
    ASSERT_TRUE(reload) << "the layout paints no banner";
    ASSERT_FALSE(layout.app().frame.pane_rects.empty());
    const Rect pane = layout.app().frame.pane_rects.front().rect;
    // The banner is 38 pixels high; its buttons stand 5 below its top.
    b.rect = Rect{pane.x, reload->y - 5, pane.w, 38};
}

TEST_F(WindowsOutsideEdit, AnAppendWhileEditedShowsTheBannerAndHoldsAutosaveBack) {
    // Autosave off while the edit is made, so that the edit is still unsaved
    // when the file changes; turned on once the banner shows.
    write_file(j->app("settings.toml"), "autosave = false\n");
    write_file(j->work("out.md"), "alpha\n");
    write_file(j->work("other.md"), "other\n");
    ASSERT_TRUE(j->start({windows_path(j->work("out.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("out.md"), 30s), titled("out.md"));
    j->keys({"ctrl+End"});
    j->type("mine");
    ASSERT_EQ(j->wait_title(dirty("out.md")), dirty("out.md"));

    Banner banner;
    paint_banner_of(banner, j->work(), "out.md");
    if (HasFatalFailure()) return;
    const Picture want = banner.layout.picture();
    const Rect& r = banner.rect;
    ASSERT_FALSE(j->settled().same(want, r.x, r.y, r.w, r.h)) << "a banner before the change";

    // The Linux process appends to the file in place.
    const auto began = std::chrono::steady_clock::now();
    int rc = 0;
    tool({"/bin/sh", "-c", "printf 'appended\\n' >> \"$0\"", j->work("out.md")}, &rc);
    ASSERT_EQ(rc, 0);
    const std::string outside = "alpha\nappended\n";
    ASSERT_EQ(read_file(j->work("out.md")), outside);
    EXPECT_TRUE(banner.layout.shown(*j, r, 30s))
        << "the window does not show the banner the layout paints";
    std::cerr << "banner shown "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - began)
                     .count()
              << " ms after the append\n";
    j->screenshot("banner");
    keep_picture(j->last_screenshot(), "windows-outside-change-banner.png");
    EXPECT_EQ(j->title(), dirty("out.md"));

    // Autosave on, and one more edit of the note after the change.
    write_settings("autosave = true\n");
    j->type(" more");
    // Another note edited after it: once that one has autosaved, the note's
    // own autosave moment has passed too (autosave runs 700 ms after an
    // edit, over the documents in the order they were opened), and the
    // file still holds the outside writer's text.
    ASSERT_TRUE(go_to("other.md"));
    j->keys({"ctrl+End"});
    j->type("saved");
    EXPECT_EQ(shown(wait_for_text(j->work("other.md"), "other\nsaved", 30s)), "other\\nsaved")
        << "the other note was not autosaved";
    EXPECT_EQ(j->wait_title(titled("other.md")), titled("other.md"));
    EXPECT_EQ(shown(read_file(j->work("out.md"))), shown(outside));

    // Back in the note: its edits unsaved, the banner still there.
    ASSERT_TRUE(go_to("out.md"));
    EXPECT_EQ(j->title(), dirty("out.md"));
    EXPECT_TRUE(banner.layout.shown(*j, r, 10s)) << "the banner went";
    EXPECT_EQ(shown(read_file(j->work("out.md"))), shown(outside));
    j->screenshot("held-back");
}

}  // namespace
}  // namespace tsry::journey
