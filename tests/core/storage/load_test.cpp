// label: storage
// The streaming load: chunking at the read sizes, UTF-8 checking across
// reads, the end and failure events, and load_blocking.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <span>

#include "core/storage/folder_storage.h"
#include "core/storage/loader.h"
#include "platform/files/os_error.h"
#include "platform/threads/detached_thread.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"

#if defined(__linux__)
#include <sys/stat.h>
#endif

namespace tsry {
namespace {

// Everything one load reported.
struct LoadLog {
    // Text of each Chunk event in arrival order; sizes() and joined() read it back as lengths and
    // as the whole text.
    std::vector<std::string> chunks;  // each chunk's text
    bool done = false;
    // Holds the error of a Failed event and stays empty when the load ended with Done.
    std::optional<IoError> failure;
    // Events that arrived after Done or Failed; the chunk test expects zero, since an end event
    // has to be the last one a load sends.
    int events_after_end = 0;
};

// Starts a load and blocks until its Done or Failed event, then returns a copy of what was logged.
// The state lives in a shared_ptr that the callback also holds, so an event delivered after this
// function has returned still lands in live memory.
LoadLog run_load(const StorageBackend& storage, const std::string& path) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        LoadLog log;
        bool finished = false;
    };
    auto shared = std::make_shared<Shared>();
    storage.load(path, [shared](LoadEvent event) {
        // The callback may run on the loader's thread, and the lock orders it against the wait
        // below.
        std::lock_guard lock(shared->mutex);
        // Counted before the event is handled, so a second end event is counted too.
        if (shared->finished) ++shared->log.events_after_end;
        if (auto* chunk = std::get_if<LoadEvent::Chunk>(&event.value)) {
            shared->log.chunks.push_back(chunk->text.to_string());
        } else if (std::holds_alternative<LoadEvent::Done>(event.value)) {
            shared->log.done = true;
            shared->finished = true;
        } else {
            shared->log.failure = std::get<LoadEvent::Failed>(event.value).error;
            shared->finished = true;
        }
        // Notified on every event, but the waiter's predicate only lets it go once an end has been
        // seen.
        shared->ended.notify_all();
    });
    std::unique_lock lock(shared->mutex);
    // The predicate covers spurious wakeups and an end event that arrived before this wait began.
    shared->ended.wait(lock, [&] { return shared->finished; });
    // Copied out under the lock, so a late event cannot change the log while it is being copied.
    return shared->log;
}

std::vector<size_t> sizes(const LoadLog& log) {
    std::vector<size_t> out;
    for (const auto& c : log.chunks) out.push_back(c.size());
    return out;
}

std::string joined(const LoadLog& log) {
    std::string out;
    for (const auto& c : log.chunks) out += c;
    return out;
}

// The exact display() texts of the InvalidData failures that these tests compare against.
constexpr const char* kNotUtf8 = "This file is not UTF-8";
constexpr const char* kIncomplete = "File ends with incomplete UTF-8";

