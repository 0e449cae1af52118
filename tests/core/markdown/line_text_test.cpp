// label: markdown_index
// Shared line texts: contents, lifetime of the blocks across copies, drops
// and the writer's end (the sanitizer build catches a wrong count).
#include "core/markdown/line_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tsry {
namespace {

std::string text_of(size_t i, size_t len) {
    std::string s(len, static_cast<char>('a' + i % 26));
    s += std::to_string(i);
    return s;
}

TEST(LineText, WriterTextsSurviveBlocksAndWriter) {
    struct Case {
        const char* name;
        size_t count;  // texts written
        size_t len;    // bytes of each (before its number)
        size_t keep;   // keep every keep-th text, drop the others at once
    };
    const Case cases[] = {
        {"small texts in one block", 200, 10, 1},
        {"texts crossing many blocks", 300, 2000, 1},
        {"drop most before the block is left", 300, 2000, 7},
        {"drop all before the block is left", 20, 100, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LineText> kept;
        std::vector<std::string> want;
        {
            LineTextWriter w(2048 + 8);
            for (size_t i = 0; i < c.count; ++i) {
                std::string s = text_of(i, c.len);
                // Written in two pieces, as a line spanning two rope chunks.
                w.append(std::string_view(s).substr(0, s.size() / 3));
                w.append(std::string_view(s).substr(s.size() / 3));
                EXPECT_EQ(w.size(), s.size());
                LineText t = w.seal();
                if (i % c.keep == 0) {
                    kept.push_back(t);  // a copy; t itself dies here
                    want.push_back(s);
                }
            }
        }
        ASSERT_EQ(kept.size(), want.size());
        for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], want[i]) << i;
    }
}

TEST(LineText, EmptyTextsAndValueSemantics) {
    LineTextWriter w(16);
    LineText empty = w.seal();
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, "");
    w.append("abc\r");
    LineText a = w.seal();
    EXPECT_EQ(a, "abc\r");
    EXPECT_EQ(a.back(), '\r');
    EXPECT_TRUE(a.starts_with("ab"));

    LineText b = a;             // copy shares the block
    LineText c = std::move(a);  // move leaves the source empty
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b, c);
    b = "other";
    EXPECT_EQ(b, "other");
    EXPECT_EQ(c, "abc\r");
    EXPECT_EQ(std::string(c), "abc\r");
    c = c;  // self-assignment keeps the text
    EXPECT_EQ(c, "abc\r");
    EXPECT_EQ(LineText("x\n"), LineText(std::string_view("x\n")));
}

// Copies dropped on several threads at once release the block exactly once.
TEST(LineText, CopiesDroppedOnThreads) {
    std::vector<LineText> texts;
    {
        LineTextWriter w(64);
        for (int i = 0; i < 1000; ++i) {
            w.append(std::to_string(i));
            texts.push_back(w.seal());
        }
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([copy = texts] {
            std::vector<LineText> more = copy;
            EXPECT_EQ(more[999], "999");
        });
    texts.clear();
    for (std::thread& t : threads) t.join();
}

}  // namespace
}  // namespace tsry
