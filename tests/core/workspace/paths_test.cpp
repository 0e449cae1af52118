// label: workspace
// The Markdown file-name test, path order and the folder-tree entry order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/workspace/markdown_path.h"
#include "core/workspace/path_order.h"

namespace tsry {
namespace {

TEST(IsMarkdownPath, ExtensionMatrix) {
    struct Case {
        const char* path;
        bool markdown;
    };
    const Case cases[] = {
        {"notes.MD", true},
        {"a.mkd", true},
        {"b.MDOWN", true},
        {"c.markdown", true},
        {"d.MarkDown", true},
        {"folder/sub/e.md", true},
        {"folder\\sub\\e.md", true},
        {"a.md/", true},  // a trailing separator still names a.md
        {"a.md/.", true},
        {"archive.tar.md", true},
        {".md", false},  // a leading dot starts the name, not an extension
        {"readme.md.bak", false},
        {"notes.txt", false},
        {"notes.", false},
        {"notes", false},
        {"md", false},
        {"", false},
        {"/", false},
        {"a.md/..", false},
        {".", false},
        {"a.md.x/", false},
        {"a.mdx", false},
        {"a.m", false},
        {"a.ｍd", false},  // a full-width letter is no ASCII letter
        {"notes.markdownmarkdown", false},
        {".hidden.md", true},
    };
    for (const Case& c : cases) EXPECT_EQ(is_markdown_path(c.path), c.markdown) << c.path;
}

TEST(ComparePaths, ComponentByComponentByBytes) {
    // Each row is strictly ascending in path order.
    const std::vector<std::vector<std::string>> orders = {
        {"A.md", "B.md", "a.md", "b.md"},            // upper-case initials first
        {"a/z.md", "a/zz/y.md", "a.md"},             // inside folder a before sibling a.md
        {"a", "a/b", "a.b", "ab"},                   // a prefix path first
        {"x/a b.md", "x/a-b.md", "x/a.md"},          // space < '-' < '.'
        {"z.md", "\xc3\xa9.md", "\xe6\x97\xa5.md"},  // bytes: ASCII before é before 日
    };
    for (const auto& order : orders) {
        for (size_t i = 0; i < order.size(); ++i) {
            for (size_t j = 0; j < order.size(); ++j) {
                int c = compare_paths(order[i], order[j]);
                EXPECT_EQ(c < 0, i < j) << order[i] << " vs " << order[j];
                EXPECT_EQ(c == 0, i == j) << order[i] << " vs " << order[j];
            }
        }
    }
    EXPECT_EQ(compare_paths("a//b/", "a/b"), 0);
    EXPECT_EQ(compare_paths("a\\b", "a/b"), 0);
}

TEST(CompareTreeEntries, FoldersFirstThenPathOrder) {
    std::vector<FolderEntry> entries = {
        {"n/b.md", false}, {"n/Zeta", true},  {"n/a.md", false},
        {"n/a", true},     {"n/B.md", false}, {"n/alpha", true},
    };
    std::sort(entries.begin(), entries.end(), compare_tree_entries);
    const std::vector<FolderEntry> want = {
        {"n/Zeta", true},  {"n/a", true},     {"n/alpha", true},
        {"n/B.md", false}, {"n/a.md", false}, {"n/b.md", false},
    };
    EXPECT_EQ(entries, want);
    // Irreflexive, as std::sort needs.
    for (const FolderEntry& e : want) EXPECT_FALSE(compare_tree_entries(e, e)) << e.path;
}

}  // namespace
}  // namespace tsry
