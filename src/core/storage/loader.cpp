// The loader thread and load_blocking.
#include "core/storage/loader.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/check.h"
#include "base/utf8.h"
#include "core/buffer/text_block.h"
#include "core/storage/folder_storage.h"
#include "core/storage/root_folder.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"
#include "platform/threads/detached_thread.h"

namespace tsry {

namespace {

LoadEvent failed(IoError error) {
    return LoadEvent{LoadEvent::Failed{std::move(error)}};
}

IoError not_utf8() {
    return IoError::make(IoErrorKind::InvalidData, "This file is not UTF-8");
}

IoError incomplete_end() {
    return IoError::make(IoErrorKind::InvalidData, "File ends with incomplete UTF-8");
}

// A read that fails with BrokenPipe counts as the end of the file (a
// pipe-like source that closed); nullopt then, or for 0 bytes.
Result<size_t> read_at(const FileHandle& file, char* buf, size_t len, uint64_t at) {
    auto got = read_some_at(file, buf, len, at);
    if (!got && got.error().kind == IoErrorKind::BrokenPipe) return size_t{0};
    return got;
}

// Where the complete characters of s end: an incomplete but valid start of
// a sequence at the very end is left out. Anything invalid counts as
// complete, for the check to find.
size_t complete_prefix(std::string_view s) {
    for (size_t k = 1; k <= 3 && k <= s.size(); ++k) {
        unsigned char b = static_cast<unsigned char>(s[s.size() - k]);
        if (b < 0x80) return s.size();
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        bool cut = check_utf8(s.substr(s.size() - k)).state == Utf8State::Incomplete;
        return cut ? s.size() - k : s.size();
    }
    return s.size();
}

// Where a load stands between reads: the next byte to read and the start
// of a character cut off by the last read (at most 3 bytes).
struct LoadPosition {
    uint64_t offset = 0;
    std::string carried;
};

// Whether reading in order hands a large file over to the workers.
enum class WhenLarge : uint8_t { Stop, ReadOn };

// Reads one at a time from pos on, checking each read with the bytes carried
// before it and reporting its complete characters. The first reads ask for
// first_size bytes until one comes back full, later ones for kReadBytes.
// Returns the last event (not yet reported), or nullopt with WhenLarge::Stop
// when a read of kReadBytes came back full: the file is large.
std::optional<LoadEvent> read_in_order(const FileHandle& file, LoadPosition& pos, size_t first_size,
                                       WhenLarge when_large, const LoadCallback& on_event) {
    // Room before the read for the carried bytes.
    constexpr size_t kCarryRoom = 3;
    size_t size = first_size;
    auto buf = std::make_unique_for_overwrite<char[]>(size + kCarryRoom);
    for (;;) {
        size_t carried = pos.carried.size();
        TSRY_CHECK(carried <= kCarryRoom, "a cut UTF-8 sequence is at most 3 bytes");
        std::memcpy(buf.get(), pos.carried.data(), carried);
        auto got = read_at(file, buf.get() + carried, size, pos.offset);
        if (!got) return failed(std::move(got).error());
        if (*got == 0) {
            if (carried > 0) return failed(incomplete_end());
            return LoadEvent{LoadEvent::Done{}};
        }
        pos.offset += *got;
        std::string_view all(buf.get(), carried + *got);
        Utf8Check check = check_utf8(all);
        if (check.state == Utf8State::Invalid) return failed(not_utf8());
        pos.carried.assign(all.substr(check.valid_len));
        if (check.valid_len > 0) {
            Rope text = Rope::from_valid_text(all.substr(0, check.valid_len));
            on_event(LoadEvent{LoadEvent::Chunk{std::move(text)}});
        }
        if (*got < size) continue;
        if (size == kReadBytes) {
            if (when_large == WhenLarge::Stop) return std::nullopt;
        } else {
            size = kReadBytes;
            buf = std::make_unique_for_overwrite<char[]>(size + kCarryRoom);
        }
    }
}

// What a worker found in one read of a large file: the bytes, the
// continuation bytes at their front (the end of a character the read before
// began), the start of a character cut off at their end, and the rope of the
// characters between, checked.
struct BlockRead {
    std::optional<IoError> error;  // the read failed
    size_t got = 0;                // bytes read; 0 at the end of the file
    TextBlockRef block;
    size_t lead = 0;
    size_t tail = 0;
    std::optional<Rope> text;  // nullopt: the bytes between are not UTF-8
};

BlockRead read_block(const FileHandle& file, uint64_t at) {
    BlockRead r;
    r.block = TextBlock::make_for_reading(kReadBytes);
    char* p = r.block->data();
    auto got = read_at(file, p, kReadBytes, at);
    if (!got) {
        r.error = std::move(got).error();
        return r;
    }
    r.got = *got;
    while (r.lead < 3 && r.lead < r.got && (static_cast<unsigned char>(p[r.lead]) & 0xC0) == 0x80)
        ++r.lead;
    size_t len = complete_prefix(std::string_view(p + r.lead, r.got - r.lead));
    r.tail = r.got - r.lead - len;
    r.text = len > 0 ? Rope::from_block(r.block, r.lead, len) : Rope();
    return r;
}

// The reads of a large file, megabyte by megabyte from one offset on, made
// by a few worker threads at once: each reads its share straight into text
// blocks, checks the bytes as UTF-8 and builds their rope over the block on
// the same pass. Reading into fresh memory, checking and counting all cost
// time in proportion to the bytes, and sharing them out is what brings a
// large load near the speed of reading the file. The loader thread takes
// the reads in order; workers run at most a few reads ahead of it.
class ParallelReads {
  public:
    ParallelReads(const FileHandle& file, uint64_t from) : file_(file), from_(from) {
        unsigned cores = std::thread::hardware_concurrency();
        size_t workers = std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, kMaxWorkers);
        try {
            for (size_t w = 0; w < workers; ++w)
                threads_.emplace_back([this, w, workers] { work(w, workers); });
        } catch (const std::system_error&) {
            invariant_failed("cannot start a file loader thread");
        }
    }
    ParallelReads(const ParallelReads&) = delete;
    ParallelReads& operator=(const ParallelReads&) = delete;
    ~ParallelReads() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            changed_.notify_all();
        }
        for (std::thread& t : threads_) t.join();
    }

    // Read k (from 0), waiting for it; the reads before it are taken.
    BlockRead take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !ready_.empty() && ready_.front().has_value(); });
        BlockRead r = std::move(*ready_.front());
        ready_.pop_front();
        ++next_;
        changed_.notify_all();
        return r;
    }

  private:
    static constexpr size_t kMaxWorkers = 3;
    static constexpr size_t kAhead = 6;  // reads a worker may start past the one taken next

    void work(size_t w, size_t workers) {
        for (size_t k = w;; k += workers) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || k < next_ + kAhead; });
                if (stop_) return;
            }
            BlockRead r = read_block(file_, from_ + k * kReadBytes);
            bool last = r.error || r.got < kReadBytes;
            {
                std::lock_guard lock(mutex_);
                if (ready_.size() < k - next_ + 1) ready_.resize(k - next_ + 1);
                ready_[k - next_] = std::move(r);
                changed_.notify_all();
            }
            if (last) return;  // the end of the file, or of what can be read
        }
    }

    const FileHandle& file_;
    const uint64_t from_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::optional<BlockRead>> ready_;  // reads next_, next_ + 1, ...
    size_t next_ = 0;                             // the read take() returns next
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// Reads a large file on from pos through the workers, reporting the reads
// in order; each joins the character cut at its front with the bytes
// carried before it. Returns the last event, or nullopt after a short read
// (the end of the file as it was then; the caller reads on in order).
std::optional<LoadEvent> read_in_parallel(const FileHandle& file, LoadPosition& pos,
                                          const LoadCallback& on_event) {
    ParallelReads reads(file, pos.offset);
    for (;;) {
        BlockRead r = reads.take();
        if (r.error) return failed(std::move(*r.error));
        if (r.got == 0) {
            if (!pos.carried.empty()) return failed(incomplete_end());
            return LoadEvent{LoadEvent::Done{}};
        }
        pos.offset += r.got;
        const char* p = r.block->data();
        std::string joint = pos.carried + std::string(p, r.lead);
        Utf8State state = joint.empty() ? Utf8State::Complete : check_utf8(joint).state;
        Rope chunk;
        if (state == Utf8State::Invalid) return failed(not_utf8());
        if (state == Utf8State::Incomplete) {
            // Fine only while nothing else came: a read of a few bytes that
            // still do not finish the character.
            if (r.got > r.lead) return failed(not_utf8());
            pos.carried = std::move(joint);
        } else {
            if (!r.text) return failed(not_utf8());
            if (!joint.empty()) chunk = Rope::from_valid_text(joint);
            pos.carried.assign(p + r.got - r.tail, r.tail);
        }
        chunk.append(*r.text);
        if (!chunk.empty()) on_event(LoadEvent{LoadEvent::Chunk{std::move(chunk)}});
        if (r.got < kReadBytes) return std::nullopt;
    }
}

}  // namespace

