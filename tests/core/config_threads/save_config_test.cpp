// label: export_config
// Writing settings.toml and session.toml: the messages posted, and the
// order of writes when several are asked for quickly.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "core/config_threads/config_threads.h"
#include "core/storage/folder_storage.h"
#include "messages.h"
#include "support/errno_error.h"
#include "support/storage_double.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

using namespace std::chrono_literals;

TEST(WriteOrder, OnlyTheNewestTicketWrites) {
    auto order = std::make_shared<WriteOrder>();
    WriteTicket first = next_write(order);
    WriteTicket second = next_write(order);
    EXPECT_LT(first.number, second.number);
    int writes = 0;
    auto write = [&] {
        ++writes;
        return Status<>(ok_unit());
    };
    EXPECT_FALSE(order->write_if_newest(first.number, write).has_value());
    EXPECT_EQ(writes, 0);
    auto done = order->write_if_newest(second.number, write);
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(done->ok());
    EXPECT_EQ(writes, 1);
}

// save_settings_thread is called directly here, and mail.take() runs right after it returns, so
// any message must already be posted by then. A successful write posts nothing; a failed one posts
// one msg::Status.
TEST(SaveSettingsThread, ReportsOnlyFailures) {
    TempFolder folder;
    auto order = std::make_shared<WriteOrder>();
    Mailbox mail;
    save_settings_thread(std::make_shared<FolderStorage>(folder.path), next_write(order),
                         Rope::from_text("theme = \"light\"\n"), mail.sink());
    EXPECT_TRUE(mail.take().empty());
    EXPECT_EQ(folder.read("settings.toml"), "theme = \"light\"\n");

    // folder.at("gone") names a folder that is never created, so the write fails and the storage's
    // missing-file text follows the "Cannot save settings: " prefix.
    save_settings_thread(std::make_shared<FolderStorage>(folder.at("gone")), next_write(order),
                         Rope::from_text("x"), mail.sink());
    std::vector<ConfigMessage> messages = mail.take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::get<msg::Status>(messages[0]).text,
              "Cannot save settings: " + missing_file_text());
}

// Issuing a later ticket is enough to make `older` stale. Its save is then skipped entirely: the
// file keeps "newest" and not even a status message is posted.
TEST(SaveSettingsThread, SupersededWriteIsSkipped) {
    TempFolder folder;
    folder.write("settings.toml", "newest");
    auto order = std::make_shared<WriteOrder>();
    WriteTicket older = next_write(order);
    next_write(order);
    Mailbox mail;
    save_settings_thread(std::make_shared<FolderStorage>(folder.path), older,
                         Rope::from_text("older"), mail.sink());
    EXPECT_EQ(folder.read("settings.toml"), "newest");
    EXPECT_TRUE(mail.take().empty());
}

// Waits until every thread holding a copy of token has ended.
void wait_for_threads(const std::shared_ptr<int>& token) {
    auto limit = std::chrono::steady_clock::now() + 10s;
    // start_save_settings gives back no thread handle, so the test polls instead of joining. Each
    // running thread holds a copy of the sink, and each copy holds a copy of token. Once the test
    // drops its own sink, a count of 1 means every thread has let go. The ten-second limit stops a
    // hung thread from blocking the run.
    while (token.use_count() > 1 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(1ms);
    }
    // A fatal assertion inside a helper returns only from the helper, so the calling test goes on
    // to its own checks.
    ASSERT_EQ(token.use_count(), 1);
}

// Ten saves are started back to back, each with a larger ticket. Whatever order their threads run
// in, the last text, "font_size = 20.0" (10 + 10), must end up on disk, with no message and no
// leftover temp file. Five rounds give a race more chances to show.
TEST(SaveSettingsThread, QuickSavesLeaveTheNewestTextOnDisk) {
    for (int round = 0; round < 5; ++round) {
        TempFolder folder;
        SharedStorage storage = std::make_shared<FolderStorage>(folder.path);
        auto order = std::make_shared<WriteOrder>();
        // The int's value is never read; only token's use_count matters, as the count of live sink
        // copies.
        auto token = std::make_shared<int>(0);
        Mailbox mail;
        ConfigSink inner = mail.sink();
        // Wrapping inner in a lambda that captures token makes every copy of the sink raise
        // token's count until that copy is destroyed.
        ConfigSink sink = [token, inner](ConfigMessage m) { inner(std::move(m)); };
        for (int i = 1; i <= 10; ++i) {
            std::string text = "font_size = " + std::to_string(10 + i) + ".0\n";
            start_save_settings(storage, next_write(order), Rope::from_text(text), sink);
        }
        // Drops the test's own copy, so only the threads' copies are still counted.
        sink = nullptr;
        wait_for_threads(token);
        EXPECT_EQ(folder.read("settings.toml"), "font_size = 20.0\n") << "round " << round;
        EXPECT_TRUE(mail.take().empty());
        // Zero leftover temp files means every finished or skipped write left nothing behind.
        EXPECT_EQ(folder.temp_files(), 0);
    }
}

