// search_folder: a pool of reading threads over one canonical root.
#include "core/workspace/folder_search.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "base/utf8.h"
#include "core/buffer/rope_node.h"
#include "core/storage/loader.h"
#include "core/storage/workspace_path.h"
#include "core/workspace/piece_search.h"
#include "platform/files/beneath.h"
#include "platform/files/files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tsry {
namespace {

// A preview reaches 24 characters back and 64 forward: at most 4 bytes
// each, and one more character's worth back, as what is kept may begin
// inside a character.
constexpr size_t kBeforeBytes = (kPreviewCharsBefore + 1) * 4;
constexpr size_t kAfterBytes = kPreviewCharsAfter * 4;

bool is_cont(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The root, opened once: every file is opened beneath it.
struct Root {
    std::string given;  // as the storage has it, for the checked fallback
    FileHandle dir;     // the canonical root, opened as a folder
};

// The file as the loader would open it, or none when the loader would fail.
std::optional<FileHandle> open_file(const Root& root, std::string_view relative) {
    const RelativePath parsed = parse_relative_path(relative);
    if (!parsed.relative || parsed.names.empty()) return std::nullopt;
    if (root.dir.is_open()) {
        // A FIFO without a writer cannot hold the open; what is not a
        // regular file is not searched.
        auto f = open_beneath(root.dir, clean_relative_path(parsed), BeneathOpen::ReadFile,
                              BeneathLinks::Follow);
        if (f) return std::move(*f);
        // Missing, unreadable, a folder: the loader would fail too. A link
        // out of the root, an absolute link that stays inside, a link on the
        // component walk: the loader's own checks decide.
        if (!is_beneath_refusal(f.error())) return std::nullopt;
    }
    auto opened = open_for_loading(root.given, relative);
    if (!opened) return std::nullopt;
    return std::move(*opened);
}

// Characters and line breaks of the bytes before a position, counted as
// the rope counts them.
struct Position {
    uint64_t at = 0;  // absolute offset counted up to
    uint64_t chars = 0;
    uint64_t lines = 0;
};

// A cut at or before p (absolute, within the buffer) that splits neither a
// UTF-8 sequence nor a CR LF pair, so the rope's chunk scan counts exactly.
uint64_t safe_cut(const char* buf, uint64_t base, uint64_t len, uint64_t p, uint64_t floor) {
    while (p > floor && p < base + len && is_cont(buf[p - base])) --p;
    if (p > floor && p < base + len && buf[p - base] == '\n' && buf[p - 1 - base] == '\r') --p;
    return p;
}

// Counts [pos.at, p) and checks it as UTF-8 on the same pass: false when
// those bytes are not whole, valid sequences. Every cut is a safe_cut (or the
// end of the file), so checking piece after piece checks the file.
// The counts of s when it is all ASCII, as scan_chunk gives them (every
// byte a character; LF, VT, FF and CR breaks, CR LF once); none otherwise.
// Notes are mostly ASCII, and this is a fraction of the full check's work.
std::optional<rope_detail::Summary> ascii_counts(std::string_view s) {
    const char* p = s.data();
    const size_t n = s.size();
    size_t i = 0;
    size_t breaks = 0;
    size_t crlf = 0;
#if defined(__SSE2__)
    __m128i lanes = _mm_setzero_si128();  // breaks per byte lane, emptied before they wrap
    size_t blocks = 0;
    uint32_t cr_before = 0;  // the block before ended in CR
    auto empty_lanes = [&] {
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        breaks += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                  static_cast<size_t>(_mm_extract_epi16(sums, 4));
        lanes = _mm_setzero_si128();
        blocks = 0;
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(v) != 0) return std::nullopt;
        const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(0x0A));
        lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(3)), t));
        if (++blocks == 255) empty_lanes();
        const uint32_t cr =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        if ((cr | cr_before) != 0) {
            const uint32_t lf =
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
            crlf += static_cast<size_t>(std::popcount(((cr << 1) | cr_before) & lf));
        }
        cr_before = cr >> 15;
    }
    empty_lanes();
