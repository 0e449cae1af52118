// label: storage
// The atomic write (temporary file, flush, replace with retries) and the
// conditional save.
#include "core/storage/atomic_write.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "core/storage/folder_storage.h"
#include "platform/files/os_error.h"
#include "platform/files/shown_path.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"
#include "support/wine.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/files/native_handle.h"
#include "support/windows_link.h"
#endif

#if defined(__linux__)
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/native_handle.h"
#endif

namespace tsry {
namespace {

using std::chrono::milliseconds;

Rope rope_of(const std::string& text) {
    return Rope::from_text(text);
}

// A path as error_at_path quotes it: backslashes doubled.
std::string escaped(const std::string& path) {
    // Each backslash is pushed twice and every other character once, so "C:\t\a.md" becomes
    // "C:\\t\\a.md"; a path with no backslash comes back unchanged.
    std::string out;
    for (char c : path) {
        if (c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// Covers a new file, a replaced file, an empty rope and two path spellings; since it runs on every
// platform, "sub\\deep.md" is expected to reach sub/deep.md wherever the test is built.
TEST(AtomicWrite, CreatesANewFileAndReplacesAnExistingOne) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    // "\r\n" is read back byte for byte, so the write does no line-ending conversion.
    ASSERT_TRUE(storage.write_atomically("new.md", rope_of("fresh\r\n")).ok());
    EXPECT_EQ(dir.read("new.md"), "fresh\r\n");

    dir.write("old.md", "old text");
    ASSERT_TRUE(storage.write_atomically("old.md", rope_of("new text")).ok());
    EXPECT_EQ(dir.read("old.md"), "new text");
    // "./old.md" must name the same file as "old.md"; an empty Rope leaves a zero-byte file rather
    // than an error.
    ASSERT_TRUE(storage.write_atomically("./old.md", Rope()).ok());
    EXPECT_EQ(dir.read("old.md"), "");
    dir.make_folder("sub");
    ASSERT_TRUE(storage.write_atomically("sub\\deep.md", rope_of("deep")).ok());
    EXPECT_EQ(dir.read("sub/deep.md"), "deep");
    // Both folders are counted because the temporary file is made beside its target, here inside
    // sub.
    EXPECT_EQ(dir.temp_files() + dir.temp_files("sub"), 0);
}

#if defined(__linux__)
// Uses stat, so a link is followed and the target's mode is read; 07777 keeps the permission bits
// plus setuid, setgid and sticky. The 0xFFFFFFFF returned when stat fails can never equal a masked
// mode, so a missing file fails the comparison.
uint32_t mode_of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0xFFFFFFFF;
    return st.st_mode & 07777;
}

// A new file must get the umask default, and a replaced file must keep the mode it had, although
// the file that replaces it is newly created.
TEST(AtomicWrite, CreatesANewFileAndReplacesAnExistingOneKeepingItsMode_LinuxOnly) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    // The old mask is kept so the process mask can be put back for later tests.
    mode_t old_mask = ::umask(022);

    ASSERT_TRUE(storage.write_atomically("new.md", rope_of("fresh\r\n")).ok());
    EXPECT_EQ(dir.read("new.md"), "fresh\r\n");
    // 0666 less the umask 022 gives 0644.
    EXPECT_EQ(mode_of(dir.at("new.md")), 0644u);

    dir.write("old.md", "old text");
    // 0640 is not what umask 022 would give a new file (0644), so finding it afterwards proves the
    // mode was copied from the target.
    ASSERT_EQ(::chmod(dir.at("old.md").c_str(), 0640), 0);
    ASSERT_TRUE(storage.write_atomically("old.md", rope_of("new text")).ok());
    EXPECT_EQ(dir.read("old.md"), "new text");
    EXPECT_EQ(mode_of(dir.at("old.md")), 0640u);

    ASSERT_TRUE(storage.write_atomically("old.md", Rope()).ok());
    EXPECT_EQ(dir.read("old.md"), "");
    EXPECT_EQ(dir.temp_files(), 0);
    ::umask(old_mask);
}

// A file's permission bits in octal, as ls and chmod show them.
std::string octal_mode(const FileHandle& file) {
    // Reads through the open handle with fstat, not by path, so it sees the temporary file itself.
    // "%04o" turns 0600 into "0600"; at most four octal digits plus the terminator fit the 8-byte
    // buffer. "none" means fstat failed.
    const int fd = static_cast<int>(native_handle(file));
    struct stat st;
    if (::fstat(fd, &st) != 0) return "none";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return buf;
}

// Records the temporary file's modes while its chunks are written and when
// the replace step is reached.
struct ModeProbe {
    // Holds each distinct mode seen across write calls, so one entry means every chunk was written
    // under that mode.
    std::set<std::string> while_written;
    std::string at_replace;

