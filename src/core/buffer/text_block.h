// TextBlock: bytes that ropes view in place.
//
// The streaming load reads a file straight into blocks and builds the rope's
// chunks over them, so the bytes are neither copied again nor allocated chunk
// by chunk; a large text built from memory is copied into blocks once. A block
// lives as long as any chunk viewing it, and its bytes never change once a
// rope views them.
#pragma once

#include <cstddef>
#include <memory>

namespace tsry {

class TextBlock {
  public:
    // A block of `bytes` bytes (at least one), not initialised.
    static std::shared_ptr<TextBlock> make(size_t bytes);

    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    ~TextBlock();

    char* data() { return data_; }
    const char* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    TextBlock(char* data, size_t size) : data_(data), size_(size) {}

    char* data_;
    size_t size_;
};

}  // namespace tsry