#endif
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 0x80) return std::nullopt;
        breaks += c >= 0x0A && c <= 0x0D;
        crlf += c == '\n' && i > 0 && p[i - 1] == '\r';
    }
    rope_detail::Summary sum;
    sum.bytes = n;
    sum.chars = n;
    sum.breaks = breaks - crlf;
    return sum;
}

bool count_to(Position& pos, const char* buf, uint64_t base, uint64_t p) {
    if (p <= pos.at) return true;
    const std::string_view bytes(buf + (pos.at - base), static_cast<size_t>(p - pos.at));
    std::optional<rope_detail::Summary> s = ascii_counts(bytes);
    if (!s) s = rope_detail::scan_checked_chunk(bytes);
    if (!s) return false;
    pos.chars += s->chars;
    pos.lines += s->breaks;
    pos.at = p;
    return true;
}

#if defined(__SSE2__)
// Bit i set where byte i of the 16 at p starts a character (is not 10xxxxxx).
uint32_t starts16(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // 0x80..0xBF are the signed bytes below -64.
    return ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)))) &
           0xFFFF;
}

// The position of the k-th set bit (k >= 1, at most the bits set) of m.
unsigned nth_bit(uint32_t m, unsigned k) {
    for (; k > 1; --k) m &= m - 1;
    return static_cast<unsigned>(std::countr_zero(m));
}
#endif

// Where a preview begins: the k-th character start back from at (the byte
// where a loop stepping back a byte at a time, counting starts, would stop),
// or 0 when there are fewer.
size_t chars_back(const char* raw, size_t at, unsigned k) {
    size_t end = at;  // bytes [.., end) still to look at
#if defined(__SSE2__)
    while (end >= 16) {
        const uint32_t m = starts16(raw + end - 16);
        const unsigned c = static_cast<unsigned>(std::popcount(m));
        if (c >= k) {
            // The k-th start from the top of the block.
            uint32_t top = m;
            for (; k > 1; --k) top &= ~(uint32_t{1} << (31 - std::countl_zero(top)));
            return end - 16 + static_cast<size_t>(31 - std::countl_zero(top));
        }
        k -= c;
        end -= 16;
    }
#endif
    for (size_t b = end; b > 0;) {
        --b;
        if (!is_cont(raw[b]) && --k == 0) return b;
    }
    return 0;
}

// Where a preview ends: the k-th character start after e (the stop of a loop
// stepping a character at a time from e), or len when there are fewer.
size_t chars_ahead(const char* raw, size_t len, size_t e, unsigned k) {
    size_t from = e + 1;  // the first byte that can be such a start
#if defined(__SSE2__)
    while (from + 16 <= len) {
        const uint32_t m = starts16(raw + from);
        const unsigned c = static_cast<unsigned>(std::popcount(m));
        if (c >= k) return from + nth_bit(m, k);
        k -= c;
        from += 16;
    }
#endif
    for (; from < len; ++from)
        if (!is_cont(raw[from]) && --k == 0) return from;
    return len;
}

// Appends the preview of the match at [at, at + n) of the len bytes held
// to previews: whole characters around it, CR and LF as spaces. Gives where
// it lies there.
Preview preview_at(const char* raw, size_t len, size_t at, size_t n, std::string& previews) {
    const size_t b = chars_back(raw, at, kPreviewCharsBefore);
    const size_t e = chars_ahead(raw, len, at + n, kPreviewCharsAfter);
    Preview p;
    p.from = previews.size();
    p.size = e - b;
    previews.append(raw + b, e - b);
    char* q = previews.data() + p.from;
    const size_t m = p.size;
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= m; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
        if (_mm_movemask_epi8(ends) == 0) continue;
        const __m128i spaced =
            _mm_or_si128(_mm_andnot_si128(ends, v), _mm_and_si128(ends, _mm_set1_epi8(' ')));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q + i), spaced);
    }
#endif
    for (; i < m; ++i)
        if (q[i] == '\r' || q[i] == '\n') q[i] = ' ';
    return p;
}