// The older save is stalled inside WriteAtomically before the newer ticket is even issued. The
// final text must be "newer", so the newer write has to happen after the older one, not before it.
// Had it gone first, the released older write would have left "older" on disk.
TEST(SaveSettingsThread, NewerWriteWaitsForTheRunningOlderOne) {
    TempFolder folder;
    // The write of "older" waits until released, so a newer write can be
    // asked for while an older one is running.
    auto storage = std::make_shared<StorageDouble>(std::make_shared<FolderStorage>(folder.path));
    storage->hold(StorageOp::WriteAtomically,
                  [](const StorageCall& call) { return call.text == "older"; });
    auto order = std::make_shared<WriteOrder>();
    auto token = std::make_shared<int>(0);
    // The sink ignores every message; it only carries token into each thread.
    ConfigSink sink = [token](ConfigMessage) {};
    start_save_settings(storage, next_write(order), Rope::from_text("older"), sink);
    // Waits until the older save is actually inside its write, so the newer ticket is issued while
    // that write is under way.
    ASSERT_TRUE(storage->wait_until_held(StorageOp::WriteAtomically));
    start_save_settings(storage, next_write(order), Rope::from_text("newer"), sink);
    sink = nullptr;
    // Give the newer write every chance to overtake the stalled older one.
    std::this_thread::sleep_for(50ms);
    storage->release(StorageOp::WriteAtomically);
    wait_for_threads(token);
    EXPECT_EQ(folder.read("settings.toml"), "newer");
}

// Every call posts exactly one msg::SessionSaved, on success or failure. It carries the ticket
// number as its sequence, plus either the error text or nullopt on success.
TEST(SaveSessionThread, PostsExactlyOneAnswerWithItsSequence) {
    TempFolder folder;
    auto order = std::make_shared<WriteOrder>();
    struct Case {
        const char* name;
        std::string root;
        std::string text;
        std::optional<std::string> error;
    };
    const std::vector<Case> cases = {
        {"written", folder.path, "show_tree = true\n", std::nullopt},
        {"folder missing", folder.at("gone"), "show_tree = true\n", missing_file_text()},
        {"text not UTF-8", folder.path, "workspace = \"\xff\"\n",
         std::string("The session text is not UTF-8")},
    };
    for (const Case& c : cases) {
        Mailbox mail;
        // Each case takes a fresh ticket, so each is the newest when it runs and none is skipped
        // as stale.
        WriteTicket ticket = next_write(order);
        save_session_thread(std::make_shared<FolderStorage>(c.root), ticket, c.text, mail.sink());
        std::vector<ConfigMessage> messages = mail.take();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        const auto& saved = std::get<msg::SessionSaved>(messages[0]);
        EXPECT_EQ(saved.sequence, ticket.number) << c.name;
        EXPECT_EQ(saved.error, c.error) << c.name;
    }
    // Only the successful write reached the disk.
    EXPECT_EQ(folder.read("session.toml"), "show_tree = true\n");
    EXPECT_EQ(folder.temp_files(), 0);
}

// Unlike a settings save, a superseded session save still posts its SessionSaved answer. It leaves
// the file alone, and the newer save then writes.
TEST(SaveSessionThread, SupersededWriteStillAnswersButLeavesTheFile) {
    TempFolder folder;
    folder.write("session.toml", "newest");
    auto order = std::make_shared<WriteOrder>();
    WriteTicket older = next_write(order);
    WriteTicket newer = next_write(order);
    Mailbox mail;
    SharedStorage storage = std::make_shared<FolderStorage>(folder.path);
    save_session_thread(storage, older, "older", mail.sink());
    EXPECT_EQ(folder.read("session.toml"), "newest");
    save_session_thread(storage, newer, "show_outline = true\n", mail.sink());
    EXPECT_EQ(folder.read("session.toml"), "show_outline = true\n");
    std::vector<ConfigMessage> messages = mail.take();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(std::get<msg::SessionSaved>(messages[0]).sequence, older.number);
    EXPECT_EQ(std::get<msg::SessionSaved>(messages[1]).sequence, newer.number);
    EXPECT_FALSE(std::get<msg::SessionSaved>(messages[1]).error.has_value());
}

}  // namespace
}  // namespace tsry