    // The hooks capture this, so the probe must outlive the write they are passed to.
    AtomicWriteSteps steps() {
        AtomicWriteSteps s;
        s.write = [this](const TempFile& temp, std::span<const std::string_view> pieces) {
            while_written.insert(octal_mode(temp.file));
            // After recording, the real gathered write runs, so the saved bytes are the same as
            // without the probe.
            return write_all_gathered(temp.file, pieces);
        };
        s.replace = [this](const TempFile& temp, const OpenFolder& folder,
                           const std::string& name) {
            at_replace = octal_mode(temp.file);
            return replace_target(temp, folder, name);
        };
        return s;
    }
};

// A private note must not sit readable by others in its temporary file while
// its text is written; it gets its final mode only just before the replace.
TEST(AtomicWrite, TemporaryFileIsOwnerOnlyUntilJustBeforeTheReplace_LinuxOnly) {
    struct Case {
        const char* name;
        int target_mode;  // -1: a new file
        mode_t umask;
        const char* final_mode;
    };
    // An existing target keeps its own mode whatever the umask (0640 even under 077); a new file
    // gets 0666 less the umask, e.g. 0666 less 027 is 0640.
    const Case cases[] = {
        {"private target", 0600, 022, "0600"},
        {"readable target", 0644, 022, "0644"},
        {"target under umask 077", 0640, 077, "0640"},
        {"new file", -1, 022, "0644"},  // 0666 less the umask
        {"new file, umask 027", -1, 027, "0640"},
        {"new file, umask 0", -1, 0, "0666"},
    };
    Rope text;
    // The text is built by 2000 appends, giving a rope of many chunks rather than one short
    // string.
    for (int i = 0; i < 2000; ++i) text.append("a private line " + std::to_string(i) + "\n");
    for (const Case& c : cases) {
        TempFolder dir;
        if (c.target_mode >= 0) {
            dir.write("doc.md", "old");
            ASSERT_EQ(::chmod(dir.at("doc.md").c_str(), static_cast<mode_t>(c.target_mode)), 0);
        }
        // The umask is changed only around the save and restored before any assertion, so a
        // failing ASSERT cannot leave it changed.
        mode_t old_mask = ::umask(c.umask);
        ModeProbe probe;
        auto st = write_atomically_under(dir.path, "doc.md", text, probe.steps());
        ::umask(old_mask);
        ASSERT_TRUE(st.ok()) << c.name << ": " << st.error().display();
        // Equality with the one-element set means no write call saw any mode other than owner-only
        // 0600, even when the final mode is wider.
        EXPECT_EQ(probe.while_written, std::set<std::string>{"0600"}) << c.name;
        EXPECT_EQ(probe.at_replace, c.final_mode) << c.name;
        // The saved file is opened again from disk to check that the mode reached at the replace
        // is the one left in place.
        auto saved = open_regular_for_reading(dir.at("doc.md"));
        ASSERT_TRUE(saved.ok());
        EXPECT_EQ(octal_mode(*saved), c.final_mode) << c.name;
    }
}

TEST(AtomicWrite, TargetOwnerIsGivenJustBeforeTheReplace_LinuxOnly) {
    // Only a process with effective uid 0 can chown a file to another user, so other users skip.
    if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give files away";
    TempFolder dir;
    dir.write("doc.md", "old");
    // The ids only need to differ from the test process's uid 0; they are checked again after the
    // save.
    ASSERT_EQ(::chown(dir.at("doc.md").c_str(), 4242, 4343), 0);
    std::vector<uid_t> owners;
    AtomicWriteSteps steps;
    auto owner_now = [&](const TempFile& temp) {
        struct stat st;
        const int fd = static_cast<int>(native_handle(temp.file));
        // The owner is read through the temporary file's handle; 0xFFFFFFFF records an fstat
        // failure.
        owners.push_back(::fstat(fd, &st) == 0 ? st.st_uid : 0xFFFFFFFF);
    };
    steps.write = [&](const TempFile& temp, std::span<const std::string_view> pieces) {
        owner_now(temp);
        return write_all_gathered(temp.file, pieces);
    };
    steps.replace = [&](const TempFile& temp, const OpenFolder& folder, const std::string& name) {
        owner_now(temp);
        return replace_target(temp, folder, name);
    };
    ASSERT_TRUE(write_atomically_under(dir.path, "doc.md", rope_of("new"), steps).ok());
    // The expected vector means write ran once, with the temporary file owned by the creating uid
    // 0, and the replace ran once, by which point the file had the target's owner.
    EXPECT_EQ(owners, (std::vector<uid_t>{0, 4242}));
    struct stat st;
    ASSERT_EQ(::stat(dir.at("doc.md").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u);
    // The group is carried over as well as the owner.
    EXPECT_EQ(st.st_gid, 4343u);
}
#endif

#if defined(_WIN32)
// Reads attributes through the open handle, so the temporary file is seen before it takes the
// target's name; 0xFFFFFFFF stands for a failed query.
DWORD attributes_of(const FileHandle& file) {
    BY_HANDLE_FILE_INFORMATION info;
    HANDLE h = reinterpret_cast<HANDLE>(native_handle(file));
    return GetFileInformationByHandle(h, &info) ? info.dwFileAttributes : 0xFFFFFFFF;
}

// The attributes of the temporary file while its text is written and when
// the replace step is reached.
struct AttributeProbe {
    std::set<DWORD> while_written;
    // Stays 0 if the replace step is never reached.
    DWORD at_replace = 0;

    AtomicWriteSteps steps() {
        AtomicWriteSteps s;
        s.write = [this](const TempFile& temp, std::span<const std::string_view> pieces) {
            while_written.insert(attributes_of(temp.file));
            return write_all_gathered(temp.file, pieces);
        };
        s.replace = [this](const TempFile& temp, const OpenFolder& folder,
                           const std::string& name) {
            at_replace = attributes_of(temp.file);
            return replace_target(temp, folder, name);
        };
        return s;
    }
};

// Built the same way on every call, so two calls give equal text for comparison.
Rope many_lines() {
    Rope text;
    for (int i = 0; i < 2000; ++i) text.append("line " + std::to_string(i) + "\n");
    return text;
}

// Wine keeps no temporary attribute (0x100) on a file: under wine this case
// is reported skipped.
TEST(AtomicWrite, TemporaryFileHasTheTemporaryAttributeWhileWritten_WindowsOnly) {
    if (running_under_wine()) GTEST_SKIP() << "wine keeps no FILE_ATTRIBUTE_TEMPORARY";
    TempFolder dir;
    AttributeProbe probe;
    const Rope text = many_lines();
    auto st = write_atomically_under(dir.path, "doc.md", text, probe.steps());
    ASSERT_TRUE(st.ok()) << st.error().display();
    ASSERT_FALSE(probe.while_written.empty());
    // Each distinct attribute value seen while writing must carry the temporary bit.
    for (DWORD a : probe.while_written) EXPECT_NE(a & FILE_ATTRIBUTE_TEMPORARY, 0u) << a;
    // Read by path after the save: the file left in place must no longer be marked temporary.
    const DWORD after = GetFileAttributesW(dir.plain_at("doc.md").wstring().c_str());
    ASSERT_NE(after, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(after & FILE_ATTRIBUTE_TEMPORARY, 0u);
    EXPECT_EQ(dir.read("doc.md"), text.to_string());
}

// Just before the replace the temporary file carries the target's attribute
// bits (read again, following links).
TEST(AtomicWrite, TargetsAttributeBitsAreCopiedBeforeTheReplace_WindowsOnly) {
    TempFolder dir;
    dir.write("doc.md", "old");
    const std::wstring target = dir.plain_at("doc.md").wstring();
    // HIDDEN is the bit the test checks; ARCHIVE is set too but left out of the comparison.
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    AttributeProbe probe;
    auto st = write_atomically_under(dir.path, "doc.md", many_lines(), probe.steps());
    ASSERT_TRUE(st.ok()) << st.error().display();
    // Masking with HIDDEN|TEMPORARY checks two things at once: hidden was copied from the target,
    // and the temporary bit was already cleared when the replace ran.
    EXPECT_EQ(probe.at_replace & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY),
              DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(dir.read("doc.md"), many_lines().to_string());
    EXPECT_EQ(dir.temp_files(), 0);
}
#endif

// With 100000 lines of about 16 bytes each (the ü takes two bytes in UTF-8) the file exceeds a
// megabyte and is written from many rope chunks.
TEST(AtomicWrite, LargeRopeIsWrittenExactly) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    std::string text;
    Rope rope;
    for (int i = 0; i < 100000; ++i) {
        std::string line = "- item " + std::to_string(i) + " ü\n";
        text += line;
        rope.append(line);  // many small appends: a rope of many chunks
    }
    ASSERT_TRUE(storage.write_atomically("big.md", rope).ok());
    // Compared with == inside EXPECT_TRUE, so a failure does not print both multi-megabyte
    // strings.
    EXPECT_TRUE(dir.read("big.md") == text);
}

#if defined(__linux__)
// symlink_status does not follow the link, so this asks about the path itself.
bool is_link(const std::string& path) {
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path));
}

TEST(AtomicWrite, SaveThroughALinkInsideTheRootWritesItsTargetAndKeepsTheLink_LinuxOnly) {
    struct Case {
        const char* link_text;  // what alias.md points to, as stored in the link
        const char* real;       // the file that must receive the text
    };
    const Case cases[] = {
        {"real.md", "real.md"},          // relative
        {"sub/deep.md", "sub/deep.md"},  // into a folder: the temporary file goes there
        {"chain.md", "real.md"},         // a link to a link
        {"", "real.md"},                 // absolute (filled in below)
    };
    for (const Case& c : cases) {
        TempFolder dir;
        FolderStorage storage(dir.path);
        dir.make_folder("sub");
        dir.write("real.md", "old");
        dir.write("sub/deep.md", "old");
        // Giving the real file 0600 means the mode check afterwards shows the target's mode was
        // kept, not a umask default.
        ASSERT_EQ(::chmod(dir.at(c.real).c_str(), 0600), 0);
        dir.link("real.md", "chain.md");
        // An empty link_text stands for an absolute link to real.md, built here because the
        // folder's path is only known at run time.
        std::string link_text = *c.link_text ? c.link_text : dir.at("real.md");
        dir.link(link_text, "alias.md");

        ASSERT_TRUE(storage.write_atomically("alias.md", rope_of("via alias")).ok()) << link_text;
        ASSERT_TRUE(is_link(dir.at("alias.md"))) << link_text;
        // The link's stored text must be unchanged: the save wrote through it instead of replacing
        // the link with a regular file.
        EXPECT_EQ(std::filesystem::read_symlink(dir.at("alias.md")).string(), link_text);
        EXPECT_EQ(dir.read(c.real), "via alias") << link_text;
        EXPECT_EQ(mode_of(dir.at(c.real)), 0600u) << link_text;
        EXPECT_EQ(dir.temp_files() + dir.temp_files("sub"), 0) << link_text;
    }
}

// A link to a missing file outside the root is not followed; the link itself is replaced by a
// regular file inside the root.
TEST(AtomicWrite, DanglingLinkIsReplacedAndNeverFollowedOutOfTheRoot_LinuxOnly) {
    TempFolder dir;
    TempFolder outside;
    FolderStorage storage(dir.path);
    dir.link(outside.at("new.md"), "dangling.md");
    ASSERT_TRUE(storage.write_atomically("dangling.md", rope_of("text")).ok());
    EXPECT_FALSE(is_link(dir.at("dangling.md")));
    EXPECT_EQ(dir.read("dangling.md"), "text");
    // The outside folder stays without the file the link named.
    EXPECT_FALSE(outside.exists("new.md"));
}

TEST(AtomicWrite, RefusedLinkPathsCreateNoTemporaryFile_LinuxOnly) {
    TempFolder dir;
    TempFolder outside;
    dir.link(outside.path, "out");
    dir.write("file.md", "");
    dir.make_folder("folder");
    dir.link(dir.path, "root-link");
    dir.link(dir.at("folder"), "folder-link");
    FolderStorage storage(dir.path);
    struct Case {
        const char* path;
        IoErrorKind kind;
    };
    // Each refusal has its own kind: a path through a link to outside is PermissionDenied, writing
    // to the root itself is InvalidInput, and a link resolving to a folder fails as Other.
    const Case cases[] = {
        {"out/x.md", IoErrorKind::PermissionDenied},
        // A link to a folder is followed like one to a file, and a folder is
        // not replaced; a link to the root is not written through.
        {"root-link", IoErrorKind::InvalidInput},
        {"folder-link", IoErrorKind::Other},
    };
    for (const Case& c : cases) {
        auto st = storage.write_atomically(c.path, rope_of("x"));
        ASSERT_FALSE(st.ok()) << c.path;
        EXPECT_EQ(st.error().kind, c.kind) << c.path << ": " << st.error().display();
    }
    // No temporary file is left in either folder, even for the path that led outside.
    EXPECT_EQ(outside.temp_files(), 0);
    EXPECT_EQ(dir.temp_files(), 0);
    // Refused saves leave both folder links in place.
    EXPECT_TRUE(is_link(dir.at("root-link")));
    EXPECT_TRUE(is_link(dir.at("folder-link")));
}
#endif

TEST(AtomicWrite, RefusedPathsCreateNoTemporaryFile) {
    TempFolder dir;
    dir.write("file.md", "");
    FolderStorage storage(dir.path);
    struct Case {
        const char* path;
        IoErrorKind kind;
    };
    // Errors come from different stages: a missing parent folder is NotFound, ".." and "." are
    // refused as InvalidInput, and a file used as a folder fails as Other when the temporary file
    // is made.
    const Case cases[] = {
        {"missing/x.md", IoErrorKind::NotFound},
        {"../x.md", IoErrorKind::InvalidInput},
        {".", IoErrorKind::InvalidInput},
        {"file.md/x.md", IoErrorKind::Other},  // not a folder when making the temporary file
    };
    for (const Case& c : cases) {
        auto st = storage.write_atomically(c.path, rope_of("x"));
        ASSERT_FALSE(st.ok()) << c.path;
        EXPECT_EQ(st.error().kind, c.kind) << c.path << ": " << st.error().display();
    }
    EXPECT_EQ(dir.temp_files(), 0);
}

TEST(AtomicWrite, TemporaryFileErrorsNameItsPath) {
    TempFolder dir;
    dir.write("file.md", "");
    AtomicWriteSteps steps;
    const std::string suffix = kRefusedNameSuffix;
    // The attempt number is ignored, so every attempt draws the same refused name.
    steps.temp_names = [&](uint32_t) { return suffix; };
    auto st = write_atomically_under(dir.path, "x.md", rope_of("x"), steps);
    ASSERT_FALSE(st.ok());
    // Temporary files are named ".tmp" followed by the drawn name, in the target's folder; the
    // error quotes that path through shown_path with backslashes doubled.
    EXPECT_EQ(st.error().display(), system_text(kRefusedNameCode) + " at path \"" +
                                        escaped(shown_path(dir.at(".tmp" + suffix))) + "\"");
    // The folder the temporary file would go in is not one: its path is named.
    auto in_file = write_atomically_under(dir.path, "file.md/x.md", rope_of("x"), steps);
    ASSERT_FALSE(in_file.ok());
    EXPECT_EQ(in_file.error().display(), system_text(kNotAFolderCode) + " at path \"" +
                                             escaped(shown_path(dir.at("file.md"))) + "\"");
}

TEST(AtomicWrite, CollidingTemporaryNameDrawsAnother) {
    TempFolder dir;
    // This file occupies the name the first attempt will draw.
    dir.write(".tmpAAAAAA", "not ours");
    AtomicWriteSteps steps;
    // The first attempt draws AAAAAA, which collides, and any later attempt draws BBBBBB.
    steps.temp_names = [](uint32_t attempt) {
        return std::string(attempt == 0 ? "AAAAAA" : "BBBBBB");
    };
    ASSERT_TRUE(write_atomically_under(dir.path, "doc.md", rope_of("doc"), steps).ok());
    EXPECT_EQ(dir.read("doc.md"), "doc");
    // The colliding file keeps its text, so the name is drawn again instead of opening the
    // existing file.
    EXPECT_EQ(dir.read(".tmpAAAAAA"), "not ours");
    // The second name was used and then renamed onto doc.md, so nothing remains under it.
    EXPECT_FALSE(dir.exists(".tmpBBBBBB"));
}

// A replace step that is refused a given number of times before the real one runs.
struct FlakyReplace {
    explicit FlakyReplace(int refusals_, IoErrorKind kind_ = IoErrorKind::PermissionDenied)
        : refusals(refusals_), kind(kind_) {}
    int refusals;
    IoErrorKind kind;
    int calls = 0;
    std::vector<milliseconds> waits;