struct Scratch {
    std::unique_ptr<char[]> raw;   // the file's bytes [base, base + len)
    std::unique_ptr<char[]> fold;  // the same, ASCII-folded, when matching without case
    size_t capacity = 0;
    std::vector<TextMatch> found;  // the matches of the file being read
    std::string previews;          // and their previews, one after another

    void reserve(size_t n, bool folding) {
        if (n <= capacity && (!folding || fold)) return;
        size_t cap = std::max(n, capacity);
        auto r = std::make_unique_for_overwrite<char[]>(cap);
        if (capacity > 0) std::memcpy(r.get(), raw.get(), capacity);
        raw = std::move(r);
        if (folding) {
            auto f = std::make_unique_for_overwrite<char[]>(cap);
            if (fold && capacity > 0) std::memcpy(f.get(), fold.get(), capacity);
            fold = std::move(f);
        }
        capacity = cap;
    }
};

struct Needle {
    std::string bytes;  // folded when !case_sensitive
    bool fold = false;
    uint64_t chars = 0;
};

Needle make_needle(std::string_view query, bool case_sensitive) {
    Needle needle;
    needle.fold = !case_sensitive;
    needle.chars = utf8_char_count(query);
    needle.bytes = std::string(query);
    if (needle.fold) fold_ascii_to(query.data(), query.size(), needle.bytes.data());
    return needle;
}

// How often a waiting search asks whether it was superseded.
constexpr auto kCancelPoll = std::chrono::milliseconds(2);

enum class Outcome { NoMatch, Matches, Skip, Stopped, Restart };

// How a file is read: lazily nothing but the match search runs until the
// first match; eagerly every piece is checked and counted from the start.
enum class Scan : uint8_t { Lazy, Eager };

