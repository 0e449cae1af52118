// label: storage
// Gathered writes: many pieces in few system calls, continued correctly
// after writes that stop in the middle of a piece.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "support/temp_folder.h"

#if defined(__linux__)
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "platform/files/native_handle.h"
#endif

namespace tsry {
namespace {

// Pieces of varied sizes, some empty, numbered so that order shows.
std::vector<std::string> numbered_pieces(size_t count) {
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i) {
        size_t size = (i * 7919) % 3001;  // 0 to 3000 bytes
        std::string p = "<" + std::to_string(i) + ">";
        while (p.size() < size) p += static_cast<char>('a' + i % 26);
        if (i % 97 == 0) p.clear();
        out.push_back(std::move(p));
    }
    return out;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string all;
    for (const std::string& p : pieces) all += p;
    return all;
}

TEST(GatheredWrite, WritesEveryPieceInOrderToAFile) {
    TempFolder dir;
    auto folder = open_folder(dir.path);
    ASSERT_TRUE(folder.ok());
    for (size_t count : {0u, 1u, 1023u, 1024u, 1025u, 5000u}) {
        auto pieces = numbered_pieces(count);
        std::vector<std::string_view> views(pieces.begin(), pieces.end());
        const std::string name = "out" + std::to_string(count);
        auto f = create_new_file_at(*folder, name);
        ASSERT_TRUE(f.ok()) << f.error().display();
        ASSERT_TRUE(write_all_gathered(*f, views).ok());
        f->close();
        EXPECT_EQ(dir.read(name), joined(pieces)) << count;
    }
}

#if defined(__linux__)
void on_signal(int) {}

// A pipe read slowly while signals interrupt the writer: writev then
// returns after part of its pieces, often inside one.
TEST(GatheredWrite, ContinuesAfterWritesCutShortBySignals_LinuxOnly) {
    struct sigaction sa = {};
    sa.sa_handler = on_signal;  // no SA_RESTART: interrupted writes return early
    struct sigaction old = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &sa, &old), 0);

    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    FileHandle read_end = adopt_native_handle(fds[0]);
    FileHandle write_end = adopt_native_handle(fds[1]);
    auto pieces = numbered_pieces(6000);
    std::vector<std::string_view> views(pieces.begin(), pieces.end());

    std::string received;
    std::thread reader([&] {
        char buf[1500];
        for (;;) {
            ssize_t n = ::read(static_cast<int>(native_handle(read_end)), buf, sizeof buf);
            if (n <= 0) return;
            received.append(buf, static_cast<size_t>(n));
        }
    });
    std::atomic<bool> writing{true};
    pthread_t writer_thread = ::pthread_self();
    std::thread signaller([&] {
        while (writing.load()) {
            ::pthread_kill(writer_thread, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    Status<> st = write_all_gathered(write_end, views);
    writing.store(false);
    signaller.join();
    write_end.close();
    reader.join();
    ::sigaction(SIGUSR1, &old, nullptr);
    ASSERT_TRUE(st.ok()) << st.error().display();
    EXPECT_EQ(received.size(), joined(pieces).size());
    EXPECT_TRUE(received == joined(pieces));
}
#endif

}  // namespace
}  // namespace tsry