    AtomicWriteSteps steps() {
        AtomicWriteSteps s;
        s.replace = [this](const TempFile& temp, const OpenFolder& folder,
                           const std::string& name) -> Status<> {
            ++calls;
            if (calls <= refusals) {
                // PermissionDenied uses access_denied_error(), so its display matches
                // system_text(kAccessDeniedCode); other kinds get a numbered message such as
                // "refused #1".
                return Err{kind == IoErrorKind::PermissionDenied
                               ? access_denied_error()
                               : IoError::make(kind, "refused #" + std::to_string(calls))};
            }
            return replace_target(temp, folder, name);
        };
        // Replaces the real sleep: only the requested durations are recorded.
        s.wait = [this](milliseconds ms) { waits.push_back(ms); };
        return s;
    }
};

TEST(AtomicWrite, ReplaceRefusedWithPermissionDeniedIsRepeatedWithGrowingWaits) {
    struct Case {
        int refusals;
        bool succeeds;
        std::vector<milliseconds> waits;
        int calls;
    };
    // Waits double from 10 ms, and at most five replace calls are made. With 4 refusals the fifth
    // call succeeds after waits 10, 20, 40 and 80; with 5 every call is refused and the same four
    // waits occur, with no wait after the last refusal.
    const Case cases[] = {
        {0, true, {}, 1},
        {2, true, {milliseconds(10), milliseconds(20)}, 3},
        {4, true, {milliseconds(10), milliseconds(20), milliseconds(40), milliseconds(80)}, 5},
        {5, false, {milliseconds(10), milliseconds(20), milliseconds(40), milliseconds(80)}, 5},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.write("doc.md", "old");
        FlakyReplace flaky{c.refusals};
        auto st = write_atomically_under(dir.path, "doc.md", rope_of("new"), flaky.steps());
        EXPECT_EQ(st.ok(), c.succeeds) << c.refusals;
        EXPECT_EQ(flaky.waits, c.waits) << c.refusals;
        EXPECT_EQ(flaky.calls, c.calls) << c.refusals;
        // A failed save leaves the target's old text in place.
        EXPECT_EQ(dir.read("doc.md"), c.succeeds ? "new" : "old") << c.refusals;
        EXPECT_EQ(dir.temp_files(), 0) << c.refusals;
        if (!c.succeeds) {
            EXPECT_EQ(st.error().kind, IoErrorKind::PermissionDenied);
            // The last refusal's error is reported as it is.
            EXPECT_EQ(st.error().display(), system_text(kAccessDeniedCode));
        }
    }
}

TEST(AtomicWrite, OtherReplaceFailuresAreNotRepeatedAndLeaveNoTemporaryFile) {
    TempFolder dir;
    dir.write("doc.md", "old");
    // A single refusal of kind Other: the test expects it to end the save at once.
    FlakyReplace flaky{1, IoErrorKind::Other};
    auto st = write_atomically_under(dir.path, "doc.md", rope_of("new"), flaky.steps());
    ASSERT_FALSE(st.ok());
    // The step's own error text is passed through unchanged.
    EXPECT_EQ(st.error().display(), "refused #1");
    EXPECT_EQ(flaky.calls, 1);
    EXPECT_TRUE(flaky.waits.empty());
    EXPECT_EQ(dir.read("doc.md"), "old");
    EXPECT_EQ(dir.temp_files(), 0);
}

TEST(AtomicWrite, ReadOnlyTargetIsRefusedAndKept) {
    TempFolder dir;
    dir.write("locked.md", "locked");
    namespace fs = std::filesystem;
    const fs::perms read_only =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(dir.plain_at("locked.md"), read_only);
    // No injected refusals: any refusal comes from the real replace_target.
    FlakyReplace no_refusals{0};
    auto st = write_atomically_under(dir.path, "locked.md", rope_of("new"), no_refusals.steps());
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().kind, IoErrorKind::PermissionDenied);
    // The test expects the real replace to refuse a read-only target on each of the five attempts,
    // like an injected PermissionDenied.
    EXPECT_EQ(no_refusals.calls, 5);
    EXPECT_EQ(dir.read("locked.md"), "locked");
    // The target's permissions are still read-only after the failed save.
    EXPECT_EQ(fs::status(dir.plain_at("locked.md")).permissions() & fs::perms::all, read_only);
    EXPECT_EQ(dir.temp_files(), 0);
    // Write permission is given back before the folder is cleaned up.
    fs::permissions(dir.plain_at("locked.md"), fs::perms::owner_write, fs::perm_options::add);
}

