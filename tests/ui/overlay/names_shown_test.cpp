// label: overlay_lists
// File names that are not plain text, wherever the shell shows a name: the
// tree, the go-to-file and workspace-search rows, the tab, the title, the
// status line and the rename dialog. Each hostile workspace is painted
// beside a twin whose file is named with the text the name is to be shown
// as: every frame must be the same to the pixel, every shown string valid
// UTF-8, and the name must really be drawn where it is shown. The file must
// still work: it opens from go to file and from a search hit, the outline
// lists its heading, it renames, and its namesake goes to the Trash.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "base/name_text.h"
#include "base/utf8.h"
#include "support/entry.h"
#include "support/shell_harness.h"
#include "support/temp_folder.h"
#include "support/trash_home.h"
#include "ui/commands/commands.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/overlay/dialogs.h"
#include "ui/overlay/overlay_accept.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/paint/frame.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

struct Name {
    const char* what;
    std::string bytes;
};

const std::vector<Name>& hostile_names() {
    static const std::vector<Name> names = {
        {"invalid byte", "bad\xff.md"},
        {"cut two-byte sequence", "cut\xc3.md"},
        {"cut three-byte sequence", "cut\xe2\x82.md"},
        {"cut four-byte sequence", "cut\xf0\x9f\x98.md"},
        {"overlong slash", "over\xc0\xaf.md"},
        {"U+FFFE", "non\xef\xbf\xbe.md"},
        {"right-to-left override", "rlo\u202edm.txt.md"},
        {"newline", "two\nlines.md"},
        {"leading dash", "-n.md"},
        {"250 characters", std::string(247, 'w') + ".md"},
    };
    return names;
}

bool valid(const std::string& s) {
    return check_utf8(s).state == Utf8State::Complete;
}

// One workspace "ws" holding the note `name` (with a heading and a word to
// search for) and, in a folder the scan skips, a note of the same name that
// is not UTF-8 (its load error names it in the status line).
struct NamedWorkspace {
    explicit NamedWorkspace(const std::string& file) : name(file) {
        dir.make_folder("ws/.raw");
        dir.write("ws/" + name, "# Heading\n\nthe needle is here\n");
        dir.write("ws/.raw/" + name, "not \xff UTF-8\n");
        h.open_window();
        EXPECT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                                   dir.at("ws")));
        h.settle();
    }

    TempFolder dir;
    std::string name;
    ShellHarness h;

    void frame() { redraw(h.app, h.loop); }
    const std::vector<uint32_t>& pixels() const { return h.loop.presenter->pixels; }
    uint32_t width() const { return h.loop.presenter->current.width; }
    uint32_t height() const { return h.loop.presenter->current.height; }

    // Runs the held tasks and delivers their messages until every load ended.
    void settle_loads() {
        for (int i = 0; i < 5000; ++i) {
            h.settle();
            const bool loading =
                std::any_of(h.app.tabs.documents.begin(), h.app.tabs.documents.end(),
                            [](const auto& e) { return is_loading(e.second); });
            if (!loading) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "a load did not end";
    }

    template <class A>
    std::optional<Rect> region(const std::function<bool(const A&)>& test) const {
        for (const HitRegion& r : h.app.frame.hit_regions)
            if (const A* a = std::get_if<A>(&r.action); a && test(*a)) return r.rect;
        return std::nullopt;
    }
    // The row of the open overlay whose action reaches this workspace's file.
    std::optional<Rect> overlay_row() const {
        const auto& items = h.app.modal.overlay->items;
        for (size_t i = 0; i < items.size(); ++i) {
            const OverlayAction& a = items[i].action;
            const bool ours = (std::holds_alternative<act::OpenFile>(a) &&
                               std::get<act::OpenFile>(a).path == name) ||
                              (std::holds_alternative<act::SearchHit>(a) &&
                               std::get<act::SearchHit>(a).path == name);
            if (ours)
                return region<hit::OverlayItem>(
                    [&](const hit::OverlayItem& item) { return item.row == i; });
        }
        return std::nullopt;
    }
};