// The first read takes 8192 bytes and each later read takes 1048576. A chunk is a read minus the
// trailing bytes of any character it cut, and those bytes lead the next chunk. In "two-byte char
// across 8192", the first read ends on 0xC3, so the chunks are 8191 bytes and then 0xC3 0xA9 'b',
// which is 3.
TEST(Load, ChunksFollowTheReadSizesAndNeverSplitACharacter) {
    const std::string a8190(8190, 'a'), a8191(8191, 'a'), a8192(8192, 'a');
    // 3145733 bytes: chunks of 8192, 1048576 and 1048576, then the remaining 1040389.
    const std::string big = std::string(3 * 1048576 + 5, 'x');
    // "é" from an odd offset on, so that every read edge cuts one.
    std::string many_reads = "a";
    while (many_reads.size() < 9 * 1048576 + 1000) many_reads += "\xC3\xA9";
    // Lead bytes sit at odd offsets, so the first read's last byte, at offset 8191, is one, and
    // that chunk is 8191 long. Every later read also ends on a lead byte, so one byte carried in
    // and one carried out keeps those chunks at 1048576.
    std::vector<size_t> many_sizes = {8191, 1048576};
    for (int i = 0; i < 7; ++i) many_sizes.push_back(1048576);
    // The loop stops at the first odd size not below 9438184, which is 9438185. That leaves
    // 9438185 - 8191 - 8*1048576 = 1041386 for the last chunk.
    many_sizes.push_back(many_reads.size() - 8191 - 8 * 1048576);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<size_t> chunk_sizes;
    };
    // In "four-byte char across a later read", the third read ends two bytes into the emoji, so it
    // yields 1048574 and the last chunk is 4 + 100 = 104.
    const Case cases[] = {
        {"empty", "", {}},
        {"small", "# Title\n", {8}},
        {"exactly 8192", a8192, {8192}},
        {"two-byte char across 8192", a8191 + "\xC3\xA9" + "b", {8191, 3}},
        {"four-byte char across 8192", a8190 + "\xF0\x9F\x98\x80", {8190, 4}},
        {"byte-order mark kept", "\xEF\xBB\xBFx", {4}},
        {"three reads", big, {8192, 1048576, 1048576, 3 * 1048576 + 5 - 8192 - 2 * 1048576}},
        // Past the first megabyte several reads run at once; a character cut
        // at their edges still arrives whole, in order.
        {"four-byte char across a later read",
         std::string(8192 + 2 * 1048576 - 2, 'x') + "\xF0\x9F\x98\x80" + std::string(100, 'z'),
         {8192, 1048576, 1048574, 104}},
        {"many reads of two-byte chars", many_reads, many_sizes},
    };
    // One folder and one storage serve every case, and each case rewrites f.md before loading it.
    TempFolder dir;
    FolderStorage storage(dir.path);
    for (const Case& c : cases) {
        dir.write("f.md", c.bytes);
        LoadLog log = run_load(storage, "f.md");
        EXPECT_TRUE(log.done) << c.name << ": " << (log.failure ? log.failure->display() : "");
        EXPECT_EQ(sizes(log), c.chunk_sizes) << c.name;
        // EXPECT_TRUE on == is used instead of EXPECT_EQ so that a mismatch of these megabyte
        // strings is not printed in full.
        EXPECT_TRUE(joined(log) == c.bytes) << c.name;
        EXPECT_EQ(log.events_after_end, 0) << c.name;
    }
}