namespace fs = std::filesystem;

void set_read_only(const TempFolder& dir, const std::string& relative, bool read_only) {
    // Removes or adds the write bits for owner, group and others together, leaving the read bits
    // as they are.
    fs::permissions(dir.plain_at(relative),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    read_only ? fs::perm_options::remove : fs::perm_options::add);
}

// A conditional save onto a read-only target that another program changes
// while it is written: the temporary file took the target's read-only
// attribute before the check stopped the save, and goes all the same.
TEST(SaveIfUnchanged, StoppedOnAReadOnlyTargetItLeavesNoTemporaryFile) {
    TempFolder dir;
    // A name with accented letters, so the path goes through non-ASCII encoding.
    const std::string note = "Cr\u00e8me br\u00fbl\u00e9e.md";
    dir.write(note, "disk text");
    set_read_only(dir, note, true);
    AtomicWriteSteps steps;
    steps.write = [&](const TempFile& temp, std::span<const std::string_view> pieces) {
        // Write permission is lifted only for the outside change and put back, so the target is
        // read-only again when the save checks it.
        set_read_only(dir, note, false);
        dir.write(note, "theirs");
        set_read_only(dir, note, true);
        return write_all_gathered(temp.file, pieces);
    };
    auto got =
        save_if_unchanged_under(dir.path, note, rope_of("mine"), rope_of("disk text"), steps);
    ASSERT_TRUE(got.ok()) << got.error().display();
    // A present value means the save was stopped and hands back the disk text it found.
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ((*got)->to_string(), "theirs");
    EXPECT_EQ(dir.read(note), "theirs");
    // The temporary file had taken the read-only attribute, yet it is still removed.
    EXPECT_EQ(dir.temp_files(), 0);
    set_read_only(dir, note, false);
}

