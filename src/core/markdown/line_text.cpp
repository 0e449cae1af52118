// Shared blocks of line texts and the writer that fills them.
#include "core/markdown/line_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <ostream>

#include "base/check.h"

namespace tsry {
namespace line_text_detail {

Block* new_block(uint32_t capacity, uint32_t refs) {
    Block* b = new (::operator new(sizeof(Block) + capacity)) Block;
    b->refs.store(refs, std::memory_order_relaxed);
    b->capacity = capacity;
    return b;
}

namespace {

void destroy(Block* b) {
    b->~Block();
    ::operator delete(b);
}

}  // namespace

void release(Block* b) {
    if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(b);
}

}  // namespace line_text_detail

namespace {

using line_text_detail::Block;

// Capacities of a writer's blocks: the first is small, so that re-reading
// one edited line keeps little memory alive, and each next one doubles up to
// 64 KiB, which stays below the allocator's threshold for mapping blocks of
// their own (a mapped block would be returned to the system when freed and
// cost page faults again on the next analysis).
constexpr uint32_t kFirstBlock = 256 - sizeof(Block);
constexpr uint32_t kLastBlock = (64u << 10) - sizeof(Block);
// The capacity after cap: the whole block doubles.
constexpr uint32_t next_capacity(uint32_t cap) {
    return std::min<uint32_t>(kLastBlock, (cap + sizeof(Block)) * 2 - sizeof(Block));
}
// The bulk grant of references a writer holds on its current block.
constexpr uint32_t kGrant = 1u << 31;

}  // namespace

LineText::LineText(std::string_view s) {
    if (s.empty()) return;
    TSRY_CHECK(s.size() <= UINT32_MAX - sizeof(Block), "line text too long");
    block_ = line_text_detail::new_block(static_cast<uint32_t>(s.size()), 1);
    std::memcpy(block_->bytes(), s.data(), s.size());
    size_ = static_cast<uint32_t>(s.size());
}

std::ostream& operator<<(std::ostream& os, const LineText& t) {
    return os << t.view();
}

// Moves to a new block with room for need bytes, taking along the part of
// the text written so far.
void LineTextWriter::grow(uint32_t need) {
    uint32_t cap = next_capacity_ ? next_capacity_ : kFirstBlock;
    while (cap < need && cap < kLastBlock) cap = next_capacity(cap);
    TSRY_CHECK(cap >= need, "line text over the largest block");
    next_capacity_ = next_capacity(cap);
    Block* b = line_text_detail::new_block(cap, kGrant);
    uint32_t partial = end_ - start_;
    if (partial) std::memcpy(b->bytes(), block_->bytes() + start_, partial);
    leave_block();
    block_ = b;
    start_ = 0;
    end_ = partial;
}

void LineTextWriter::append(std::string_view s) {
    if (s.empty()) return;
    TSRY_CHECK(s.size() <= max_text_ - (end_ - start_), "line text over its byte limit");
    uint32_t n = static_cast<uint32_t>(s.size());
    if (!block_ || block_->capacity - end_ < n) grow(end_ - start_ + n);
    std::memcpy(block_->bytes() + end_, s.data(), n);
    end_ += n;
}

LineText LineTextWriter::seal() {
    if (start_ == end_) return LineText();
    LineText t(block_, start_, end_ - start_);
    ++granted_;
    start_ = end_;
    return t;
}

void LineTextWriter::leave_block() {
    if (!block_) return;
    // Give back the part of the grant no text took; what is left counts the
    // texts of this block (fewer if some were already dropped).
    uint32_t unused = kGrant - granted_;
    if (block_->refs.fetch_sub(unused, std::memory_order_acq_rel) == unused)
        line_text_detail::destroy(block_);
    block_ = nullptr;
    granted_ = 0;
}

}  // namespace tsry