// Waits, delivering messages, until the condition holds (threads of the
// loader and the Markdown worker post on their own).
template <class Pred>
bool wait_for(NamedWorkspace& w, Pred done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
        w.h.settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Pixels in the rectangle that differ from its most common colour: the
// ink of what is drawn there over its background.
int ink(const NamedWorkspace& w, Rect r) {
    std::map<uint32_t, int> colours;
    std::vector<uint32_t> seen;
    for (uint32_t y = r.y; y < r.y + r.h && y < w.height(); ++y)
        for (uint32_t x = r.x; x < r.x + r.w && x < w.width(); ++x) {
            const uint32_t p = w.pixels()[size_t{y} * w.width() + x];
            ++colours[p];
            seen.push_back(p);
        }
    if (colours.empty()) return 0;
    const auto most =
        std::max_element(colours.begin(), colours.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return static_cast<int>(seen.size()) - most->second;
}

// Where a place is in a workspace's last frame.
using Where = std::function<std::optional<Rect>(const NamedWorkspace&)>;

// Both workspaces painted; the frames must match, and the place must show ink.
void same_frame(NamedWorkspace& hostile, NamedWorkspace& twin, const char* what, const char* place,
                const Where& where) {
    hostile.frame();
    twin.frame();
    ASSERT_EQ(hostile.pixels().size(), twin.pixels().size());
    EXPECT_TRUE(hostile.pixels() == twin.pixels()) << what << ": the " << place << " differs";
    const std::optional<Rect> at = where(twin);
    ASSERT_TRUE(at) << what << ": no " << place << " in the frame";
    // A few letters of a name leave well over a hundred pixels of ink.
    EXPECT_GT(ink(twin, *at), 100) << what << ": nothing drawn in the " << place;
}

TEST(NamesShown, EveryPlaceShowsTheNameAsText) {
    for (const Name& n : hostile_names()) {
        const std::string shown = name_text(n.bytes);
        ASSERT_TRUE(valid(shown));
        NamedWorkspace hostile(n.bytes);
        NamedWorkspace twin(shown);

        // The tree.
        same_frame(hostile, twin, n.what, "tree row", [](const NamedWorkspace& w) {
            return w.region<hit::TreeEntry>(
                [&](const hit::TreeEntry& e) { return e.path == w.name; });
        });

        // Go to file.
        for (NamedWorkspace* w : {&hostile, &twin}) {
            run_command(w->h.app, CommandKind::QuickOpen, 0);
            w->h.settle();
        }
        {
            const auto& items = hostile.h.app.modal.overlay->items;
            auto it = std::find_if(items.begin(), items.end(), [&](const OverlayEntry& e) {
                return e.action == OverlayAction(act::OpenFile{n.bytes, 0});
            });
            ASSERT_NE(it, items.end()) << n.what << ": go to file does not list the file";
            EXPECT_EQ(it->label, shown) << n.what;
            EXPECT_EQ(it->detail, shown) << n.what;
        }
        same_frame(hostile, twin, n.what, "go-to-file row", &NamedWorkspace::overlay_row);

        // Search the workspace.
        for (NamedWorkspace* w : {&hostile, &twin}) {
            run_command(w->h.app, CommandKind::FolderSearch, 0);
            w->h.app.modal.overlay->query = "needle";
            refresh_overlay(enter(w->h.app).shell());
            w->h.settle();
        }
        {
            const auto& items = hostile.h.app.modal.overlay->items;
            ASSERT_EQ(items.size(), 1u) << n.what;
            EXPECT_EQ(items[0].detail, shown + ":3") << n.what;
            EXPECT_TRUE(valid(items[0].label)) << n.what;
        }
        same_frame(hostile, twin, n.what, "search row", &NamedWorkspace::overlay_row);

        // The tab and the title, once the search hit opened the note.
        for (NamedWorkspace* w : {&hostile, &twin}) {
            overlay_accept(enter(w->h.app).shell());
            w->settle_loads();
            // Painted once styled, in both.
            ASSERT_TRUE(wait_for(
                *w, [&] { return !active_document(w->h.app.tabs)->markdown.headings.empty(); }));
        }
        const Document* d = active_document(hostile.h.app.tabs);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->path, n.bytes) << n.what;
        EXPECT_EQ(d->buffer.text.to_string(), "# Heading\n\nthe needle is here\n") << n.what;
        EXPECT_EQ(tab_title(*d), shown) << n.what;
        const auto& titles = hostile.h.loop.window->titles;
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles.back(), shown + " \u2014 Tessary") << n.what;
        same_frame(hostile, twin, n.what, "tab", [](const NamedWorkspace& w) {
            return w.region<hit::SelectTab>([](const hit::SelectTab&) { return true; });
        });

        // The status line: the load error of the note that is not UTF-8.
        for (NamedWorkspace* w : {&hostile, &twin}) {
            EXPECT_TRUE(open_document(w->h.app.tabs, w->h.app.workspace, w->h.app.services,
                                      enter(w->h.app).fx(), ".raw/" + w->name, 0));
            w->settle_loads();
        }
        EXPECT_EQ(hostile.h.app.status, "Cannot load " + shown + ": This file is not UTF-8")
            << n.what;
        same_frame(hostile, twin, n.what, "status line", [](const NamedWorkspace& w) {
            return std::optional<Rect>(Rect{0, int32_t(w.height()) - 28, w.width() / 2, 28});
        });

        // The rename dialog for the tree's entry.
        for (NamedWorkspace* w : {&hostile, &twin}) {
            w->h.app.workspace.selected_entry = w->name;
            run_command(w->h.app, CommandKind::RenameFile, 0);
        }
        ASSERT_TRUE(hostile.h.app.modal.overlay);
        EXPECT_EQ(hostile.h.app.modal.overlay->query, shown) << n.what;
        same_frame(hostile, twin, n.what, "rename field", [](const NamedWorkspace& w) {
            return w.region<chrome::TextField>([](const chrome::TextField&) { return true; });
        });
    }
}