// Another program swaps the folder for a link to `outside`, the real folder
// going to `aside`.
void swap_for_link(const TempFolder& dir, const std::string& folder, const std::string& aside,
                   const TempFolder& outside) {
    // The real folder is renamed aside first, so the link can take its name.
    dir.rename(folder, aside);
#if defined(_WIN32)
    ASSERT_TRUE(testing::make_link(outside.path, dir.at(folder), true));
#else
    fs::create_directory_symlink(fs::path(outside.path), dir.plain_at(folder));
#endif
}

void remove_folder_link(const TempFolder& dir, const std::string& folder) {
#if defined(_WIN32)
    testing::remove_link(dir.at(folder), true);
#else
    // fs::remove on a symbolic link removes the link, not the folder it points to.
    fs::remove(dir.plain_at(folder));
#endif
}

// The folder swapped for a link to outside while a note is written there, and the note changed
// meanwhile, so the conditional save looks at it again through the root: refused, and its temporary
// file removed from the real folder wherever that now is. Wine cannot: its server deletes a file,
// even by its handle, by the path recorded at the open, which now leads through the link.
TEST(SaveIfUnchanged, RefusedByAFolderSwappedForALinkItLeavesNoTemporaryFile_NotUnderWine) {
    // The note's folder is swapped for a link to outside in the middle of the write, and the note
    // changed in its real folder. The conditional save, looking again through the root, must
    // refuse and remove its temporary file from the real folder.
    if (running_under_wine()) {
        GTEST_SKIP() << "wine deletes by the path recorded at the open, which a folder swapped "
                        "by a Linux process has made lead outside";
    }
    TempFolder outside;
    outside.write("doc.md", "outside");
    TempFolder dir;
    const std::string folder = "Caf\u00e9 notes";
    const std::string real = "Caf\u00e9 notes (real)";
    const std::string note = "\u65e5\u672c.md";
    dir.make_folder(folder);
    dir.write(folder + "/" + note, "disk text");
    AtomicWriteSteps steps;
    int writes = 0;
    steps.write = [&](const TempFile& temp, std::span<const std::string_view> pieces) {
        // Only the first write call swaps the folder and changes the note.
        if (writes++ == 0) {
            swap_for_link(dir, folder, real, outside);
            dir.write(real + "/" + note, "theirs");
        }
        return write_all_gathered(temp.file, pieces);
    };
    auto got = save_if_unchanged_under(dir.path, folder + "/" + note, rope_of("mine"),
                                       rope_of("disk text"), steps);
    ASSERT_FALSE(got.ok());
    // The refusal is reported with this text rather than as the note having changed.
    EXPECT_EQ(got.error().display(), "Path leaves the workspace");
    EXPECT_EQ(dir.read(real + "/" + note), "theirs");
    // The temporary file is gone from the folder's new place, and the outside note and folder are
    // left as they were.
    EXPECT_EQ(dir.temp_files(real), 0);
    EXPECT_EQ(outside.read("doc.md"), "outside");
    EXPECT_EQ(outside.temp_files(), 0);
    // The link is removed before the folders are cleaned up.
    remove_folder_link(dir, folder);
}

