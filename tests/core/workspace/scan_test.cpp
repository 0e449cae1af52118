// label: workspace
// The workspace scan over a real folder, and over a storage that refuses to
// list some folders.
#include "core/workspace/scan.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "core/storage/folder_storage.h"
#include "support/storage_double.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

struct Folder : TempFolder {
    void file(const std::string& relative) const {
        std::filesystem::path p = plain_at(relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "# note\n";
    }
    void folder(const std::string& relative) const { make_folder(relative); }
};

// The folder's storage, refusing to list one folder.
StorageDouble refusing_storage(const std::string& root, const std::string& refused) {
    StorageDouble storage(std::make_shared<FolderStorage>(root));
    storage.fail_at(StorageOp::ListDir, refused,
                    IoError::make(IoErrorKind::PermissionDenied, "Access is denied."));
    return storage;
}

TEST(ScanWorkspace, MarkdownFilesInPathOrderSkippingToolFolders) {
    Folder dir;
    for (const char* f :
         {"b.md", "a.md", "notes.txt", "a/z.markdown", "a/deep/er/x.mkd", ".hidden.md",
          ".git/config.md", "sub/.obsidian/w.md", "target/t.md", "node_modules/pkg/readme.md",
          "node_modules2/k.md", "x.md.bak", "docs/README.mdown"})
        dir.file(f);
#if defined(__linux__)
    // Names that differ from others by case alone: one name on Windows.
    dir.file("A.MD");
    dir.file("Target/kept.md");
#endif
    dir.folder("empty");
    dir.folder("folder.md");  // a folder is never a note, whatever its name
#if defined(__linux__)
    // Links, which the Windows tests cannot make (wine has none of its own).
    dir.link(dir.at("a"), "link");
    dir.link(dir.at("b.md"), "link.md");
#endif

    FolderStorage storage(dir.path);
    const std::vector<std::string> want = {
        ".hidden.md",
#if defined(__linux__)
        "A.MD",
        "Target/kept.md",
#endif
        "a/deep/er/x.mkd",
        "a/z.markdown",
        "a.md",
        "b.md",
        "docs/README.mdown",
#if defined(__linux__)
        "link.md",  // a link is listed as a file; its target is not entered
#endif
        "node_modules2/k.md",
    };
    EXPECT_EQ(scan_workspace(storage), want);
}

TEST(ScanWorkspace, FoldersThatCannotBeListedAreSkipped) {
    Folder dir;
    for (const char* f : {"top.md", "locked/hidden.md", "locked/inner/deeper.md", "open/seen.md"})
        dir.file(f);
    StorageDouble storage = refusing_storage(dir.path, "locked");
    EXPECT_EQ(scan_workspace(storage), (std::vector<std::string>{"open/seen.md", "top.md"}));

    StorageDouble no_root = refusing_storage(dir.path, ".");
    EXPECT_TRUE(scan_workspace(no_root).empty());
}

TEST(ScanWorkspace, MissingRootGivesNothing) {
    FolderStorage storage("/nonexistent/tsry-scan-root");
    EXPECT_TRUE(scan_workspace(storage).empty());
}

}  // namespace
}  // namespace tsry
