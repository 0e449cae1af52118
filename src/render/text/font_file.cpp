// FreeType faces on a stream of positional reads (see font_file.h).
#include "render/text/font_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/files/files.h"

namespace tsry {
namespace {

// The stream and the open file behind it, together, so that the stream's
// close can release both; and a few blocks of the file kept for FreeType's
// small reads.
struct FontStream {
    FT_StreamRec stream{};
    FileHandle file;
    // FreeType reads a table's fields a few bytes at a time, and at every
    // glyph load the glyph's metrics, a field of the header tables and the
    // outline, twice: read one by one, the first frame's glyphs took some
    // 1700 reads. Reads of up to half a block within one block come from
    // these; the outlines of neighbouring glyphs share a block.
    static constexpr unsigned long kBlock = 4096;
    struct Block {
        std::array<unsigned char, kBlock> bytes;
        unsigned long at = 0;    // file offset of bytes[0], a multiple of kBlock
        unsigned long len = 0;   // bytes read; 0: none yet
        unsigned long used = 0;  // when last read from, in reads of the stream
    };
    std::array<Block, 4> blocks;
    unsigned long reads = 0;
};

// Up to count bytes at offset into buffer, fewer at the end of the file or on
// a failed read.
unsigned long read_file(const FontStream& font, unsigned long offset, unsigned char* buffer,
                        unsigned long count) {
    unsigned long done = 0;
    while (done < count) {
        auto got = read_some_at(font.file, reinterpret_cast<char*>(buffer) + done, count - done,
                                offset + done);
        if (!got || *got == 0) break;
        done += *got;
    }
    return done;
}

// The block holding the file's bytes from `at`, read into the least recently
// used one when none does.
const FontStream::Block& block_at(FontStream& font, unsigned long at) {
    FontStream::Block* pick = &font.blocks[0];
    for (FontStream::Block& b : font.blocks) {
        if (b.len != 0 && b.at == at) {
            pick = &b;
            break;
        }
        if (b.used < pick->used) pick = &b;
    }
    if (pick->len == 0 || pick->at != at) {
        pick->at = at;
        pick->len = read_file(font, at, pick->bytes.data(), FontStream::kBlock);
    }
    pick->used = ++font.reads;
    return *pick;
}

// FreeType's read: count bytes at offset into buffer, returning how many were
// read; a short count is how it learns of an error or of the file's end.
// With count 0 a seek, where anything but 0 is a failure.
unsigned long read_at(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                      unsigned long count) {
    if (count == 0) return offset > stream->size ? 1 : 0;
    auto& font = *static_cast<FontStream*>(stream->descriptor.pointer);
    const unsigned long at = offset - offset % FontStream::kBlock;
    if (count > FontStream::kBlock / 2 || offset + count > at + FontStream::kBlock)
        return read_file(font, offset, buffer, count);
    const FontStream::Block& b = block_at(font, at);
    const unsigned long from = offset - at;
    const unsigned long n = b.len > from ? std::min(count, b.len - from) : 0;
    std::memcpy(buffer, b.bytes.data() + from, n);
    return n;
}

void close_stream(FT_Stream stream) {
    delete static_cast<FontStream*>(stream->descriptor.pointer);
}

}  // namespace

FT_Face open_font_face(FT_Library library, const std::string& path, FT_Long index) {
    if (library == nullptr) return nullptr;
    auto file = open_regular_for_reading(path);
    if (!file) return nullptr;
    auto identity = identity_of(*file);
    if (!identity) return nullptr;
    auto font = std::make_unique<FontStream>();
    font->file = std::move(*file);
    font->stream.size = static_cast<unsigned long>(identity->size);
    font->stream.descriptor.pointer = font.get();
    font->stream.read = read_at;
    font->stream.close = close_stream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    // FreeType owns the stream from here: it closes it with the face, and
    // before it returns when no face could be made of it.
    args.stream = &font.release()->stream;
    FT_Face face = nullptr;
    if (FT_Open_Face(library, &args, index, &face) != 0) return nullptr;
    return face;
}

}  // namespace tsry
