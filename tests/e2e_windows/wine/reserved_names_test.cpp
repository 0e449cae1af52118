// label: windows_e2e
// links: tsry_shell tsry_journey
// timeout: 300
// Names Windows keeps for devices, or would cut short, typed into the
// Windows program's New note, Rename and New folder dialogs: refused in the
// dialog with the reason, nothing made; a plain name after them makes its
// note.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/journey_layout.h"
#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

std::string titled(const std::string& name) {
    return name + " \u2014 Tessary";
}

std::vector<std::string> work_names(Journey& j) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(j.work()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WindowsReservedNames : public WineJourneyTest {};

TEST_F(WindowsReservedNames, NewNoteRefusesThemAndSaysWhy) {
    write_file(j->app("settings.toml"), "autosave = false\n");
    write_file(j->work("open.md"), "# Open\n");
    ASSERT_TRUE(j->start({windows_path(j->work("open.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("open.md"), 30s), titled("open.md"));
    HeadlessLayout layout;
    layout.resize(1280, 800);
    layout.open_folder(j->work());
    layout.run(CommandKind::CreateFile);
    ASSERT_TRUE(layout.app().modal.overlay) << "the layout shows no dialog";
    // Through the command palette, as a user finds it.
    j->keys({"ctrl+shift+p"});
    j->type("New note in workspace");
    j->settled();
    j->keys({"Return"});
    // The dialog and its message, with the dimmed window around them (the
    // tree's folder row is drawn with another font under wine).
    const Rect window{380, 100, 520, 320};
    ASSERT_TRUE(layout.shown(*j, window, 30s)) << "the New note dialog did not open";

    struct Refused {
        const char* typed;
        const char* why;
    };
    const Refused names[] = {
        {"CON", "Windows keeps the name \"CON\" for a device."},
        {"nul.md", "Windows keeps the name \"nul\" for a device."},
        {"a.", "Windows does not allow a name that ends in a dot or a space."},
        {"what?", "Windows does not allow the character \"?\" in a name."},
    };
    bool first = true;
    for (const Refused& n : names) {
        SCOPED_TRACE(n.typed);
        if (!first) {
            // The field keeps the refused name: it is typed over.
            j->keys({"ctrl+a"});
            layout.app().modal.overlay->select_all = true;
        }
        first = false;
        j->type(std::string(n.typed) + "\n");
        layout.type_in_overlay(n.typed);
        // The program's dialog with its message, as the Linux build paints
        // it given the same message.
        layout.app().modal.overlay->message = n.why;
        layout.frame();
        EXPECT_TRUE(layout.shown(*j, window, 30s)) << "the dialog does not say why";
        EXPECT_EQ(work_names(*j), std::vector<std::string>{"open.md"});
    }
    j->screenshot("refused");
    keep_picture(j->last_screenshot(), "windows-reserved-name.png");

    // A name Windows takes makes its note.
    j->keys({"ctrl+a"});
    j->type("ideas\n");
    EXPECT_TRUE(wait_until([&] { return file_exists(j->work("ideas.md")); }, 30s))
        << "no note was made";
    EXPECT_EQ(work_names(*j), (std::vector<std::string>{"ideas.md", "open.md"}));
}

// Rename and New folder ask the same of the names they are given.
TEST_F(WindowsReservedNames, RenameAndNewFolderRefuseThemToo) {
    write_file(j->app("settings.toml"), "autosave = false\n");
    write_file(j->work("open.md"), "# Open\n");
    ASSERT_TRUE(j->start({windows_path(j->work("open.md"))})) << j->problem();
    ASSERT_EQ(j->wait_title(titled("open.md"), 30s), titled("open.md"));
    HeadlessLayout layout;
    layout.resize(1280, 800);
    layout.open_folder(j->work());
    const auto row =
        layout.region<hit::TreeEntry>([](const hit::TreeEntry& e) { return e.path == "open.md"; });
    ASSERT_TRUE(row) << "the layout lists no note";
    ASSERT_TRUE(layout.shown(*j, *row, 30s)) << "the tree lists other rows than the layout";
    const Rect dialog{380, 100, 520, 320};

    // Rename, for the note chosen in the tree (F2).
    const Spot at = centre(*row);
    j->click(at.x, at.y);
    layout.click(at);
    j->keys({"F2"});
    layout.run(CommandKind::RenameFile);
    ASSERT_TRUE(layout.app().modal.overlay) << "the layout shows no rename dialog";
    ASSERT_TRUE(layout.shown(*j, dialog, 30s)) << "the rename dialog did not open";
    j->keys({"ctrl+a"});
    j->type("PRN.md\n");
    layout.app().modal.overlay->select_all = true;
    layout.type_in_overlay("PRN.md");
    layout.app().modal.overlay->message = "Windows keeps the name \"PRN\" for a device.";
    layout.frame();
    EXPECT_TRUE(layout.shown(*j, dialog, 30s)) << "the rename dialog does not say why";
    EXPECT_EQ(work_names(*j), std::vector<std::string>{"open.md"});
    j->keys({"Escape"});
    layout.key("Escape");

    // New folder, from the palette.
    j->keys({"ctrl+shift+p"});
    j->type("New folder in workspace");
    j->settled();
    j->keys({"Return"});
    layout.run(CommandKind::CreateFolder);
    ASSERT_TRUE(layout.shown(*j, dialog, 30s)) << "the New folder dialog did not open";
    j->type("LPT1\n");
    layout.type_in_overlay("LPT1");
    layout.app().modal.overlay->message = "Windows keeps the name \"LPT1\" for a device.";
    layout.frame();
    EXPECT_TRUE(layout.shown(*j, dialog, 30s)) << "the New folder dialog does not say why";
    EXPECT_EQ(work_names(*j), std::vector<std::string>{"open.md"});
}

}  // namespace
}  // namespace tsry::journey
