// label: workspace
// links: tsry_storage
// search_files over a real folder: file order, the cap across files, files
// that cannot be loaded, and cancellation.
#include "core/workspace/file_search.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "core/storage/folder_storage.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

using Folder = TempFolder;

// path -> starts of its matches
using Hits = std::vector<std::pair<std::string, std::vector<uint64_t>>>;

Hits hits_of(const std::vector<FileMatches>& files) {
    Hits out;
    for (const FileMatches& f : files) {
        std::vector<uint64_t> starts;
        for (const TextMatch& m : f.matches) starts.push_back(m.start);
        out.emplace_back(f.path, starts);
    }
    return out;
}

class SearchFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // More files than loads in flight, with matches in every fifth one.
        for (int i = 0; i < 20; ++i) {
            std::string name = "n" + std::to_string(100 + i) + ".md";
            paths.push_back(name);
            dir.write(name, i % 5 == 0 ? "x Key key\nKEY" : "nothing here");
        }
        dir.write("bad.md", "caf\xe9 key");  // not UTF-8: cannot be loaded
        paths.insert(paths.begin() + 1, "bad.md");
        paths.insert(paths.begin() + 2, "missing.md");
    }
    Folder dir;
    std::vector<std::string> paths;
};

TEST_F(SearchFiles, FileOrderAndTheCapAcrossFiles) {
    FolderStorage storage(dir.path);
    struct Case {
        bool case_sensitive;
        size_t max;
        Hits want;
    };
    const Case cases[] = {
        {false,
         500,
         {{"n100.md", {2, 6, 10}},
          {"n105.md", {2, 6, 10}},
          {"n110.md", {2, 6, 10}},
          {"n115.md", {2, 6, 10}}}},
        {true, 500, {{"n100.md", {6}}, {"n105.md", {6}}, {"n110.md", {6}}, {"n115.md", {6}}}},
        {false, 7, {{"n100.md", {2, 6, 10}}, {"n105.md", {2, 6, 10}}, {"n110.md", {2}}}},
        {false, 1, {{"n100.md", {2}}}},
        {false, 0, {}},
    };
    for (const Case& c : cases) {
        auto got = search_files(storage, paths, "key", c.case_sensitive, c.max, {});
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(hits_of(*got), c.want) << c.case_sensitive << " max " << c.max;
    }
    auto none = search_files(storage, paths, "", false, 500, {});
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST_F(SearchFiles, CancellationGivesNothing) {
    FolderStorage storage(dir.path);
    int asked = 0;
    auto got = search_files(storage, paths, "key", false, 500, [&] { return ++asked > 0; });
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(asked, 1);  // asked as it starts, and stopped at once
}

}  // namespace
}  // namespace tsry
