// label: workspace
// links: tsry_storage
// search_folder reads the files itself, piece by piece; its results must be
// exactly those of loading each file through the storage and searching the
// text. Compared over files that put matches, previews, line breaks and bad
// UTF-8 on the edges of the pieces, links in and out of the root, and caps;
// a stopped search ends between two pieces of a file.
#include "core/workspace/folder_search.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/storage/folder_storage.h"
#include "support/storage_double.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

constexpr size_t P = kFolderSearchPiece;

std::string filler(size_t bytes, char c = 'x') {
    std::string s;
    while (s.size() < bytes) s += (s.size() % 61 == 60) ? '\n' : c;
    return s.substr(0, bytes);
}

struct Tree {
    TempFolder dir;
    std::vector<std::string> paths;
    void add(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        paths.push_back(name);
    }
};

// The reference: each file loaded through the storage's loader.
std::vector<FileMatches> loaded(const std::string& root, const std::vector<std::string>& paths,
                                std::string_view query, bool case_sensitive, size_t max) {
    StorageDouble through(std::make_shared<FolderStorage>(root));
    return *search_files(through, paths, query, case_sensitive, max, {});
}

void expect_same(const std::vector<FileMatches>& got, const std::vector<FileMatches>& want,
                 const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].path, want[i].path) << what;
        ASSERT_EQ(got[i].matches.size(), want[i].matches.size()) << what << " " << got[i].path;
        for (size_t k = 0; k < got[i].matches.size(); ++k)
            EXPECT_EQ(got[i].matches[k], want[i].matches[k])
                << what << " " << got[i].path << " #" << k;
    }
}

TEST(SearchFolder, GivesWhatLoadingEachFileGives) {
    Tree t;
    t.add("small.md", "Key at the start, key\r\nand KEY after a CR LF\rand a CR\n");
    t.add("breaks.md", std::string("one\x0b") + "two\x0c" + "three\xc2\x85" + "four\xe2\x80\xa8" +
                           "five\xe2\x80\xa9" + "six key");
    t.add("wide.md", std::string("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac key \xf0\x9f\x98\x80 tail"));
    // Matches across the first and second piece boundaries, and a preview
    // that reaches over them.
    std::string big = filler(P - 2) + "key" + filler(P - 40) + "\r\nkey" + filler(1000);
    t.add("big.md", big);
    // The first match long after the first piece: the file is read again
    // from its start to count positions.
    t.add("late.md", filler(3 * P + 123, 'y') + "\xc3\xa9key");
    // Not UTF-8 after the first match, in a later piece: skipped.
    t.add("bad_late.md", "key " + filler(2 * P) + "\xff" + filler(10));
    // Not UTF-8 before a late first match: skipped.
    t.add("bad_early.md", "\xc3" + filler(2 * P) + "key");
    // Ends inside a character.
    t.add("cut.md", "key \xe2\x82");
    // Long stretches between matches, counted many bytes at a time: CR LF,
    // lone CRs and LFs at every offset of a block, and some that are not
    // ASCII.
    std::string crlf, mixed;
    for (size_t i = 0; i < 900; ++i) {
        crlf += std::string(i % 37, 'c') + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
        if (i % 11 == 0) crlf += "key";
        mixed += std::string(i % 53, 'm') + (i % 7 == 0 ? "\xc3\xa9\r\n" : "\n");
        if (i % 13 == 0) mixed += "key";
    }
    t.add("crlf.md", crlf);
    t.add("mixed.md", mixed);
    // Previews over long runs of two-, three- and four-byte characters.
    std::string wide_long;
    for (size_t i = 0; i < 60; ++i) {
        for (size_t k = 0; k < i % 29; ++k) wide_long += i % 2 ? "\xe6\x97\xa5" : "\xc3\xa9";
        wide_long += "key";
        for (size_t k = 0; k < i % 41; ++k) wide_long += i % 3 ? "\xf0\x9f\x98\x80" : "\xc3\xa9";
        wide_long += i % 4 ? "\n" : "";
    }
    t.add("wide_long.md", wide_long);
    t.add("empty.md", "");
    t.paths.push_back("missing.md");
    t.dir.make_folder("folder.md");
    t.paths.push_back("folder.md");
    t.dir.make_folder("sub");
    t.add("sub/inner.md", "key in a folder");
    TempFolder outside;
#if defined(__linux__)
    // Links, which the Windows tests cannot make (wine has none of its own).
    t.dir.link("sub/inner.md", "relative-link.md");
    t.paths.push_back("relative-link.md");
    t.dir.link(t.dir.at("small.md"), "absolute-link.md");  // absolute, but inside the root
    t.paths.push_back("absolute-link.md");
    outside.write("out.md", "key outside");
    t.dir.link(outside.at("out.md"), "leaves.md");  // out of the root: refused
    t.paths.push_back("leaves.md");
#endif

    for (const char* query : {"key", "KEY", "\r\nkey", "y\xc3\xa9k", "x"}) {
        for (bool cs : {true, false}) {
            for (size_t max : {size_t{500}, size_t{7}, size_t{1}}) {
                const auto want = loaded(t.dir.path, t.paths, query, cs, max);
                for (size_t threads : {size_t{1}, size_t{3}}) {
                    auto got = search_folder(t.dir.path, t.paths, query, cs, max, {}, threads);
                    ASSERT_TRUE(got.has_value());
                    expect_same(*got, want,
                                std::string(query) + (cs ? " cs" : " ci") + " max " +
                                    std::to_string(max) + " threads " + std::to_string(threads));
                }
            }
        }
    }
    // The comparison saw the hard cases: a skipped file is absent.
    auto all = *search_folder(t.dir.path, t.paths, "key", false, 500, {});
    std::vector<std::string> files;
    for (const FileMatches& f : all) files.push_back(f.path);
    std::vector<std::string> want = {"small.md", "breaks.md",    "wide.md",
                                     "big.md",   "late.md",      "crlf.md",
                                     "mixed.md", "wide_long.md", "sub/inner.md"};
#if defined(__linux__)
    want.insert(want.end(), {"relative-link.md", "absolute-link.md"});
#endif
    EXPECT_EQ(files, want);
}

