// The loader thread and load_blocking.
#include "core/storage/loader.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/base/check.h"
#include "core/base/utf8.h"
#include "core/storage/folder_storage.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"

namespace tsry {

namespace {

// Room after the read for the at most 3 bytes of a sequence cut by the
// previous read, which wait at the front of the buffer.
constexpr size_t kCarryRoom = 4;

void report_failure(const LoadCallback& on_event, IoError error) {
    on_event(LoadEvent{LoadEvent::Failed{std::move(error)}});
}

}  // namespace

void loader_thread(const std::string& root, const std::string& relative,
                   const LoadCallback& on_event) {
    auto target = resolve_workspace_path(root, relative);
    if (!target) return report_failure(on_event, std::move(target).error());
    auto opened = open_regular_for_reading(*target);
    if (!opened) return report_failure(on_event, std::move(opened).error());
    FileHandle file = std::move(*opened);

    size_t read_size = kFirstReadBytes;
    auto buf = std::make_unique_for_overwrite<char[]>(read_size + kCarryRoom);
    size_t pending = 0;  // carried bytes at buf[0..pending)
    for (;;) {
        auto got = read_some(file, buf.get() + pending, read_size);
        if (!got) {
            // A pipe-like source that closed counts as the end of the file.
            if (got.error().kind == IoErrorKind::BrokenPipe) break;
            file.close();
            return report_failure(on_event, std::move(got).error());
        }
        if (*got == 0) break;
        size_t total = pending + *got;
        Utf8Check check = check_utf8(std::string_view(buf.get(), total));
        if (check.state == Utf8State::Invalid) {
            file.close();
            return report_failure(
                on_event, IoError::make(IoErrorKind::InvalidData, "This file is not UTF-8"));
        }
        if (check.valid_len > 0) {
            // Just validated: the rope need not check it again.
            Rope text = Rope::from_valid_text(std::string_view(buf.get(), check.valid_len));
            on_event(LoadEvent{LoadEvent::Chunk{std::move(text)}});
        }
        pending = total - check.valid_len;
        TSRY_CHECK(pending < kCarryRoom, "a cut UTF-8 sequence is at most 3 bytes");
        // The big buffer only once the first read came back full: most notes
        // end within it, and a zeroed megabyte per small file was most of
        // the cost of searching a workspace.
        if (read_size < kReadBytes && *got == read_size) {
            auto bigger = std::make_unique_for_overwrite<char[]>(kReadBytes + kCarryRoom);
            std::memcpy(bigger.get(), buf.get() + check.valid_len, pending);
            buf = std::move(bigger);
            read_size = kReadBytes;
        } else if (pending > 0) {
            std::memmove(buf.get(), buf.get() + check.valid_len, pending);
        }
    }
    file.close();
    if (pending > 0) {
        return report_failure(
            on_event, IoError::make(IoErrorKind::InvalidData, "File ends with incomplete UTF-8"));
    }
    on_event(LoadEvent{LoadEvent::Done{}});
}

void start_loader(std::string root, std::string relative, LoadCallback on_event) {
    try {
        std::thread([root = std::move(root), relative = std::move(relative),
                     on_event = std::move(on_event)] {
            loader_thread(root, relative, on_event);
        }).detach();
    } catch (const std::system_error&) {
        TSRY_CHECK(false, "cannot start a file loader thread");
    }
}

void FolderStorage::load(std::string_view relative, LoadCallback on_event) const {
    start_loader(root_, std::string(relative), std::move(on_event));
}

namespace {

// The receiving end of one load_blocking call. The loader's callback holds a
// LoadSender; when the last copy of it is gone the channel is closed.
struct LoadChannel {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<LoadEvent> events;
    bool closed = false;
};

struct LoadSender {
    explicit LoadSender(std::shared_ptr<LoadChannel> ch) : channel(std::move(ch)) {}
    LoadSender(const LoadSender&) = delete;
    LoadSender& operator=(const LoadSender&) = delete;

    std::shared_ptr<LoadChannel> channel;

    ~LoadSender() {
        std::lock_guard lock(channel->mutex);
        channel->closed = true;
        channel->ready.notify_all();
    }

    void send(LoadEvent event) const {
        std::lock_guard lock(channel->mutex);
        channel->events.push_back(std::move(event));
        channel->ready.notify_all();
    }
};

}  // namespace

Result<Rope> load_blocking(const StorageBackend& storage, std::string_view relative) {
    auto channel = std::make_shared<LoadChannel>();
    {
        auto sender = std::make_shared<LoadSender>(channel);
        storage.load(relative, [sender](LoadEvent event) { sender->send(std::move(event)); });
    }
    Rope text;
    for (;;) {
        std::unique_lock lock(channel->mutex);
        channel->ready.wait(lock, [&] { return !channel->events.empty() || channel->closed; });
        if (channel->events.empty()) {
            return Err{IoError::make(IoErrorKind::Other, "File loader stopped")};
        }
        LoadEvent event = std::move(channel->events.front());
        channel->events.pop_front();
        lock.unlock();
        if (auto* chunk = std::get_if<LoadEvent::Chunk>(&event.value)) {
            text.append(chunk->text);
        } else if (std::holds_alternative<LoadEvent::Done>(event.value)) {
            return text;
        } else {
            return Err{std::move(std::get<LoadEvent::Failed>(event.value).error)};
        }
    }
}

}  // namespace tsry