TEST(SaveIfUnchanged, WritesOnlyWhileTheDiskHoldsTheExpectedText) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    dir.write("doc.md", "disk text");

    // Expected text equals the disk, so the save writes and returns an empty optional.
    auto same = storage.save_if_unchanged("doc.md", rope_of("edited"), rope_of("disk text"));
    ASSERT_TRUE(same.ok()) << same.error().display();
    EXPECT_FALSE(same->has_value());
    EXPECT_EQ(dir.read("doc.md"), "edited");

    // "editeD" differs from the disk's "edited" only in case; the comparison treats them as
    // different, returns the disk text and writes nothing.
    auto changed = storage.save_if_unchanged("doc.md", rope_of("mine"), rope_of("editeD"));
    ASSERT_TRUE(changed.ok());
    ASSERT_TRUE(changed->has_value());
    EXPECT_EQ((*changed)->to_string(), "edited");
    EXPECT_EQ(dir.read("doc.md"), "edited");
    EXPECT_EQ(dir.temp_files(), 0);
}

#if defined(__linux__)
TEST(SaveIfUnchanged, ThroughALinkComparesAndWritesTheLinksTarget_LinuxOnly) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    dir.write("real.md", "loaded");
    dir.link("real.md", "link.md");

    // The link's target text is compared, the target receives the new text, and the link itself
    // stays a link.
    auto first = storage.save_if_unchanged("link.md", rope_of("saved"), rope_of("loaded"));
    ASSERT_TRUE(first.ok()) << first.error().display();
    EXPECT_FALSE(first->has_value());
    EXPECT_TRUE(is_link(dir.at("link.md")));
    EXPECT_EQ(dir.read("real.md"), "saved");

    // Another program changes the file the link points to.
    dir.write("real.md", "changed outside");
    auto second = storage.save_if_unchanged("link.md", rope_of("mine"), rope_of("saved"));
    ASSERT_TRUE(second.ok()) << second.error().display();
    ASSERT_TRUE(second->has_value());
    EXPECT_EQ((*second)->to_string(), "changed outside");
    EXPECT_EQ(dir.read("real.md"), "changed outside");
    EXPECT_TRUE(is_link(dir.at("link.md")));
    EXPECT_EQ(dir.temp_files(), 0);
}
#endif