// A read that holds an invalid byte reports none of its bytes, so "0xFF after 10000 bytes" yields
// only the first 8192. An unfinished character at the file's end instead fails after the valid
// bytes before it are reported, so "abc" followed by 0xC3 yields {3}.
TEST(Load, InvalidOrUnfinishedUtf8FailsAfterTheValidReadsBeforeIt) {
    const std::string a10000(10000, 'a'), a8192(8192, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<size_t> chunk_sizes;  // reported before the failure
        const char* message;
    };
    // In "cut char ending a large file" (2097165 bytes), the last read runs from 1056768 and holds
    // 1040397 bytes. Without the three cut bytes it yields 1040394.
    const Case cases[] = {
        {"0xFF after 10000 bytes", a10000 + "\xFF" + "tail", {8192}, kNotUtf8},
        {"0xFF first", "\xFF", {}, kNotUtf8},
        {"overlong", "ab\xC0\xAF", {}, kNotUtf8},
        {"surrogate", "ab\xED\xA0\x80", {}, kNotUtf8},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {}, kNotUtf8},
        {"lone continuation", "a\x80", {}, kNotUtf8},
        {"last byte starts a two-byte char", "abc\xC3", {3}, kIncomplete},
        {"cut four-byte char after a full read", a8192 + "\xF0\x9F\x98", {8192}, kIncomplete},
        {"only a lead byte", "\xE2", {}, kIncomplete},
        // Past the first megabyte the reads overlap with building their
        // ropes; the order of what is reported stays the same.
        {"character cut at a later read's edge, then ASCII",
         std::string(8192 + 2 * 1048576 - 2, 'x') + "\xF0\x9F" + "tail",
         {8192, 1048576, 1048574},
         kNotUtf8},
        {"continuation byte starting a later read",
         std::string(8192 + 2 * 1048576, 'x') + "\x80" + "tail",
         {8192, 1048576, 1048576},
         kNotUtf8},
        {"0xFF in the fourth megabyte",
         std::string(3 * 1048576 + 100, 'b') + "\xFF",
         {8192, 1048576, 1048576},
         kNotUtf8},
        {"cut char ending a large file",
         std::string(2 * 1048576 + 10, 'c') + "\xF0\x9F\x98",
         {8192, 1048576, 1048576 - 8192 + 10},
         kIncomplete},
    };
    TempFolder dir;
    FolderStorage storage(dir.path);
    for (const Case& c : cases) {
        dir.write("f.md", c.bytes);
        LoadLog log = run_load(storage, "f.md");
        EXPECT_FALSE(log.done) << c.name;
        ASSERT_TRUE(log.failure) << c.name;
        EXPECT_EQ(log.failure->kind, IoErrorKind::InvalidData) << c.name;
        EXPECT_EQ(log.failure->display(), c.message) << c.name;
        EXPECT_EQ(sizes(log), c.chunk_sizes) << c.name;
        // What was reported must be a prefix of the file, with no byte invented or reordered
        // before the failure.
        EXPECT_TRUE(c.bytes.rfind(joined(log), 0) == 0) << c.name;
    }
}

struct UnreadableCase {
    const char* path;
    IoErrorKind kind;
    std::string message;
};

// Loads each path and expects a failure of the given kind and text with no Chunk event before it.
// The span accepts a case array of any length.
void expect_failures_without_chunks(const StorageBackend& storage,
                                    std::span<const UnreadableCase> cases) {
    for (const UnreadableCase& c : cases) {
        LoadLog log = run_load(storage, c.path);
        EXPECT_TRUE(log.chunks.empty()) << c.path;
        ASSERT_TRUE(log.failure) << c.path;
        EXPECT_EQ(log.failure->kind, c.kind) << c.path;
        EXPECT_EQ(log.failure->display(), c.message) << c.path;
    }
}

// A missing file, a path that climbs above the root and a folder opened as a file all fail before
// any byte is read. The folder case takes its kind and text from the platform error code through
// os_error_kind and system_text.
TEST(Load, FilesThatCannotBeReadFailWithoutChunks) {
    TempFolder dir;
    dir.make_folder("folder.md");
    FolderStorage storage(dir.path);
    const UnreadableCase cases[] = {
        {"missing.md", IoErrorKind::NotFound, missing_file_text()},
        {"../x.md", IoErrorKind::InvalidInput, "A workspace-relative path is required"},
        {"folder.md", os_error_kind(kFolderAsFileCode), system_text(kFolderAsFileCode)},
    };
    expect_failures_without_chunks(storage, cases);
}

#if defined(__linux__)
// A symlink to a folder outside the workspace and a FIFO inside it are both refused before any
// data is read.
TEST(Load, LinksOutAndFifosFailWithoutChunks_LinuxOnly) {
    TempFolder dir;
    TempFolder outside;
    outside.write("x.md", "secret");
    dir.link(outside.path, "out");
    ASSERT_EQ(::mkfifo(dir.at("pipe.md").c_str(), 0644), 0);
    FolderStorage storage(dir.path);
    const UnreadableCase cases[] = {
        {"out/x.md", IoErrorKind::PermissionDenied, "Path leaves the workspace"},
        // A FIFO would block a plain open until some writer appears.
        {"pipe.md", IoErrorKind::InvalidInput, "This is not a regular file"},
    };
    expect_failures_without_chunks(storage, cases);
}
#endif