TEST(SearchFolder, CapsInFileOrderOverManyFiles) {
    Tree t;
    for (int i = 0; i < 300; ++i) {
        std::string name = "n";  // built in steps: GCC 12 warns falsely on a + chain
        name += std::to_string(1000 + i);
        name += ".md";
        t.add(name, i % 3 == 0 ? "a key key key" : "none");
    }
    for (size_t max : {size_t{500}, size_t{100}, size_t{2}}) {
        auto got = *search_folder(t.dir.path, t.paths, "key", true, max, {}, 4);
        expect_same(got, loaded(t.dir.path, t.paths, "key", true, max),
                    "max " + std::to_string(max));
    }
}

TEST(SearchFolder, NothingToFindAndCancelled) {
    Tree t;
    t.add("a.md", "key");
    EXPECT_TRUE(search_folder(t.dir.path, t.paths, "", true, 500, {})->empty());
    EXPECT_TRUE(search_folder(t.dir.path, t.paths, "\xff", true, 500, {})->empty());
    EXPECT_TRUE(search_folder(t.dir.path + "/gone", t.paths, "key", true, 500, {})->empty());
    EXPECT_FALSE(search_folder(t.dir.path, t.paths, "key", true, 500, [] { return true; }));
}

// A superseded search does not read a file to its end: between two pieces
// it sees the stop.
TEST(SearchOpenFile, StopsBetweenPieces) {
    TempFolder dir;
    dir.write("long.md", "key " + filler(4 * P));
    for (bool stopped : {false, true}) {
        auto file = open_regular_for_reading(dir.at("long.md"));
        ASSERT_TRUE(file.ok());
        std::atomic<bool> stop{stopped};
        auto got = search_open_file(*file, "key", true, 500, stop);
        if (stopped) {
            EXPECT_FALSE(got.has_value());
        } else {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(got->size(), 1u);
        }
    }
}

}  // namespace
}  // namespace tsry
