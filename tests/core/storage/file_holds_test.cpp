// label: storage
// The byte comparison the conditional save runs before it writes: a file of
// several reads against ropes of many chunks, differing anywhere.
#include <gtest/gtest.h>

#include "core/storage/atomic_write.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

// The comparison of the file at path, opened as the conditional save opens it.
Result<bool> holds_at(const std::string& path, const Rope& expected) {
    auto file = open_regular_for_reading(path);
    if (!file) return Err{std::move(file).error()};
    return file_holds(*file, expected);
}

TEST(FileHolds, ComparesEveryByteAcrossReadsAndChunks) {
    TempFolder dir;
    std::string text;
    for (int i = 0; text.size() < 3'500'000; ++i) text += "line " + std::to_string(i) + " é\n";
    dir.write("a.md", text);
    const Rope same = Rope::from_text(text);
    auto holds = [&](const std::string& expected) {
        auto r = holds_at(dir.at("a.md"), Rope::from_text(expected));
        EXPECT_TRUE(r.ok());
        return r.ok() && *r;
    };
    ASSERT_TRUE(holds_at(dir.at("a.md"), same).ok());
    EXPECT_TRUE(*holds_at(dir.at("a.md"), same));
    for (size_t at : {size_t{0}, size_t{1535}, size_t{1536}, size_t{1048575}, size_t{1048576},
                      text.size() / 2, text.size() - 1}) {
        std::string changed = text;
        changed[at] = changed[at] == 'x' ? 'y' : 'x';
        if ((static_cast<unsigned char>(text[at]) & 0x80) != 0) continue;  // keep it valid
        EXPECT_FALSE(holds(changed)) << at;
    }
    EXPECT_FALSE(holds(text.substr(0, text.size() - 1)));  // the file is longer
    EXPECT_FALSE(holds(text + "!"));                       // the file is shorter
    size_t one_read = 1 << 20;
    while ((static_cast<unsigned char>(text[one_read]) & 0xC0) == 0x80) --one_read;
    EXPECT_FALSE(holds(text.substr(0, one_read)));  // shorter by about one read

    dir.write("empty.md", "");
    EXPECT_TRUE(*holds_at(dir.at("empty.md"), Rope()));
    EXPECT_FALSE(*holds_at(dir.at("empty.md"), Rope::from_text("x")));
    auto missing = holds_at(dir.at("missing.md"), Rope());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
}

}  // namespace
}  // namespace tsry