// One file, read piece by piece, first lazily; when the first match comes
// after the first piece, the file is read again eagerly.
// Matches gather in found (the thread's, kept between files) and go to out
// at the end, so out is allocated once.
Outcome scan_file(const FileHandle& file, const Needle& needle, size_t cap, Scratch& s,
                  const std::atomic<bool>& stop, Scan scan_kind, std::vector<TextMatch>& out) {
    std::vector<TextMatch>& found = s.found;
    found.clear();
    s.previews.clear();
    auto give = [&](Outcome o) {
        if (o == Outcome::Matches) {
            auto buffer = std::make_shared<const std::string>(s.previews);
            for (TextMatch& m : found) m.preview.buffer = buffer;
            out.assign(std::make_move_iterator(found.begin()),
                       std::make_move_iterator(found.end()));
        }
        found.clear();
        return o;
    };
    const size_t n = needle.bytes.size();
    uint64_t base = 0;  // absolute offset of raw[0]
    uint64_t len = 0;   // bytes held
    uint64_t scan = 0;  // where the next match may start
    bool checking = scan_kind == Scan::Eager;
    bool full = false;
    bool eof = false;
    Position pos;  // counted and checked up to pos.at
    for (bool first = true;; first = false) {
        if (!first && stop.load(std::memory_order_relaxed)) return give(Outcome::Stopped);
        s.reserve(static_cast<size_t>(len) + kFolderSearchPiece, needle.fold);
        // Read on from the end of what is held: a restart reads from the start.
        auto read = read_some_at(file, s.raw.get() + len, kFolderSearchPiece, base + len);
        if (!read) return give(Outcome::Skip);
        const size_t got = *read;
        if (got == 0) eof = true;
        if (needle.fold && got > 0) fold_ascii_to(s.raw.get() + len, got, s.fold.get() + len);
        len += got;
        const char* raw = s.raw.get();
        const std::string_view hay(needle.fold ? s.fold.get() : raw, static_cast<size_t>(len));

        if (!full) {
            // Starts from here on wait for the next piece: the match or its
            // preview may go on there.
            const int64_t reserve = eof ? 0 : static_cast<int64_t>(n - 1 + kAfterBytes);
            const uint64_t limit =
                base + static_cast<uint64_t>(std::max<int64_t>(0, int64_t(len) - reserve));
            size_t from = static_cast<size_t>(std::max(scan, base) - base);
            for (;;) {
                const size_t at = find_bytes(hay, needle.bytes, from);
                if (at == std::string_view::npos || base + at >= limit) break;
                if (!checking) {
                    if (base > 0) return give(Outcome::Restart);
                    checking = true;
                }
                const uint64_t a = base + at;
                // The line of a match that starts on the LF of a CR LF does
                // not count that break yet.
                const uint64_t cut = safe_cut(raw, base, len, a, pos.at);
                if (!count_to(pos, raw, base, cut)) return give(Outcome::Skip);
                const uint64_t start = pos.chars + (a - cut);  // only a CR lies between
                found.push_back(
                    TextMatch{start, start + needle.chars, pos.lines,
                              preview_at(raw, static_cast<size_t>(len), at, n, s.previews)});
                scan = a + n;
                from = at + n;
                if (found.size() >= cap) {
                    full = true;
                    break;
                }
            }
            if (!full) scan = std::max(scan, limit);
        }

        if (eof) {
            if (!checking) return give(Outcome::NoMatch);
            // The rest of the file; one ending inside a character fails here.
            if (!count_to(pos, raw, base, base + len)) return give(Outcome::Skip);
            return give(found.empty() ? Outcome::NoMatch : Outcome::Matches);
        }

        // A file that fits one piece is searched whole. Beyond that, keep
        // what the next piece still needs: the context before the next
        // possible match and any bytes not yet checked.
        if (len < kFolderSearchPiece) continue;
        uint64_t keep = scan > kBeforeBytes ? scan - kBeforeBytes : 0;
        if (checking) {
            // Check what no later match will count from: everything held,
            // or (still matching) up to the next possible start. The last
            // byte waits, so that the cut can see what follows it.
            const uint64_t upto = full ? base + len - 1 : std::min(scan, base + len - 1);
            if (!count_to(pos, raw, base, safe_cut(raw, base, len, upto, pos.at)))
                return give(Outcome::Skip);
            keep = full ? pos.at : std::min(keep, pos.at);
        }
        keep = std::max(keep, base);
        if (keep > base) {
            const size_t drop = static_cast<size_t>(keep - base);
            const size_t rest = static_cast<size_t>(len) - drop;
            std::memmove(s.raw.get(), s.raw.get() + drop, rest);
            if (needle.fold) std::memmove(s.fold.get(), s.fold.get() + drop, rest);
            base = keep;
            len = rest;
        }
    }
}

// What one file gave.
struct FileResult {
    bool done = false;
    std::vector<TextMatch> matches;  // empty: none, or the file was skipped
};

struct Shared {
    std::mutex mutex;
    std::condition_variable work;   // workers wait for room ahead
    std::condition_variable ready;  // the caller waits for the end
    size_t next = 0;                // next file to claim
    size_t taken = 0;               // files before this one are all done
    size_t total = 0;               // matches in those files
    size_t idle = 0;                // workers waiting for room ahead
    bool finished = false;          // every file done, or the cap reached
    std::vector<FileResult> results;
    std::atomic<bool> stop = false;
};

std::vector<TextMatch> search_one(const Root& root, const std::string& path, const Needle& needle,
                                  size_t cap, Scratch& scratch, const std::atomic<bool>& stop) {
    std::vector<TextMatch> matches;
    std::optional<FileHandle> f = open_file(root, path);
    if (!f) return matches;
    Outcome o = scan_file(*f, needle, cap, scratch, stop, Scan::Lazy, matches);
    if (o == Outcome::Restart) {
        matches.clear();
        o = scan_file(*f, needle, cap, scratch, stop, Scan::Eager, matches);
    }
    if (o != Outcome::Matches) matches.clear();
    return matches;
}

