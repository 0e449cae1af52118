// label: storage
// links: tsry_workspace
// A workspace whose root lies past 260 and past 1,000 characters, with
// names outside ASCII on the way: a note is created, written, renamed,
// changed by another program and read again, listed, scanned, found by its
// path and by its text, and a folder swapped for a link to outside is
// refused there as anywhere. On Windows every call goes through the
// extended-length form; under wine the final path of a handle that long is
// refused by the call that usually names it (ERROR_MORE_DATA) and found
// another way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/storage/folder_storage.h"
#include "core/storage/root_folder.h"
#include "core/storage/workspace_path.h"
#include "core/workspace/file_search.h"
#include "core/workspace/fuzzy.h"
#include "core/workspace/scan.h"
#include "platform/files/files.h"
#include "support/long_tree.h"
#include "support/temp_folder.h"
#include "support/watch_reports.h"

#if defined(_WIN32)
#include "support/windows_link.h"
#endif

namespace tsry {
namespace {

// The length Windows counts a path in (UTF-16 units), without the "\\?\"
// prefix a user never writes.
size_t shown_length(std::string_view path) {
    if (path.rfind("\\\\?\\", 0) == 0) path.remove_prefix(4);
    size_t units = 0;
    for (unsigned char c : path) {
        if ((c & 0xC0) != 0x80) ++units;  // a character begins
        if (c >= 0xF0) ++units;           // beyond the BMP: a surrogate pair
    }
    return units;
}

// A folder of its own with a chain of folders in it, made through the
// storage itself one name at a time, until the deepest is at least `length`
// characters long: that deepest folder is the workspace.
struct DeepWorkspace {
    TempFolder base;
    std::string root;  // canonical, as the storage has it

