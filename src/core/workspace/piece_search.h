// PieceSearcher: finds the occurrences of a needle in a text that arrives
// piece by piece (rope chunks, slices of a string), left to right and without
// overlaps, including occurrences that cross piece boundaries. Only the
// undecided tail of a piece (fewer bytes than the needle) is carried over.
// Without case sensitivity both sides are compared after ASCII folding
// (A-Z to a-z), which keeps every length and position.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tsry {

// First occurrence of needle (non-empty) in hay at or after byte from, or
// npos. SSE2 filter on the needle's first and last bytes where available.
size_t find_bytes(std::string_view hay, std::string_view needle, size_t from);

// ASCII-folds src into out (resized to src's length) and returns it.
std::string_view fold_ascii(std::string_view src, std::string& out);
// The same into n bytes at dst.
void fold_ascii_to(const char* src, size_t n, char* dst);

class PieceSearcher {
  public:
    // needle must not be empty.
    PieceSearcher(std::string_view needle, bool case_sensitive);

    // Feeds the next piece. on_match(byte offset in the whole text) is
    // called for every occurrence now decided; returning false stops the
    // search, and feed then returns false (later feeds report nothing).
    template <class F>
    bool feed(std::string_view piece, F&& on_match);

  private:
    std::string needle_;  // folded when !case_sensitive
    bool fold_;
    bool stopped_ = false;
    std::string folded_;      // scratch: the folded piece
    std::string joined_;      // scratch: carry_ + head of the piece
    std::string carry_;       // undecided bytes at the end of the text so far
    size_t carry_start_ = 0;  // byte offset of carry_[0]
    size_t next_ = 0;         // byte offset where the scan resumes
    size_t fed_ = 0;          // bytes fed so far
};

template <class F>
bool PieceSearcher::feed(std::string_view piece, F&& on_match) {
    if (stopped_) return false;
    const size_t n = needle_.size();
    const size_t keep = n - 1;  // a shorter tail cannot hold a whole occurrence
    std::string_view p = fold_ ? fold_ascii(piece, folded_) : piece;
    const size_t base = fed_;
    fed_ += p.size();

    if (!carry_.empty()) {
        // Occurrences starting in the carried bytes end within the first
        // n - 1 bytes of this piece.
        size_t head = std::min(p.size(), keep);
        joined_.assign(carry_);
        joined_.append(p.substr(0, head));
        size_t from = 0;
        for (;;) {
            size_t at = find_bytes(joined_, needle_, from);
            if (at == std::string_view::npos || at >= carry_.size()) break;
            next_ = carry_start_ + at + n;
            if (!on_match(carry_start_ + at)) {
                stopped_ = true;
                return false;
            }
            from = at + n;
        }
        if (head < keep) {
            // The whole piece went into joined_; keep its undecided tail.
            size_t tail = joined_.size() > keep ? joined_.size() - keep : 0;
            size_t start = std::max(tail, next_ > carry_start_ ? next_ - carry_start_ : 0);
            std::string rest = start < joined_.size() ? joined_.substr(start) : std::string();
            carry_start_ += start;
            carry_.swap(rest);
            return true;
        }
        carry_.clear();
    }

    size_t from = next_ > base ? next_ - base : 0;
    for (;;) {
        size_t at = find_bytes(p, needle_, from);
        if (at == std::string_view::npos) break;
        next_ = base + at + n;
        if (!on_match(base + at)) {
            stopped_ = true;
            return false;
        }
        from = at + n;
    }
    size_t tail = p.size() > keep ? p.size() - keep : 0;
    size_t start = std::max(tail, from);
    if (start < p.size()) {
        carry_.assign(p.substr(start));
        carry_start_ = base + start;
    }
    return true;
}

}  // namespace tsry