// A storage can be built on a root that does not exist yet. Each load looks for the root again and
// fails NotFound until the folder appears, and after that the same object loads normally.
TEST(Load, StorageForAMissingRootFailsPerLoad) {
    TempFolder dir;
    FolderStorage storage(dir.at("later"));
    LoadLog before = run_load(storage, "a.md");
    ASSERT_TRUE(before.failure);
    EXPECT_EQ(before.failure->kind, IoErrorKind::NotFound);
    dir.make_folder("later");
    dir.write("later/a.md", "now");
    LoadLog after = run_load(storage, "a.md");
    EXPECT_TRUE(after.done);
    EXPECT_EQ(joined(after), "now");
}

// The text is larger than the 8192-byte first read and holds two- and three-byte characters, so
// read edges can fall inside them. An empty file gives an empty Rope, and a bad byte or a missing
// file gives the load's error.
TEST(LoadBlocking, CollectsTheWholeTextOrTheError) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + " é ✓\n";
    dir.write("big.md", text);
    dir.write("empty.md", "");
    dir.write("bad.md", "ok\xFF");

    auto big = load_blocking(storage, "big.md");
    ASSERT_TRUE(big.ok());
    EXPECT_TRUE(big->to_string() == text);

    auto empty = load_blocking(storage, "empty.md");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());

    auto bad = load_blocking(storage, "bad.md");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().display(), kNotUtf8);

    auto missing = load_blocking(storage, "none.md");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
}

// A backend whose loads give up without an end event: the load's thread
// ends, at most a chunk sent, and the callback's last copy goes with it.
// That thread starts as the program's loaders do. A std::thread detached
// here once its body had returned let winpthreads hand the thread's record
// to the next one started, which then never ran: its callback was never
// destroyed, and load_blocking waited for it until the test's time limit
// (under wine, one run in twenty beside busy loops).
struct SilentStorage final : StorageBackend {
    // Whether the thread sends one Chunk before it ends, with no Done or Failed in either case.
    bool send_chunk = false;
    void load(std::string_view, LoadCallback on_event) const override {
        // send_chunk is copied into the lambda, so the detached thread never reads the storage
        // object, which the test destroys at the end of each loop round.
        bool started = start_detached_thread([on_event = std::move(on_event), chunk = send_chunk] {
            if (chunk) on_event(LoadEvent{LoadEvent::Chunk{Rope::from_text("part")}});
        });
        // load returns void, so a thread that cannot start is reported as a test failure here.
        if (!started) ADD_FAILURE() << "cannot start the load's thread";
    }
    // The remaining overrides only complete the interface, and each returns an Other error with
    // the text "unused".
    Status<> write_atomically(std::string_view, const Rope&) const override { return unused(); }
    Result<std::vector<FolderEntry>> list_dir(std::string_view) const override {
        return Err{IoError::make(IoErrorKind::Other, "unused")};
    }
    Result<WatchHandle> watch(WatchCallback) const override {
        return Err{IoError::make(IoErrorKind::Other, "unused")};
    }
    Status<> rename(std::string_view, std::string_view) const override { return unused(); }
    Status<> delete_path(std::string_view) const override { return unused(); }
    Status<> create(std::string_view, NewItem) const override { return unused(); }
    Result<SaveCheck> save_if_unchanged(std::string_view, const Rope&, const Rope&) const override {
        return Err{IoError::make(IoErrorKind::Other, "unused")};
    }
    static Status<> unused() { return Err{IoError::make(IoErrorKind::Other, "unused")}; }
};

// With or without a chunk first, a loader that ends without Done or Failed makes load_blocking
// return an Other error reading "File loader stopped" rather than partial text.
TEST(LoadBlocking, LoaderGoneWithoutAnEndIsFileLoaderStopped) {
    for (bool chunk : {false, true}) {
        SilentStorage storage;
        storage.send_chunk = chunk;
        auto got = load_blocking(storage, "x.md");
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error().kind, IoErrorKind::Other);
        EXPECT_EQ(got.error().display(), "File loader stopped");
    }
}

}  // namespace
}  // namespace tsry
