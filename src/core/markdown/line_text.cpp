// Line texts over text blocks, their bulk reference counts and the writer of
// copied texts.
#include "core/markdown/line_text.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "base/check.h"

namespace tsry {
namespace line_text_detail {

namespace {

// The bulk grant of references a holder takes on a block it enters: far
// more than the texts one block can hold, far below the count's range.
constexpr uint64_t kGrant = uint64_t{1} << 40;

}  // namespace

void BulkRefs::enter(const TextBlock* b) {
    leave();
    b->retain(kGrant);
    block_ = b;
}

void BulkRefs::leave() {
    if (!block_) return;
    // What is left of the grant counts the texts of this block (fewer if
    // some were already dropped); the release frees the block when none is.
    block_->release(kGrant - granted_);
    block_ = nullptr;
    granted_ = 0;
}

}  // namespace line_text_detail

namespace {

// Capacities of a writer's blocks: the first is small, so that re-reading
// one edited line keeps little memory alive, and each next one doubles up to
// 64 KiB, which stays below the allocator's threshold for mapping blocks of
// their own (a mapped block would be returned to the system when freed and
// cost page faults again on the next analysis).
constexpr uint32_t kFirstBlock = 256 - sizeof(TextBlock);
constexpr uint32_t kLastBlock = (64u << 10) - sizeof(TextBlock);
// The capacity after cap: the whole block doubles.
constexpr uint32_t next_capacity(uint32_t cap) {
    return std::min<uint32_t>(kLastBlock, (cap + sizeof(TextBlock)) * 2 - sizeof(TextBlock));
}

}  // namespace

LineText::LineText(std::string_view s) {
    if (s.empty()) return;
    TSRY_CHECK(s.size() <= kMaxBytes, "line text too long");
    TextBlockRef b = TextBlock::make(s.size());
    std::memcpy(b->data(), s.data(), s.size());
    b->retain();  // the text's own reference; the handle's goes with it
    block_ = b.get();
    size_ = static_cast<uint16_t>(s.size());
}

LineText LineText::slice(size_t pos, size_t n) const {
    TSRY_CHECK(pos <= size_ && n <= size_ - pos, "line text slice outside the text");
    if (n == 0) return LineText();
    block_->retain();
    return LineText(block_, offset_ + static_cast<uint32_t>(pos), static_cast<uint16_t>(n));
}

std::ostream& operator<<(std::ostream& os, const LineText& t) {
    return os << t.view();
}

LineText LineTextViews::view(const TextBlock* b, size_t offset, size_t size) {
    if (size == 0) return LineText();
    TSRY_CHECK(size <= LineText::kMaxBytes && offset <= UINT32_MAX && offset + size <= b->size(),
               "line text view outside its block");
    refs_.take(b);
    return LineText(b, static_cast<uint32_t>(offset), static_cast<uint16_t>(size));
}

LineTextWriter::LineTextWriter(uint32_t max_text) : max_text_(max_text) {
    TSRY_CHECK(max_text <= LineText::kMaxBytes, "line text limit over what a text holds");
}

// Moves to a new block with room for need bytes, taking along the part of
// the text written so far.
void LineTextWriter::grow(uint32_t need) {
    uint32_t cap = next_capacity_ ? next_capacity_ : kFirstBlock;
    while (cap < need && cap < kLastBlock) cap = next_capacity(cap);
    TSRY_CHECK(cap >= need, "line text over the largest block");
    next_capacity_ = next_capacity(cap);
    TextBlockRef made = TextBlock::make(cap);
    TextBlock* b = made.get();
    b->retain();  // kept by block_ until the block is left
    uint32_t partial = end_ - start_;
    if (partial) std::memcpy(b->data(), block_->data() + start_, partial);
    leave_block();
    block_ = b;
    start_ = 0;
    end_ = partial;
}

void LineTextWriter::append(std::string_view s) {
    if (s.empty()) return;
    TSRY_CHECK(s.size() <= max_text_ - (end_ - start_), "line text over its byte limit");
    uint32_t n = static_cast<uint32_t>(s.size());
    if (!block_ || block_->size() - end_ < n) grow(end_ - start_ + n);
    std::memcpy(block_->data() + end_, s.data(), n);
    end_ += n;
}

LineText LineTextWriter::seal() {
    if (start_ == end_) return LineText();
    refs_.take(block_);
    LineText t(block_, start_, static_cast<uint16_t>(end_ - start_));
    start_ = end_;
    return t;
}

void LineTextWriter::leave_block() {
    if (!block_) return;
    refs_.leave();
    block_->release();
    block_ = nullptr;
}

}  // namespace tsry
