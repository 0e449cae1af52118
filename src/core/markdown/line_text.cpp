// Shared blocks of line texts and the writer that fills them.
#include "core/markdown/line_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <ostream>

#include "core/base/check.h"

namespace tsry {
namespace line_text_detail {

Block* new_block(uint32_t capacity, uint32_t refs) {
    void* raw = ::operator new(sizeof(Block) + capacity);
    Block* b = new (raw) Block;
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

// Bytes of a writer's block: large enough that its header and the room left
// unused at its end are small beside the texts, small enough that one
// surviving record keeps little else alive.
constexpr uint32_t kBlockBytes = 64 * 1024 - sizeof(line_text_detail::Block);
// The bulk grant of references a writer holds on its current block.
constexpr uint32_t kGrant = 1u << 31;

}  // namespace

LineText::LineText(std::string_view s) {
    if (s.empty()) return;
    TSRY_CHECK(s.size() <= UINT32_MAX, "line text too long");
    block_ = line_text_detail::new_block(static_cast<uint32_t>(s.size()), 1);
    std::memcpy(block_->bytes(), s.data(), s.size());
    size_ = static_cast<uint32_t>(s.size());
}

std::ostream& operator<<(std::ostream& os, const LineText& t) {
    return os << t.view();
}

void LineTextWriter::start_text() {
    if (block_ && block_->capacity - end_ >= max_text_) return;
    leave_block();
    block_ = line_text_detail::new_block(std::max(kBlockBytes, max_text_), kGrant);
    start_ = end_ = 0;
}

void LineTextWriter::append(std::string_view s) {
    if (s.empty()) return;
    if (start_ == end_) start_text();
    TSRY_CHECK(s.size() <= max_text_ - (end_ - start_), "line text over its byte limit");
    std::memcpy(block_->bytes() + end_, s.data(), s.size());
    end_ += static_cast<uint32_t>(s.size());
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
