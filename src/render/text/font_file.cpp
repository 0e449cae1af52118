// FreeType faces on a stream of positional reads (see font_file.h).
#include "render/text/font_file.h"

#include <memory>

#include "platform/files/files.h"

namespace tsry {
namespace {

// The stream and the open file behind it, together, so that the stream's
// close can release both.
struct FontStream {
    FT_StreamRec stream{};
    FileHandle file;
};

// FreeType's read: count bytes at offset into buffer, returning how many were
// read; with count 0 a seek, where anything but 0 is a failure.
unsigned long read_at(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                      unsigned long count) {
    if (count == 0) return offset > stream->size ? 1 : 0;
    const auto* font = static_cast<const FontStream*>(stream->descriptor.pointer);
    unsigned long done = 0;
    while (done < count) {
        auto got = read_some_at(font->file, reinterpret_cast<char*>(buffer) + done, count - done,
                                offset + done);
        // A short count is how FreeType learns of an error or the file's end.
        if (!got || *got == 0) break;
        done += *got;
    }
    return done;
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
