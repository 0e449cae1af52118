// label: storage
// Gathered writes: many pieces in few system calls, continued correctly
// after writes that stop in the middle of a piece.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "support/temp_folder.h"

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
    for (size_t count : {0u, 1u, 1023u, 1024u, 1025u, 5000u}) {
        auto pieces = numbered_pieces(count);
        std::vector<std::string_view> views(pieces.begin(), pieces.end());
        FileHandle f(::open(dir.at("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(f.is_open());
        ASSERT_TRUE(write_all_gathered(f, views).ok());
        f.close();
        EXPECT_EQ(dir.read("out"), joined(pieces)) << count;
    }
}

void on_signal(int) {}

// A pipe read slowly while signals interrupt the writer: writev then
// returns after part of its pieces, often inside one.
TEST(GatheredWrite, ContinuesAfterWritesCutShortBySignals) {
    struct sigaction sa = {};
    sa.sa_handler = on_signal;  // no SA_RESTART: interrupted writes return early
    struct sigaction old = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &sa, &old), 0);

    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    FileHandle read_end(fds[0]);
    FileHandle write_end(fds[1]);
    auto pieces = numbered_pieces(6000);
    std::vector<std::string_view> views(pieces.begin(), pieces.end());

    std::string received;
    std::thread reader([&] {
        char buf[1500];
        for (;;) {
            ssize_t n = ::read(read_end.fd(), buf, sizeof buf);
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

}  // namespace
}  // namespace tsry
