// LineText: the immutable text kept by one line record of the Markdown index.
//
// A full analysis makes millions of records. A record's text views the bytes
// where they already are: in the text blocks the loader read the file into,
// which the rope's chunks view too, so an analysed note holds its text once.
// Only a line the rope does not hold in one block (an edited line, a line
// across two reads) gets a copy, written into small blocks shared by the
// copies made together. Either way a text is a block, an offset and a size;
// copying one (to another thread too) is a single atomic increment, and a
// block lives as long as any text viewing it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/buffer/text_block.h"

namespace tsry {

class LineText {
  public:
    LineText() = default;
    // A text with a block of its own (single lines, tests).
    explicit LineText(std::string_view s);
    LineText(const LineText& o) : block_(o.block_), offset_(o.offset_), size_(o.size_) {
        if (block_) block_->retain();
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
        if (block_) block_->release();
    }

    // Swaps the texts only: the bytes a record packs after a text stay.
    void swap(LineText& o) noexcept {
        std::swap(block_, o.block_);
        std::swap(offset_, o.offset_);
        std::swap(size_, o.size_);
    }

    const char* data() const { return block_ ? block_->data() + offset_ : ""; }
    size_t size() const { return size_; }  // bytes
    bool empty() const { return size_ == 0; }
    char back() const { return data()[size_ - 1]; }
    std::string_view view() const { return {data(), size_}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    bool starts_with(std::string_view p) const { return view().starts_with(p); }
    bool ends_with(std::string_view p) const { return view().ends_with(p); }
    // True when both view the same bytes (then they are equal, cheaply).
    bool same_bytes(const LineText& o) const {
        return block_ == o.block_ && offset_ == o.offset_ && size_ == o.size_;
    }
    // The bytes [pos, pos + n) of this text, viewing the same block (one
    // more reference to it, no copy).
    LineText slice(size_t pos, size_t n) const;
    // The block viewed (null for the empty text); for tests and memory figures.
    const TextBlock* block() const { return block_; }

    friend bool operator==(const LineText& a, const LineText& b) {
        return a.same_bytes(b) || a.view() == b.view();
    }
    friend bool operator==(const LineText& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& os, const LineText& t);

    // The most bytes a text may hold.
    static constexpr size_t kMaxBytes = UINT16_MAX;

  private:
    friend class LineTextWriter;
    friend class LineTextViews;
    // Adopts one reference to b that the caller already counted.
    LineText(const TextBlock* b, uint32_t offset, uint16_t size)
        : block_(b), offset_(offset), size_(size) {}

    const TextBlock* block_ = nullptr;
    uint32_t offset_ = 0;  // bytes into the block
    uint16_t size_ = 0;    // bytes
};

namespace line_text_detail {

// References to one block taken in bulk: a large count is added when the
// block is entered and the part no text took is given back when it is left,
// so that handing a reference to each of a million texts costs no atomic
// operation of its own.
class BulkRefs {
  public:
    BulkRefs() = default;
    BulkRefs(const BulkRefs&) = delete;
    BulkRefs& operator=(const BulkRefs&) = delete;
    ~BulkRefs() { leave(); }

    // Counts one reference to b for a new text, entering b first when it is
    // not the block held (b must be alive: viewed by a rope the caller holds).
    void take(const TextBlock* b) {
        if (b != block_) enter(b);
        ++granted_;
    }
    // Gives back what no text took.
    void leave();

  private:
    void enter(const TextBlock* b);

    const TextBlock* block_ = nullptr;
    uint64_t granted_ = 0;  // references handed out from the grant
};

}  // namespace line_text_detail

// Hands out texts that view bytes of text blocks in place, counting their
// references in bulk. Texts of one block should come one after another.
class LineTextViews {
  public:
    // The bytes [offset, offset + size) of b (offset within 4 GiB, size at
    // most LineText::kMaxBytes; b alive while this call runs).
    LineText view(const TextBlock* b, size_t offset, size_t size);

  private:
    line_text_detail::BulkRefs refs_;
};

// Appends line texts one after another into shared blocks. A text is written
// in pieces (a line may span chunks of the rope) and then sealed into a
// LineText. Blocks grow geometrically, so a walk over one edited line takes a
// few hundred bytes and a copy of many lines a few larger blocks.
class LineTextWriter {
  public:
    // max_text: the most bytes one text may take (at most LineText::kMaxBytes).
    explicit LineTextWriter(uint32_t max_text);
    LineTextWriter(const LineTextWriter&) = delete;
    LineTextWriter& operator=(const LineTextWriter&) = delete;
    ~LineTextWriter() { leave_block(); }

    // Appends bytes to the text being written (at most max_text in all).
    void append(std::string_view s);
    size_t size() const { return end_ - start_; }  // bytes of the text being written
    std::string_view current() const {             // the text being written
        return block_ ? std::string_view(block_->data() + start_, end_ - start_)
                      : std::string_view();
    }
    // The text written since the last seal.
    LineText seal();

  private:
    void grow(uint32_t need);
    void leave_block();

    uint32_t max_text_;
    TextBlock* block_ = nullptr;  // holds the reference made with it
    line_text_detail::BulkRefs refs_;
    uint32_t next_capacity_ = 0;  // capacity of the next block (0: the first size)
    uint32_t start_ = 0;          // first byte of the text being written
    uint32_t end_ = 0;            // one past its last byte
};

}  // namespace tsry