    explicit DeepWorkspace(size_t length) {
        FolderStorage outer(base.path);
        std::string chain;
        for (int level = 0; shown_length(join_path(base.path, chain)) < length; ++level) {
            if (!chain.empty()) chain += "/";
            chain += "Café ñotes 日本語 🙂 dossier " + std::to_string(level);
            auto made = outer.create(chain, NewItem::Folder);
            if (!made) {
                ADD_FAILURE() << "folder at " << shown_length(join_path(base.path, chain))
                              << " characters: " << made.error().display();
                return;
            }
        }
        auto canonical = canonical_path(join_path(base.path, chain));
        if (!canonical) {
            ADD_FAILURE() << canonical.error().display();
            return;
        }
        root = *canonical;
    }
    ~DeepWorkspace() { testing::remove_long_tree(base.path); }
    DeepWorkspace(const DeepWorkspace&) = delete;
    DeepWorkspace& operator=(const DeepWorkspace&) = delete;
};

// A link to a folder, removed itself before the folders around it.
struct FolderLink {
    std::string at;
    FolderLink(const std::string& target, std::string where) : at(std::move(where)) {
#if defined(_WIN32)
        made = testing::make_link(target, at, true);
#else
        std::error_code ec;
        std::filesystem::create_symlink(target, at, ec);
        made = !ec;
#endif
    }
    ~FolderLink() {
#if defined(_WIN32)
        if (made) testing::remove_link(at, true);
#else
        std::error_code ec;
        std::filesystem::remove(at, ec);
#endif
    }
    FolderLink(const FolderLink&) = delete;
    FolderLink& operator=(const FolderLink&) = delete;
    bool made = false;
};

// What another program's save does: a new file beside the target, then
// moved over it.
void written_by_another_program(const std::string& folder, const std::string& name,
                                std::string_view text) {
    auto dir = open_folder(folder);
    ASSERT_TRUE(dir.ok()) << dir.error().display();
    {
        auto file = create_new_file_at(*dir, "other-program.part");
        ASSERT_TRUE(file.ok()) << file.error().display();
        ASSERT_TRUE(write_all(*file, text).ok());
    }
    auto moved = rename_replacing_at(*dir, "other-program.part", *dir, name);
    ASSERT_TRUE(moved.ok()) << moved.error().display();
}

class LongPaths : public ::testing::TestWithParam<size_t> {};

INSTANTIATE_TEST_SUITE_P(Lengths, LongPaths, ::testing::Values(size_t{300}, size_t{1200}),
                         [](const auto& p) { return std::to_string(p.param); });

TEST_P(LongPaths, ANoteIsCreatedSavedRenamedAndReadAgain) {
    DeepWorkspace w(GetParam());
    ASSERT_FALSE(w.root.empty());
    ASSERT_GE(shown_length(w.root), GetParam());
    FolderStorage storage(w.root);

    ASSERT_TRUE(storage.create("Crème brûlée.md", NewItem::File).ok());
    auto first =
        storage.save_document("Crème brûlée.md", Rope::from_text("# Crème\n"), Rope::from_text(""));
    ASSERT_TRUE(first.ok()) << first.error().display();
    EXPECT_FALSE(first->disk_differs);

    const std::string longer = "Crème brûlée — 日本語のノート 🙂.md";
    auto renamed = storage.rename("Crème brûlée.md", longer);
    ASSERT_TRUE(renamed.ok()) << renamed.error().display();
    auto listed = storage.list_dir(".");
    ASSERT_TRUE(listed.ok()) << listed.error().display();
    EXPECT_EQ(*listed, (std::vector<FolderEntry>{{longer, false}}));

    auto second = storage.save_document(longer, Rope::from_text("# Crème\n\ntyped\n"),
                                        Rope::from_text("# Crème\n"));
    ASSERT_TRUE(second.ok()) << second.error().display();
    EXPECT_FALSE(second->disk_differs);
    auto read = load_blocking(storage, longer);
    ASSERT_TRUE(read.ok()) << read.error().display();
    EXPECT_EQ(read->to_string(), "# Crème\n\ntyped\n");
    EXPECT_EQ(w.base.temp_files(), 0);
}

TEST_P(LongPaths, AnOutsideChangeIsSeenAndReadAgain) {
    DeepWorkspace w(GetParam());
    ASSERT_FALSE(w.root.empty());
    FolderStorage storage(w.root);
    const std::string name = "日本語.md";
    ASSERT_TRUE(storage.write_atomically(name, Rope::from_text("mine\n")).ok());

    WatchReports seen;
    auto handle = storage.watch(seen.callback());
    ASSERT_TRUE(handle.ok()) << handle.error().display();
    written_by_another_program(w.root, name, "theirs\n");
    EXPECT_TRUE(seen.wait_for(name));

    // A save from the text last read is refused and hands back the disk's.
    auto refused =
        storage.save_document(name, Rope::from_text("mine, edited\n"), Rope::from_text("mine\n"));
    ASSERT_TRUE(refused.ok()) << refused.error().display();
    ASSERT_TRUE(refused->disk_differs);
    EXPECT_EQ(refused->disk_differs->to_string(), "theirs\n");
    auto reloaded = load_blocking(storage, name);
    ASSERT_TRUE(reloaded.ok()) << reloaded.error().display();
    EXPECT_EQ(reloaded->to_string(), "theirs\n");
}

TEST_P(LongPaths, NotesAreScannedAndFoundByPathAndByText) {
    DeepWorkspace w(GetParam());
    ASSERT_FALSE(w.root.empty());
    FolderStorage storage(w.root);
    ASSERT_TRUE(storage.create("Année 2026", NewItem::Folder).ok());
    ASSERT_TRUE(storage.create("Année 2026/Été", NewItem::Folder).ok());
    ASSERT_TRUE(storage
                    .write_atomically("Année 2026/Été/emoji 🙂.md",
                                      Rope::from_text("une crème brûlée\n"))
                    .ok());
    ASSERT_TRUE(storage.write_atomically("top.md", Rope::from_text("nothing here\n")).ok());

    const std::vector<std::string> files = scan_workspace(storage);
    EXPECT_EQ(files, (std::vector<std::string>{"Année 2026/Été/emoji 🙂.md", "top.md"}));
    EXPECT_TRUE(fuzzy_score("été/emoji", files.front()).has_value());

    auto found = search_files(storage, files, "brûlée", true, 500, {});
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].path, "Année 2026/Été/emoji 🙂.md");
    ASSERT_EQ((*found)[0].matches.size(), 1u);
    EXPECT_EQ((*found)[0].matches[0].start, 10u);
}

// A link in the workspace's place, made after the place was checked: the
// open beneath the root refuses it, as at any length.
TEST_P(LongPaths, AFolderSwappedForALinkToOutsideIsRefused) {
    DeepWorkspace w(GetParam());
    ASSERT_FALSE(w.root.empty());
    TempFolder outside;
    FolderStorage storage(w.root);
    ASSERT_TRUE(storage.create("sub", NewItem::Folder).ok());
    ASSERT_TRUE(storage.write_atomically("sub/note.md", Rope::from_text("inside\n")).ok());
    outside.write("note.md", "outside\n");

    auto place = place_workspace_path(w.root, "sub/note.md");
    ASSERT_TRUE(place.ok()) << place.error().display();
    auto root = open_folder(w.root);
    ASSERT_TRUE(root.ok());
    ASSERT_TRUE(rename_no_replace_at(*root, "sub", *root, "sub-real").ok());
    const FolderLink link(outside.path, join_path(w.root, "sub"));
    ASSERT_TRUE(link.made);

    auto opened = open_place(*place, BeneathOpen::ReadFile);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().display(), "Path leaves the workspace");
    auto folder = open_place_folder(*place, FolderAccess::Items);
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().display(), "Path leaves the workspace");
    auto read = load_blocking(storage, "sub/note.md");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().display(), "Path leaves the workspace");
    auto written = storage.write_atomically("sub/note.md", Rope::from_text("leaked\n"));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().display(), "Path leaves the workspace");
    EXPECT_EQ(outside.read("note.md"), "outside\n");
    EXPECT_EQ(outside.temp_files(), 0);
}

}  // namespace
}  // namespace tsry