TEST(SaveIfUnchanged, UnreadableDiskFileWritesNothing) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    // A lone 0xFF byte is not valid UTF-8.
    dir.write("bad.md", "\xFF");

    // A missing file is NotFound, and the conditional save does not create it.
    auto missing = storage.save_if_unchanged("gone.md", rope_of("new"), rope_of("old"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
    EXPECT_FALSE(dir.exists("gone.md"));

    // The disk text does not match "old" either, yet the UTF-8 error is returned instead of the
    // disk text, and the file is untouched.
    auto bad = storage.save_if_unchanged("bad.md", rope_of("new"), rope_of("old"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().display(), "This file is not UTF-8");
    EXPECT_EQ(dir.read("bad.md"), "\xFF");
    EXPECT_EQ(dir.temp_files(), 0);
}

// Another program changes the file after the conditional save compared it
// and before it renames (the injected write step makes that moment): the
// change is never overwritten unless it left the text as it was.
TEST(SaveIfUnchanged, AnOutsideChangeWhileWritingIsSeenBeforeTheRename) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> change;
        std::optional<std::string> disk;  // the disk text returned; none: the save wrote
        std::optional<IoErrorKind> error;
    };
    // Writes a separate file and renames it over doc.md, so the target becomes a new file, as an
    // editor's save makes it.
    auto replace_with = [](std::string text) {
        return [text](const TempFolder& dir) {
            dir.write("other.part", text);
            dir.rename("other.part", "doc.md");
        };
    };
    // "diSk text" has the same 9 bytes' length as "disk text" and is still noticed, so equal size
    // alone does not pass the check. An identical text in a new file lets the save write, and a
    // deleted file is NotFound and is not recreated.
    const Case cases[] = {
        {"rewritten in place, another length",
         [](const TempFolder& dir) { dir.write("doc.md", "theirs, longer"); }, "theirs, longer",
         std::nullopt},
        {"replaced by a new file of the same length", replace_with("diSk text"), "diSk text",
         std::nullopt},
        {"replaced by a new file with the same text", replace_with("disk text"), std::nullopt,
         std::nullopt},
        {"deleted", [](const TempFolder& dir) { dir.remove("doc.md"); }, std::nullopt,
         IoErrorKind::NotFound},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.write("doc.md", "disk text");
        AtomicWriteSteps steps;
        int writes = 0;
        steps.write = [&](const TempFile& temp, std::span<const std::string_view> pieces) {
            // The change is made during the first write call only, after the save compared the
            // disk and before its rename.
            if (writes++ == 0) c.change(dir);
            return write_all_gathered(temp.file, pieces);
        };
        auto got = save_if_unchanged_under(dir.path, "doc.md", rope_of("mine"),
                                           rope_of("disk text"), steps);
        // The short text "mine" takes exactly one write call.
        EXPECT_EQ(writes, 1) << c.name;
        EXPECT_EQ(dir.temp_files(), 0) << c.name;
        if (c.error) {
            ASSERT_FALSE(got.ok()) << c.name;
            EXPECT_EQ(got.error().kind, *c.error) << c.name;
            EXPECT_FALSE(dir.exists("doc.md")) << c.name;
            continue;
        }
        ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().display();
        if (c.disk) {
            ASSERT_TRUE(got->has_value()) << c.name;
            EXPECT_EQ((*got)->to_string(), *c.disk) << c.name;
            EXPECT_EQ(dir.read("doc.md"), *c.disk) << c.name;
        } else {
            EXPECT_FALSE(got->has_value()) << c.name;
            EXPECT_EQ(dir.read("doc.md"), "mine") << c.name;
        }
    }
}

