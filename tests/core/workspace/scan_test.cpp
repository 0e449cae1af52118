// label: workspace
// The workspace scan over a real folder, and over a storage that refuses to
// list some folders.
#include "core/workspace/scan.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/storage/folder_storage.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

struct Folder : TempFolder {
    void file(const std::string& relative) const {
        std::filesystem::path p = std::filesystem::path(path) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "# note\n";
    }
    void folder(const std::string& relative) const { make_folder(relative); }
};

// FolderStorage whose list_dir fails for the named folders.
class RefusingStorage final : public StorageBackend {
  public:
    RefusingStorage(std::string root, std::set<std::string> refused)
        : inner_(std::move(root)), refused_(std::move(refused)) {}

    Result<std::vector<FolderEntry>> list_dir(std::string_view relative) const override {
        if (refused_.count(std::string(relative)))
            return Err{IoError::make(IoErrorKind::PermissionDenied, "Access is denied.")};
        return inner_.list_dir(relative);
    }
    void load(std::string_view r, LoadCallback cb) const override { inner_.load(r, std::move(cb)); }
    Status<> write_atomically(std::string_view r, const Rope& t) const override {
        return inner_.write_atomically(r, t);
    }
    Result<WatchHandle> watch(WatchCallback cb) const override {
        return inner_.watch(std::move(cb));
    }
    Status<> rename(std::string_view a, std::string_view b) const override {
        return inner_.rename(a, b);
    }
    Status<> delete_path(std::string_view r) const override { return inner_.delete_path(r); }
    Status<> create(std::string_view r, bool f) const override { return inner_.create(r, f); }
    Result<SaveCheck> save_if_unchanged(std::string_view r, const Rope& n,
                                        const Rope& e) const override {
        return inner_.save_if_unchanged(r, n, e);
    }

  private:
    FolderStorage inner_;
    std::set<std::string> refused_;
};

TEST(ScanWorkspace, MarkdownFilesInPathOrderSkippingToolFolders) {
    Folder dir;
    for (const char* f :
         {"b.md", "a.md", "A.MD", "notes.txt", "a/z.markdown", "a/deep/er/x.mkd", ".hidden.md",
          ".git/config.md", "sub/.obsidian/w.md", "target/t.md", "node_modules/pkg/readme.md",
          "Target/kept.md", "node_modules2/k.md", "x.md.bak", "docs/README.mdown"})
        dir.file(f);
    dir.folder("empty");
    dir.folder("folder.md");  // a folder is never a note, whatever its name
    std::filesystem::create_symlink(std::filesystem::path(dir.path) / "a",
                                    std::filesystem::path(dir.path) / "link");
    std::filesystem::create_symlink(std::filesystem::path(dir.path) / "b.md",
                                    std::filesystem::path(dir.path) / "link.md");

    FolderStorage storage(dir.path);
    const std::vector<std::string> want = {
        ".hidden.md",
        "A.MD",
        "Target/kept.md",
        "a/deep/er/x.mkd",
        "a/z.markdown",
        "a.md",
        "b.md",
        "docs/README.mdown",
        "link.md",  // a link is listed as a file; its target is not entered
        "node_modules2/k.md",
    };
    EXPECT_EQ(scan_workspace(storage), want);
}

TEST(ScanWorkspace, FoldersThatCannotBeListedAreSkipped) {
    Folder dir;
    for (const char* f : {"top.md", "locked/hidden.md", "locked/inner/deeper.md", "open/seen.md"})
        dir.file(f);
    RefusingStorage storage(dir.path, {"locked"});
    EXPECT_EQ(scan_workspace(storage), (std::vector<std::string>{"open/seen.md", "top.md"}));

    RefusingStorage no_root(dir.path, {"."});
    EXPECT_TRUE(scan_workspace(no_root).empty());
}

TEST(ScanWorkspace, MissingRootGivesNothing) {
    FolderStorage storage("/nonexistent/tsry-scan-root");
    EXPECT_TRUE(scan_workspace(storage).empty());
}

}  // namespace
}  // namespace tsry