// The new-note dialog starts in the selected folder, shown as text; what is
// typed after that text lands in the folder itself, whatever its name.
TEST(NamesShown, ANewNoteGoesIntoTheSelectedFolder) {
    for (const Name& n : hostile_names()) {
        TempFolder dir;
        dir.make_folder("ws/" + n.bytes);
        ShellHarness h;
        h.open_window();
        ASSERT_TRUE(open_workspace(h.app.workspace, h.app.modal, h.app.services, enter(h.app).fx(),
                                   dir.at("ws")));
        h.settle();
        h.app.workspace.selected_entry = n.bytes;
        run_command(h.app, CommandKind::CreateFile, 0);
        ASSERT_TRUE(h.app.modal.overlay && is_kind<ov::NewNote>(h.app.modal.overlay->kind))
            << n.what;
        const std::string shown = h.app.modal.overlay->query;
        EXPECT_EQ(shown, name_text(n.bytes) + "/") << n.what;
        check_entry_name(enter(h.app).shell(), h.app.modal.overlay->kind, shown + "idea");
        h.settle();
        EXPECT_TRUE(dir.exists("ws/" + n.bytes + "/idea.md")) << n.what << ": " << h.app.status;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.at("ws")),
                                std::filesystem::directory_iterator()),
                  1)
            << n.what << ": no second folder was made";
    }
}

TEST(NamesShown, GoToFileOutlineRenameAndDeleteWorkOnSuchAFile) {
    const TempFolder& home = test_home();
    for (const Name& n : hostile_names()) {
        NamedWorkspace w(n.bytes);
        App& app = w.h.app;

        // Go to file opens it; the outline lists its heading.
        run_command(app, CommandKind::QuickOpen, 0);
        w.h.settle();
        const auto& items = app.modal.overlay->items;
        auto row = std::find_if(items.begin(), items.end(), [&](const OverlayEntry& e) {
            return e.action == OverlayAction(act::OpenFile{n.bytes, 0});
        });
        ASSERT_NE(row, items.end()) << n.what;
        app.modal.overlay->selected = static_cast<uint64_t>(row - items.begin());
        overlay_accept(enter(app).shell());
        w.settle_loads();
        Document* d = active_document(app.tabs);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->path, n.bytes) << n.what;
        EXPECT_TRUE(
            wait_for(w, [&] { return !active_document(app.tabs)->markdown.headings.empty(); }))
            << n.what << ": the outline lists no heading";

        // Renamed by the dialog: the tab follows to the new name.
        app.workspace.selected_entry = n.bytes;
        run_command(app, CommandKind::RenameFile, 0);
        check_entry_name(enter(app).shell(), app.modal.overlay->kind, "renamed.md");
        w.h.settle();
        EXPECT_FALSE(w.dir.exists("ws/" + n.bytes)) << n.what;
        EXPECT_EQ(w.dir.read("ws/renamed.md"), "# Heading\n\nthe needle is here\n") << n.what;
        EXPECT_EQ(active_document(app.tabs)->path, "renamed.md") << n.what;

        // Deleted: the other note of that name goes to the Trash.
        const std::string other = ".raw/" + n.bytes;
        app.workspace.selected_entry = other;
        run_command(app, CommandKind::DeleteFile, 0);
        ASSERT_TRUE(app.modal.overlay && is_kind<ov::DeleteEntry>(app.modal.overlay->kind))
            << n.what << ": " << app.status;
        dialog_button(enter(app).shell(), DialogAction::Enter);
        w.h.settle();
        EXPECT_FALSE(w.dir.exists("ws/" + other)) << n.what << ": " << app.status;
        std::vector<std::string> trashed;
        for (const auto& e : std::filesystem::directory_iterator(home.at("data/Trash/files")))
            trashed.push_back(home.read("data/Trash/files/" + e.path().filename().string()));
        EXPECT_EQ(trashed, std::vector<std::string>{"not \xff UTF-8\n"}) << n.what;
        std::filesystem::remove_all(home.at("data/Trash"));
    }
}

}  // namespace
}  // namespace tsry
