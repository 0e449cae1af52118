// Text blocks on the heap: the header and the bytes in one allocation.
#include "core/buffer/text_block.h"

#include <new>

#include "base/check.h"

namespace tsry {

TextBlockRef TextBlock::make(size_t bytes) {
    TSRY_CHECK(bytes > 0, "TextBlock::make of no bytes");
    void* p = ::operator new(sizeof(TextBlock) + bytes);
    return TextBlockRef(new (p) TextBlock(bytes), TextBlockRef::Adopt{});
}

void TextBlock::destroy() const {
    this->~TextBlock();
    ::operator delete(const_cast<TextBlock*>(this));
}

}  // namespace tsry
