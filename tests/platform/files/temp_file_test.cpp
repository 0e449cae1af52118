// label: storage
// The temporary-file facility: name shape, collisions, exhaustion and the
// " at path " form of its errors.
#include "platform/files/temp_file.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/files/shown_path.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

// Pairs the opened handle with the folder's path, since create_temp_file builds both temp->path
// and its error text from that path. Aborts the process if the folder cannot be opened.
OpenFolder folder_of(const TempFolder& dir) {
    auto opened = open_folder(dir.path);
    if (!opened) std::abort();
    return OpenFolder{std::move(*opened), dir.path};
}

// Only ASCII letters and digits count; any byte above 127 fails.
bool is_alnum_ascii(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// After the folder path and one separator, each name must be ".tmp" plus six ASCII letters or
// digits, 10 characters in all. A set of size 50 shows no name repeated in 50 draws.
TEST(TempFile, NamesAreTmpAndSixLettersOrDigitsAndDiffer) {
    TempFolder dir;
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        auto temp = create_temp_file(folder_of(dir));
        ASSERT_TRUE(temp.ok()) << temp.error().display();
        std::string name = temp->path.substr(dir.path.size() + 1);
        ASSERT_EQ(name.size(), 10u) << name;
        EXPECT_EQ(name.substr(0, 4), ".tmp");
        for (char c : name.substr(4)) EXPECT_TRUE(is_alnum_ascii(c)) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 50u);
}

// The generator receives the attempt number, starting at 0. When the first draw is taken, a second
// draw follows with attempt 1, and the existing file keeps its content.
TEST(TempFile, TakenNameDrawsAnotherAndLeavesTheExistingFileAlone) {
    TempFolder dir;
    dir.write(".tmpAAAAAA", "someone else's");
    std::vector<uint32_t> attempts;
    auto temp = create_temp_file(folder_of(dir), [&](uint32_t attempt) {
        attempts.push_back(attempt);
        return std::string(attempt == 0 ? "AAAAAA" : "BBBBBB");
    });
    ASSERT_TRUE(temp.ok()) << temp.error().display();
    EXPECT_EQ(temp->path, dir.at(".tmpBBBBBB"));
    EXPECT_EQ(attempts, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(dir.read(".tmpAAAAAA"), "someone else's");
}

#if defined(__linux__)
// A link bearing the first drawn name counts as taken and is not followed: the file lands under
// the second name, and the link's target is never created.
TEST(TempFile, ALinkWithATempNameIsNeverFollowed_LinuxOnly) {
    TempFolder dir;
    dir.link(dir.at("victim"), ".tmpAAAAAA");
    auto temp = create_temp_file(
        folder_of(dir), [](uint32_t a) { return std::string(a == 0 ? "AAAAAA" : "CCCCCC"); });
    ASSERT_TRUE(temp.ok());
    EXPECT_EQ(temp->path, dir.at(".tmpCCCCCC"));
    EXPECT_FALSE(dir.exists("victim"));
}
#endif

// A path as error_at_path quotes it: backslashes doubled.
std::string escaped(const std::string& path) {
    std::string out;
    // Only backslashes are doubled here, so this matches error_at_path only for paths that contain
    // no quote.
    for (char c : path) {
        if (c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// Every draw returns the same taken name, so the generator is called exactly kTempFileAttempts
// times. The error has kind AlreadyExists and names the folder, not a file.
TEST(TempFile, EveryNameTakenFailsWithTheFolderPath) {
    TempFolder dir;
    dir.write(".tmpZZZZZZ", "");
    uint32_t calls = 0;
    auto temp = create_temp_file(folder_of(dir), [&](uint32_t) {
        ++calls;
        return std::string("ZZZZZZ");
    });
    ASSERT_FALSE(temp.ok());
    EXPECT_EQ(calls, kTempFileAttempts);
    EXPECT_EQ(temp.error().kind, IoErrorKind::AlreadyExists);
    EXPECT_EQ(temp.error().display(),
              "too many temporary files exist at path \"" + escaped(shown_path(dir.path)) + "\"");
}

// A suffix the system refuses for a reason other than existence ends the loop after a single call.
// The error carries that code's kind and system text, followed by the full file path.
TEST(TempFile, OtherCreationErrorsEndAtOnceWithTheFilePath) {
    TempFolder dir;
    uint32_t calls = 0;
    const std::string suffix = kRefusedNameSuffix;
    auto temp = create_temp_file(folder_of(dir), [&](uint32_t) {
        ++calls;
        return suffix;
    });
    ASSERT_FALSE(temp.ok());
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(temp.error().kind, os_error_kind(kRefusedNameCode));
    EXPECT_EQ(temp.error().display(), system_text(kRefusedNameCode) + " at path \"" +
                                          escaped(shown_path(dir.at(".tmp" + suffix))) + "\"");
}

// Both the backslash and the quote get a backslash in front, and the kind passes through
// unchanged. In the second check, the byte 0xff and the line break are each shown as one
// replacement character.
TEST(TempFile, ErrorAtPathEscapesBackslashesAndQuotes) {
    IoError err = error_at_path(IoError::make(IoErrorKind::Other, "boom"), "a\\b\"c");
    EXPECT_EQ(err.display(), "boom at path \"a\\\\b\\\"c\"");
    EXPECT_EQ(err.kind, IoErrorKind::Other);
    // The message reaches the status line: a name that is not UTF-8 is text there.
    EXPECT_EQ(error_at_path(IoError::make(IoErrorKind::Other, "boom"), "n\xff\n.md").display(),
              "boom at path \"n\uFFFD\uFFFD.md\"");
}

}  // namespace
}  // namespace tsry
