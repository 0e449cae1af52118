// Test notation for buffers: the text with its selection marked in place.
// "|" is the caret and "^" the anchor; without "^" the anchor is at the
// caret. So "a^bc|d" holds "abcd" with "bc" selected, caret after it.
#pragma once

#include <string>
#include <string_view>

#include "base/utf8.h"
#include "core/buffer/rope.h"
#include "core/buffer/text_buffer.h"

namespace tsry::test {

inline TextBuffer buffer_from(std::string_view marked) {
    std::string text;
    size_t chars = 0;
    size_t cursor = std::string_view::npos;
    size_t anchor = std::string_view::npos;
    for (size_t off = 0; off < marked.size();) {
        char32_t c = utf8_decode(marked, off);
        if (c == U'|') {
            cursor = chars;
        } else if (c == U'^') {
            anchor = chars;
        } else {
            utf8_append(text, c);
            chars += 1;
        }
    }
    TextBuffer buf = new_buffer(Rope::from_text(text));
    buf.cursor = cursor == std::string_view::npos ? 0 : cursor;
    buf.anchor = anchor == std::string_view::npos ? buf.cursor : anchor;
    return buf;
}

inline std::string marked(const TextBuffer& buf) {
    std::string text = buf.text.to_string();
    std::string out;
    size_t chars = 0;
    auto marks = [&] {
        if (buf.anchor != buf.cursor && chars == buf.anchor) out += '^';
        if (chars == buf.cursor) out += '|';
    };
    for (size_t off = 0; off < text.size();) {
        marks();
        utf8_append(out, utf8_decode(text, off));
        chars += 1;
    }
    marks();
    return out;
}

// A short one-line form of a text for test names: control characters
// escaped, long texts cut to their first 24 bytes and their length.
inline std::string printable(std::string_view text) {
    std::string out;
    std::string_view shown = text.substr(0, 24);
    for (char c : shown) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b == '\n') {
            out += "\\n";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    if (shown.size() < text.size()) {
        out += "...(" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

}  // namespace tsry::test
