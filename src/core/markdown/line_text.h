// LineText: the immutable text kept by one line record of the Markdown index.
//
// A full analysis makes millions of records; giving each its own heap string
// made allocation dominate the run. Records built together instead share one
// reference-counted block of bytes and each holds a view into it, so a record
// costs no allocation of its own and copying one (to another thread too) is a
// single atomic increment. A block lives as long as any record viewing it.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tsry {

namespace line_text_detail {

// A shared run of line texts; the bytes follow the header in one allocation.
struct Block {
    std::atomic<uint32_t> refs;  // records (and writers) holding the block
    uint32_t capacity;           // bytes after the header
    char* bytes() { return reinterpret_cast<char*>(this + 1); }
    const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
};

Block* new_block(uint32_t capacity, uint32_t refs);
void release(Block* b);

}  // namespace line_text_detail

class LineText {
  public:
    LineText() = default;
    // A text with a block of its own (single lines, tests).
    explicit LineText(std::string_view s);
    LineText(const LineText& o) : block_(o.block_), offset_(o.offset_), size_(o.size_) {
        if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    LineText(LineText&& o) noexcept : block_(o.block_), offset_(o.offset_), size_(o.size_) {
        o.block_ = nullptr;
        o.size_ = 0;
    }
    LineText& operator=(const LineText& o) {
        LineText copy(o);
        swap(copy);
        return *this;
    }
    LineText& operator=(LineText&& o) noexcept {
        LineText moved(std::move(o));
        swap(moved);
        return *this;
    }
    LineText& operator=(std::string_view s) { return *this = LineText(s); }
    ~LineText() {
        if (block_) line_text_detail::release(block_);
    }

    void swap(LineText& o) noexcept {
        std::swap(block_, o.block_);
        std::swap(offset_, o.offset_);
        std::swap(size_, o.size_);
    }

    const char* data() const { return block_ ? block_->bytes() + offset_ : ""; }
    size_t size() const { return size_; }  // bytes
    bool empty() const { return size_ == 0; }
    char back() const { return data()[size_ - 1]; }
    std::string_view view() const { return {data(), size_}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    bool starts_with(std::string_view p) const { return view().starts_with(p); }
    bool ends_with(std::string_view p) const { return view().ends_with(p); }

    friend bool operator==(const LineText& a, const LineText& b) { return a.view() == b.view(); }
    friend bool operator==(const LineText& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& os, const LineText& t);

  private:
    friend class LineTextWriter;
    // Adopts one reference to b that the caller already counted.
    LineText(line_text_detail::Block* b, uint32_t offset, uint32_t size)
        : block_(b), offset_(offset), size_(size) {}

    line_text_detail::Block* block_ = nullptr;
    uint32_t offset_ = 0;  // bytes into the block
    uint32_t size_ = 0;    // bytes
};

// Appends line texts one after another into shared blocks. A text is written
// in pieces (a line may span chunks of the rope) and then sealed into a
// LineText. Blocks grow geometrically, so a walk over one edited line takes a
// few hundred bytes and a full analysis a few large blocks. The writer grants
// references in bulk: a new block starts with a large count that is settled
// when the block is left, so sealing a text costs no atomic operation.
class LineTextWriter {
  public:
    // max_text: the most bytes one text may take.
    explicit LineTextWriter(uint32_t max_text) : max_text_(max_text) {}
    LineTextWriter(const LineTextWriter&) = delete;
    LineTextWriter& operator=(const LineTextWriter&) = delete;
    ~LineTextWriter() { leave_block(); }

    // Appends bytes to the text being written (at most max_text in all).
    void append(std::string_view s);
    size_t size() const { return end_ - start_; }  // bytes of the text being written
    // The text written since the last seal.
    LineText seal();

  private:
    void grow(uint32_t need);
    void leave_block();

    uint32_t max_text_;
    line_text_detail::Block* block_ = nullptr;
    uint32_t next_capacity_ = 0;  // capacity of the next block (0: the first size)
    uint32_t start_ = 0;          // first byte of the text being written
    uint32_t end_ = 0;            // one past its last byte
    uint32_t granted_ = 0;        // references handed out from the bulk grant
};

}  // namespace tsry
