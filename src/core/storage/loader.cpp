// The loader thread and load_blocking.
#include "core/storage/loader.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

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

namespace {

// One checked read waiting for its rope: the buffer and its valid prefix.
struct CheckedRead {
    std::unique_ptr<char[]> buf;
    size_t valid = 0;
};

// Large files are read and checked on the loader thread while a second
// thread builds the ropes of the reads before and reports them, so the two
// passes over the bytes (the UTF-8 check, then cutting and counting the
// rope's chunks) overlap. Reads travel in order through a queue of a few
// buffers, which come back to the reader for reuse. Files of a megabyte or
// less (nearly every note, and the files a workspace search reads) never
// start it.
class ChunkBuilder {
  public:
    explicit ChunkBuilder(const LoadCallback& on_event) : on_event_(on_event) {
        for (size_t i = 0; i < kBuffers; ++i)
            free_.push_back(std::make_unique_for_overwrite<char[]>(kReadBytes + kCarryRoom));
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            TSRY_CHECK(false, "cannot start a file loader thread");
        }
    }
    ChunkBuilder(const ChunkBuilder&) = delete;
    ChunkBuilder& operator=(const ChunkBuilder&) = delete;
    // Reports the reads still queued and the end, then stops the thread.
    ~ChunkBuilder() { finish(std::nullopt); }

    // A buffer to read into (waits while every buffer is queued).
    std::unique_ptr<char[]> take_buffer() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !free_.empty(); });
        auto buf = std::move(free_.back());
        free_.pop_back();
        return buf;
    }

    void push(CheckedRead read) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(read));
        changed_.notify_all();
    }

    // The last event, after every queued read: Done, or Failed with error.
    void finish(std::optional<IoError> error) {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            end_ = std::move(error);
            ended_ = true;
            changed_.notify_all();
        }
        thread_.join();
    }

  private:
    static constexpr size_t kBuffers = 3;

    void run() {
        for (;;) {
            CheckedRead read;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !queue_.empty() || ended_; });
                if (queue_.empty()) break;
                read = std::move(queue_.front());
                queue_.pop_front();
            }
            if (read.valid > 0) {
                Rope text = Rope::from_valid_text(std::string_view(read.buf.get(), read.valid));
                on_event_(LoadEvent{LoadEvent::Chunk{std::move(text)}});
            }
            std::lock_guard lock(mutex_);
            free_.push_back(std::move(read.buf));
            changed_.notify_all();
        }
        if (end_) {
            report_failure(on_event_, std::move(*end_));
        } else {
            on_event_(LoadEvent{LoadEvent::Done{}});
        }
    }

    const LoadCallback& on_event_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<CheckedRead> queue_;
    std::vector<std::unique_ptr<char[]>> free_;
    bool ended_ = false;
    std::optional<IoError> end_;
    std::thread thread_;
};

// What one read found: the bytes read, how many of them (after the carried
// ones) are valid and complete, or the failure that ends the load.
struct ReadOutcome {
    size_t got = 0;    // 0: the end of the file
    size_t valid = 0;  // complete characters at the front of the buffer
    size_t total = 0;  // carried plus read bytes in the buffer
    std::optional<IoError> error;
};

ReadOutcome read_and_check(const FileHandle& file, char* buf, size_t carried, size_t size) {
    ReadOutcome out;
    auto got = read_some(file, buf + carried, size);
    if (!got) {
        // A pipe-like source that closed counts as the end of the file.
        if (got.error().kind != IoErrorKind::BrokenPipe) out.error = std::move(got).error();
        out.total = carried;
        return out;
    }
    out.got = *got;
    out.total = carried + *got;
    if (out.got == 0) return out;
    Utf8Check check = check_utf8(std::string_view(buf, out.total));
    if (check.state == Utf8State::Invalid) {
        out.error = IoError::make(IoErrorKind::InvalidData, "This file is not UTF-8");
        return out;
    }
    out.valid = check.valid_len;
    TSRY_CHECK(out.total - out.valid < kCarryRoom, "a cut UTF-8 sequence is at most 3 bytes");
    return out;
}

IoError incomplete_end() {
    return IoError::make(IoErrorKind::InvalidData, "File ends with incomplete UTF-8");
}

}  // namespace

void loader_thread(const std::string& root, const std::string& relative,
                   const LoadCallback& on_event) {
    auto target = resolve_workspace_path(root, relative);
    if (!target) return report_failure(on_event, std::move(target).error());
    auto opened = open_regular_for_reading(*target);
    if (!opened) return report_failure(on_event, std::move(opened).error());
    FileHandle file = std::move(*opened);

    // The first reads are small and reported at once, so the beginning of a
    // large file shows quickly; most notes end within the first one. A full
    // read means a large file: the rest goes through the builder.
    char first[kFirstReadBytes + kCarryRoom];
    size_t carried = 0;
    ReadOutcome r;
    for (;;) {
        r = read_and_check(file, first, carried, kFirstReadBytes);
        if (r.error) return report_failure(on_event, std::move(*r.error));
        if (r.got == 0) {
            if (carried > 0) return report_failure(on_event, incomplete_end());
            return on_event(LoadEvent{LoadEvent::Done{}});
        }
        if (r.valid > 0) {
            Rope text = Rope::from_valid_text(std::string_view(first, r.valid));
            on_event(LoadEvent{LoadEvent::Chunk{std::move(text)}});
        }
        carried = r.total - r.valid;
        std::memmove(first, first + r.valid, carried);
        if (r.got == kFirstReadBytes) break;
    }

    // Reads of 1 MiB from here. The first one is handled here too; once one
    // comes back full the file is large, and the builder takes over the ropes.
    std::optional<ChunkBuilder> builder;
    auto end = [&](std::optional<IoError> error) {
        if (builder) return builder->finish(std::move(error));
        if (error) return report_failure(on_event, std::move(*error));
        on_event(LoadEvent{LoadEvent::Done{}});
    };
    auto buf = std::make_unique_for_overwrite<char[]>(kReadBytes + kCarryRoom);
    std::memcpy(buf.get(), first, carried);
    for (;;) {
        r = read_and_check(file, buf.get(), carried, kReadBytes);
        if (r.error) return end(std::move(r.error));
        if (r.got == 0) return end(carried > 0 ? std::optional(incomplete_end()) : std::nullopt);
        carried = r.total - r.valid;
        if (builder) {
            std::unique_ptr<char[]> next = builder->take_buffer();
            std::memcpy(next.get(), buf.get() + r.valid, carried);
            builder->push(CheckedRead{std::move(buf), r.valid});
            buf = std::move(next);
            continue;
        }
        if (r.valid > 0) {
            Rope text = Rope::from_valid_text(std::string_view(buf.get(), r.valid));
            on_event(LoadEvent{LoadEvent::Chunk{std::move(text)}});
        }
        std::memmove(buf.get(), buf.get() + r.valid, carried);
        if (r.got == kReadBytes) builder.emplace(on_event);
    }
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