void worker(const Root& root, const std::vector<std::string>& paths, const Needle& needle,
            size_t max, Shared& sh) {
    Scratch scratch;
    for (;;) {
        size_t i = 0;
        size_t cap = 0;
        {
            std::unique_lock lock(sh.mutex);
            ++sh.idle;
            sh.work.wait(lock, [&] {
                return sh.stop.load() || sh.next >= paths.size() ||
                       sh.next < sh.taken + kFolderSearchAhead;
            });
            --sh.idle;
            if (sh.stop.load() || sh.next >= paths.size()) return;
            i = sh.next++;
            cap = max - std::min(max, sh.total);
        }
        std::vector<TextMatch> matches;
        if (cap > 0) matches = search_one(root, paths[i], needle, cap, scratch, sh.stop);
        std::lock_guard lock(sh.mutex);
        sh.results[i].matches = std::move(matches);
        sh.results[i].done = true;
        // The files done in order from the first: they decide the cap. The
        // caller is woken only at the end (a switch of threads per file would
        // cost more than searching a note).
        const size_t before = sh.taken;
        while (sh.taken < paths.size() && sh.results[sh.taken].done)
            sh.total += sh.results[sh.taken++].matches.size();
        if (!sh.finished && (sh.taken == paths.size() || sh.total >= max)) {
            sh.finished = true;
            sh.stop = true;
            sh.ready.notify_all();
            sh.work.notify_all();
        } else if (sh.taken > before && sh.idle > 0) {
            sh.work.notify_all();
        }
    }
}

}  // namespace

size_t folder_search_threads() {
    return std::clamp<size_t>(std::thread::hardware_concurrency() * 2, 1, 16);
}

std::optional<std::vector<TextMatch>> search_open_file(const FileHandle& file,
                                                       std::string_view query, bool case_sensitive,
                                                       size_t max, const std::atomic<bool>& stop) {
    std::vector<TextMatch> matches;
    if (query.empty() || max == 0 || check_utf8(query).state != Utf8State::Complete) return matches;
    Needle needle = make_needle(query, case_sensitive);
    Scratch scratch;
    Outcome o = scan_file(file, needle, max, scratch, stop, Scan::Lazy, matches);
    if (o == Outcome::Restart) {
        matches.clear();
        o = scan_file(file, needle, max, scratch, stop, Scan::Eager, matches);
    }
    if (o == Outcome::Stopped || o == Outcome::Skip) return std::nullopt;
    return matches;
}

std::optional<std::vector<FileMatches>> search_folder(
    const std::string& root, const std::vector<std::string>& paths, std::string_view query,
    bool case_sensitive, size_t max, const std::function<bool()>& cancelled, size_t threads) {
    std::vector<FileMatches> found;
    auto asked = [&] { return cancelled && cancelled(); };
    if (asked()) return std::nullopt;
    if (paths.empty() || query.empty() || max == 0 ||
        check_utf8(query).state != Utf8State::Complete)
        return found;
    const Needle needle = make_needle(query, case_sensitive);
    Root r{root, FileHandle()};
    if (auto canonical = canonical_path(root)) {
        if (auto dir = open_folder(*canonical)) r.dir = std::move(*dir);
    }

    Shared sh;
    sh.results.resize(paths.size());
    std::vector<std::thread> pool;
    const size_t count = std::clamp<size_t>(threads, 1, paths.size());
    for (size_t t = 0; t < count; ++t)
        pool.emplace_back([&] { worker(r, paths, needle, max, sh); });

    bool gave_up = false;
    {
        std::unique_lock lock(sh.mutex);
        while (!sh.ready.wait_for(lock, kCancelPoll, [&] { return sh.finished; })) {
            lock.unlock();
            gave_up = asked();
            lock.lock();
            if (gave_up) break;
        }
        sh.stop = true;
    }
    sh.work.notify_all();
    for (std::thread& t : pool) t.join();
    if (gave_up) return std::nullopt;

    size_t total = 0;
    for (size_t i = 0; i < sh.taken && total < max; ++i) {
        std::vector<TextMatch>& matches = sh.results[i].matches;
        if (matches.empty()) continue;
        if (matches.size() > max - total) matches.resize(max - total);
        total += matches.size();
        found.push_back(FileMatches{paths[i], std::move(matches)});
    }
    return found;
}

}  // namespace tsry