// A real second program saves the note (to a file of its own, renamed over
// it, as editors do) as soon as the large save's temporary file appears.
// Its text must survive: either the save sees it and hands it back, or the
// other program's rename came after ours.
#if defined(__linux__)
TEST(SaveIfUnchanged, ASecondProgramSavingDuringALargeSaveKeepsItsText_LinuxOnly) {
    TempFolder dir;
    dir.write("doc.md", "disk text");
    std::string large;
    // The loop stops once the text reaches 16u << 20 = 16777216 bytes, so writing it takes long
    // enough for the child to act.
    for (int i = 0; large.size() < (16u << 20); ++i) large += "line " + std::to_string(i) + "\n";
    const Rope mine = Rope::from_text(large);
    const std::string theirs = "saved by another program\n";
    const std::string folder = dir.path;
    const std::string part = dir.at("theirs.part");
    const std::string target = dir.at("doc.md");

    // The pipe lets the parent start saving only after the child's watch is in place, so the
    // creation of the temporary file cannot be missed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls from here on: this is a copy of a threaded process.
        int in = ::inotify_init1(IN_CLOEXEC);
        // Each failure exits with its own code (2 setup, 3 read, 4 open or write, 5 rename); the
        // parent accepts only 0.
        if (in < 0 || ::inotify_add_watch(in, folder.c_str(), IN_CREATE) < 0) ::_exit(2);
        if (::write(ready[1], "r", 1) != 1) ::_exit(2);
        alignas(struct inotify_event) char buf[4096];
        for (;;) {
            ssize_t n = ::read(in, buf, sizeof buf);
            if (n <= 0) ::_exit(3);
            // Events vary in length: each is a header followed by ev->len name bytes, so the
            // offset advances by both.
            for (ssize_t off = 0; off < n;) {
                const auto* ev = reinterpret_cast<const struct inotify_event*>(buf + off);
                off += static_cast<ssize_t>(sizeof(struct inotify_event) + ev->len);
                // Events with no name or not starting with ".tmp" are skipped; the first temporary
                // file of the save triggers the other program's save.
                if (ev->len == 0 || std::strncmp(ev->name, ".tmp", 4) != 0) continue;
                int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd < 0 || ::write(fd, theirs.data(), theirs.size()) !=
                                  static_cast<ssize_t>(theirs.size())) {
                    ::_exit(4);
                }
                ::close(fd);
                ::_exit(::rename(part.c_str(), target.c_str()) == 0 ? 0 : 5);
            }
        }
    }
    ::close(ready[1]);
    char r = 0;
    // Blocks until the child writes its one byte.
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    ::close(ready[0]);

    // Real steps only: the race is between two processes.
    auto got = save_if_unchanged_under(dir.path, "doc.md", mine, rope_of("disk text"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have reached its own rename and exited 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(got.ok()) << got.error().display();
    // In either order the other program's text must be on disk: our rename came first and theirs
    // replaced it, or the save saw it and wrote nothing.
    EXPECT_EQ(dir.read("doc.md"), theirs);
    if (got->has_value()) {
        EXPECT_EQ((*got)->to_string(), theirs);
    }
    EXPECT_EQ(dir.temp_files(), 0);
}
#endif

// The version a document's save reports is the file it put in place, and
// anything written to that file afterwards, even at once and keeping its
// size, makes another version: the shell tells its own save from a change
// right after it by this.
TEST(SaveDocument, ReportsTheVersionItPutInPlace) {
    TempFolder dir;
    dir.write("a.md", "old text");
    FolderStorage storage(dir.path);
    struct Case {
        const char* name;
        std::optional<Rope> expected;
    };
    const Case cases[] = {{"conditional", rope_of("old text")}, {"unconditional", std::nullopt}};
    for (const Case& c : cases) {
        // An empty expected text means an unconditional save; a given one must match the disk.
        auto saved = storage.save_document("a.md", rope_of("new text"), c.expected);
        ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error().display();
        // Neither case finds a differing disk, and both report the version they put in place.
        ASSERT_FALSE(saved->disk_differs) << c.name;
        ASSERT_TRUE(saved->written) << c.name;
        auto now = storage.file_version("a.md");
        ASSERT_TRUE(now.ok()) << c.name;
        // The version read right after the save equals the one the save reported.
        EXPECT_EQ(*now, *saved->written) << c.name;

        {
            // Written in place, keeping the size.
            std::fstream file(dir.at("a.md"), std::ios::in | std::ios::out | std::ios::binary);
            ASSERT_TRUE(file.is_open());
            file.write("NEW", 3);
            ASSERT_TRUE(file.good());
        }
        auto after = storage.file_version("a.md");
        ASSERT_TRUE(after.ok()) << c.name;
        // A same-size overwrite done at once must still give a different version.
        EXPECT_NE(*after, *saved->written) << c.name;
        // The old text is put back so the next case's expected text matches the disk.
        dir.write("a.md", "old text");
    }
    // A disk text other than the expected one is handed back; nothing is written.
    auto refused = storage.save_document("a.md", rope_of("x"), rope_of("other"));
    ASSERT_TRUE(refused.ok());
    ASSERT_TRUE(refused->disk_differs);
    EXPECT_EQ(refused->disk_differs->to_string(), "old text");
    EXPECT_FALSE(refused->written);
    // Asking for a missing file's version fails.
    EXPECT_FALSE(storage.file_version("missing.md").ok());
}

}  // namespace
}  // namespace tsry