Result<FileHandle> open_for_loading(const std::string& root, std::string_view relative) {
    auto place = place_followed_path(root, relative);
    if (!place) return Err{std::move(place).error()};
    if (place->missing) return Err{std::move(*place->missing)};
    // A FIFO, device or socket is refused without blocking on it.
    return open_place(*place, BeneathOpen::ReadFile);
}

void loader_thread(const std::string& root, const std::string& relative,
                   const LoadCallback& on_event) {
    auto opened = open_for_loading(root, relative);
    if (!opened) return on_event(failed(std::move(opened).error()));
    FileHandle file = std::move(*opened);

    // The first reads are small and reported at once, so the beginning of a
    // large file shows quickly; most notes end within the first one. Once a
    // megabyte read comes back full the file is large, and the workers read
    // on; after a short read of theirs the rest is read in order again.
    LoadPosition pos;
    std::optional<LoadEvent> last =
        read_in_order(file, pos, kFirstReadBytes, WhenLarge::Stop, on_event);
    if (!last) last = read_in_parallel(file, pos, on_event);
    if (!last) last = read_in_order(file, pos, kReadBytes, WhenLarge::ReadOn, on_event);
    file.close();  // before the last event
    on_event(std::move(*last));
}

void start_loader(std::string root, std::string relative, LoadCallback on_event) {
    bool started = start_detached_thread(
        [root = std::move(root), relative = std::move(relative), on_event = std::move(on_event)] {
            loader_thread(root, relative, on_event);
        });
    if (!started) invariant_failed("cannot start a file loader thread");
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
