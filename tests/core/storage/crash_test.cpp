// label: storage
// timeout: 180
// A writer killed at a random moment of write_atomically over an existing
// file leaves that file holding the whole old or the whole new text, never a
// mixture, a truncation or nothing; and a private file's text is never left
// readable by others in a temporary file. A killed writer ends only once
// its sync to the disk has, which on a disk busy with other tests can take
// seconds a round: hence the longer limit.
// Linux only: the writer is a forked process killed with SIGKILL.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "core/storage/folder_storage.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

std::string text_of(char fill, size_t lines) {
    std::string out;
    for (size_t i = 0; i < lines; ++i) {
        out += "line " + std::to_string(i) + " ";
        out.append(40, fill);
        out += '\n';
    }
    return out;
}

TEST(AtomicWriteCrash, KilledWriterLeavesTheWholeOldOrTheWholeNewText_LinuxOnly) {
    TempFolder dir;
    FolderStorage storage(dir.path);
    const std::string first = text_of('a', 5000);   // about 250 KB
    const std::string second = text_of('b', 7000);  // a different length, too
    const Rope ropes[2] = {Rope::from_text(first), Rope::from_text(second)};
    dir.write("doc.md", first);
    ASSERT_EQ(::chmod(dir.at("doc.md").c_str(), 0600), 0);

    // Kill points spread over about three writes: one write's duration is
    // measured here only to scale the random delays to this machine.
    auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(storage.write_atomically("doc.md", ropes[0]).ok());
    auto one_write = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - before)
                         .count();
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> delay_us(0, std::max<long>(3 * one_write, 1000));
    bool saw_first = false, saw_second = false;
    for (int round = 0; round < 80; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child rewrites the file, alternating texts, until it is killed.
            for (unsigned i = 0;; ++i) {
                if (!storage.write_atomically("doc.md", ropes[(i + 1) % 2]).ok()) ::_exit(3);
            }
        }
        ::usleep(static_cast<useconds_t>(delay_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed, status " << status;

        std::string now = dir.read("doc.md");
        ASSERT_TRUE(now == first || now == second)
            << "round " << round << " (seed " << seed << "): " << now.size() << " bytes";
        (now == first ? saw_first : saw_second) = true;
        // A killed writer cannot clean up its temporary file; that is
        // expected, but it must not leave the text readable by others.
        for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
            if (e.path().filename().string().rfind(".tmp", 0) != 0) continue;
            auto perms = std::filesystem::symlink_status(e.path()).permissions();
            EXPECT_EQ(
                perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                std::filesystem::perms::none)
                << "round " << round << ": " << e.path();
            std::filesystem::remove(e.path());
        }
    }
}

}  // namespace
}  // namespace tsry
#endif
