// label: markdown_index
// The request channel and the Markdown worker thread: the first request and a
// request after a forget analyse the whole text, a forget posts nothing,
// answers come in request order, and the thread ends with the last sender.
#include "core/markdown/markdown_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tsry {
namespace {

using namespace std::chrono_literals;

TEST(Channel, OrderedDrainedThenClosed) {
    auto [tx, rx] = make_channel<int>();
    Sender<int> second = tx;
    for (int i = 0; i < 5; ++i) (i % 2 ? tx : second).send(i);
    tx = Sender<int>();
    EXPECT_FALSE(tx.send(99));  // a sender of no channel drops the value
    second.send(5);
    second = Sender<int>();
    // Queued values still arrive after the last sender is gone, then the end.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(rx.recv(), i);
    EXPECT_EQ(rx.recv(), std::nullopt);
}

TEST(Channel, ReceiverWaitsForSenderOnOtherThread) {
    auto [tx, rx] = make_channel<std::string>();
    std::thread producer([tx = std::move(tx)] {
        for (int i = 0; i < 1000; ++i) tx.send(std::to_string(i));
    });
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rx.recv(), std::to_string(i));
    producer.join();
    EXPECT_EQ(rx.recv(), std::nullopt);
}

// Collects what the worker posts. Its end waits for the worker's: the
// worker drops its poster once it has freed its indexes, and a test that
// returned before that had the process's end race the freeing (the leak
// check at exit once found half-freed trees).
struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<MarkdownAnalyzed> messages;

    struct Gone {
        std::promise<void> done;
        ~Gone() { done.set_value(); }
    };
    std::shared_ptr<Gone> gone_token = std::make_shared<Gone>();
    std::future<void> gone = gone_token->done.get_future();

    Inbox() = default;
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;
    // The test's senders, declared after the inbox, are gone by now.
    ~Inbox() {
        gone_token.reset();
        gone.wait_for(30s);
    }

    PostAnalyzed poster() {
        return [this, token = gone_token](MarkdownAnalyzed m) {
            std::lock_guard lock(mutex);
            messages.push_back(std::move(m));
            arrived.notify_all();
        };
    }
    // Waits until n messages are in (generous limit so that a fault fails
    // instead of hanging).
    std::vector<MarkdownAnalyzed> wait_for(size_t n) {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, 30s, [&] { return messages.size() >= n; });
        return messages;
    }
};

AnalysisRequest request(DocumentId doc, uint64_t revision, std::string_view text, uint64_t from,
                        uint64_t to) {
    return AnalysisRequest{from, to, doc, 7, revision, Rope::from_text(text)};
}

AnalysisRequest forget(DocumentId doc) {
    return AnalysisRequest{0, 0, doc, 0, 0, std::nullopt};
}

std::vector<std::string> texts(const MarkdownIndex& index) {
    std::vector<std::string> out;
    for (const LineInfo& l : index.lines) out.push_back(l.text);
    return out;
}

TEST(MarkdownWorker, FullAnalysisFirstAndAfterForget) {
    Inbox inbox;
    AnalysisSender tx = start_markdown_worker(inbox.poster());
    // A first request names only line 0, yet all three lines are analysed.
    tx.send(request(DocumentId{1}, 1, "# a\nb\nc", 0, 1));
    // Known document, narrow range: the walk stops at the unchanged line 1,
    // so line 2 keeps its old record.
    tx.send(request(DocumentId{1}, 2, "# a\nb\nZ", 0, 1));
    // Forgetting an unknown document posts nothing.
    tx.send(forget(DocumentId{42}));
    tx.send(forget(DocumentId{1}));
    // After the forget the same narrow request analyses everything again.
    tx.send(request(DocumentId{1}, 3, "# a\nb\nZ", 0, 1));
    std::vector<MarkdownAnalyzed> got = inbox.wait_for(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(texts(got[0].index), (std::vector<std::string>{"# a\n", "b\n", "c"}));
    EXPECT_EQ(got[0].index.headings.size(), 1u);
    EXPECT_EQ(texts(got[1].index), (std::vector<std::string>{"# a\n", "b\n", "c"}));
    EXPECT_EQ(texts(got[2].index), (std::vector<std::string>{"# a\n", "b\n", "Z"}));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].document, DocumentId{1});
        EXPECT_EQ(got[i].load_generation, 7u);
        EXPECT_EQ(got[i].revision, i + 1);
    }
    // Answers keep request order, so had a forget posted anything it would
    // stand before the third answer above.
}

TEST(MarkdownWorker, AnswersInRequestOrderPerDocument) {
    Inbox inbox;
    AnalysisSender tx = start_markdown_worker(inbox.poster());
    AnalysisSender other = tx;
    std::string text;
    for (uint64_t rev = 1; rev <= 60; ++rev) {
        text += rev % 5 ? "line\n" : "# h\n";
        (rev % 2 ? tx : other).send(request(DocumentId{rev % 3}, rev, text, 0, rev + 1));
    }
    std::vector<MarkdownAnalyzed> got = inbox.wait_for(60);
    ASSERT_EQ(got.size(), 60u);
    for (uint64_t i = 0; i < 60; ++i) {
        EXPECT_EQ(got[i].revision, i + 1);
        EXPECT_EQ(got[i].document, DocumentId{(i + 1) % 3});
        EXPECT_EQ(got[i].index.lines.size(), i + 2);
        EXPECT_EQ(got[i].index.headings.size(), (i + 1) / 5);
    }
}

TEST(MarkdownWorker, EndsWhenLastSenderDropped) {
    // The worker drops its poster when it leaves the loop; a token captured
    // by the poster shows that moment.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    struct Token {
        std::shared_ptr<std::promise<void>> done;
        ~Token() {
            if (done) done->set_value();
        }
    };
    auto token = std::make_shared<Token>();
    token->done = std::move(done);
    Inbox inbox;
    PostAnalyzed inner = inbox.poster();
    AnalysisSender tx = start_markdown_worker([token, inner](MarkdownAnalyzed m) { inner(m); });
    token.reset();
    AnalysisSender copy = tx;
    tx.send(request(DocumentId{1}, 1, "x", 0, 1));
    tx = AnalysisSender();
    EXPECT_EQ(ended.wait_for(50ms), std::future_status::timeout);  // a copy still sends
    copy.send(request(DocumentId{1}, 2, "y", 0, 1));
    copy = AnalysisSender();
    ASSERT_EQ(ended.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(inbox.wait_for(2).size(), 2u);  // requests in hand were still answered
}

}  // namespace
}  // namespace tsry
