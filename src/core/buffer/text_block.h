// TextBlock: bytes that ropes and line texts view in place.
//
// The streaming load reads a file straight into blocks and builds the rope's
// chunks over them, so the bytes are neither copied again nor allocated chunk
// by chunk; a large text built from memory is copied into blocks once. The
// Markdown index's line texts view the same bytes. A block lives as long as
// any holder of it, and its bytes never change once a rope views them.
//
// The reference count sits in the block itself, so that a holder is one
// pointer and a holder that takes many references at once (a line index
// over a whole block) can count them in bulk with a single atomic
// operation. A block keeps its bytes in the same allocation, except the
// blocks a large file is read into: their bytes are cut from regions of
// pages that the system may back with huge pages, since first touches of
// fresh small pages are most of the time of reading a large file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tsry {

class TextBlockRef;

namespace text_block_detail {
struct Region;
}  // namespace text_block_detail

class TextBlock {
  public:
    // A block of `bytes` bytes (at least one), not initialised; the handle
    // holds its first reference.
    static TextBlockRef make(size_t bytes);
    // The same for a block that a read of a large file fills at once: its
    // pages come fresh from the system, few and large where it allows, and
    // go back to it when the block goes (blocks made over and over, as for
    // texts built from memory, are cheaper from the heap with make).
    static TextBlockRef make_for_reading(size_t bytes);

    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    char* data() { return data_; }
    const char* data() const { return data_; }
    size_t size() const { return size_; }

    // References taken and given back by holders; the last release frees
    // the block. Counts may come in bulk (n at once).
    void retain(uint64_t n = 1) const { refs_.fetch_add(n, std::memory_order_relaxed); }
    void release(uint64_t n = 1) const {
        if (refs_.fetch_sub(n, std::memory_order_acq_rel) == n) destroy();
    }

  private:
    TextBlock(char* data, size_t size, text_block_detail::Region* region)
        : refs_(1), size_(size), data_(data), region_(region) {}
    ~TextBlock() = default;
    void destroy() const;

    mutable std::atomic<uint64_t> refs_;
    size_t size_;                        // bytes
    char* data_;                         // after the header, or in region_
    text_block_detail::Region* region_;  // the region the bytes were cut from, if any
};

static_assert(sizeof(TextBlock) % 16 == 0, "bytes after the header stay 16-byte aligned");

// A counted reference to a block (null or one block).
class TextBlockRef {
  public:
    TextBlockRef() = default;
    // Takes a reference of its own to b (null: none).
    explicit TextBlockRef(const TextBlock* b) : block_(const_cast<TextBlock*>(b)) {
        if (block_) block_->retain();
    }
    TextBlockRef(const TextBlockRef& o) : TextBlockRef(o.block_) {}
    TextBlockRef(TextBlockRef&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
    TextBlockRef& operator=(TextBlockRef o) noexcept {
        std::swap(block_, o.block_);
        return *this;
    }
    ~TextBlockRef() {
        if (block_) block_->release();
    }

    // The bytes may be written only before any rope or text views them.
    TextBlock* get() const { return block_; }
    TextBlock* operator->() const { return block_; }
    TextBlock& operator*() const { return *block_; }
    explicit operator bool() const { return block_ != nullptr; }

  private:
    friend class TextBlock;
    struct Adopt {};
    TextBlockRef(TextBlock* b, Adopt) : block_(b) {}

    TextBlock* block_ = nullptr;
};

}  // namespace tsry
