// Text blocks on the heap.
#include "core/buffer/text_block.h"

#include <new>

#include "base/check.h"

namespace tsry {

std::shared_ptr<TextBlock> TextBlock::make(size_t bytes) {
    TSRY_CHECK(bytes > 0, "TextBlock::make of no bytes");
    auto* p = static_cast<char*>(::operator new(bytes));
    return std::shared_ptr<TextBlock>(new TextBlock(p, bytes));
}

TextBlock::~TextBlock() {
    ::operator delete(data_);
}

}  // namespace tsry
