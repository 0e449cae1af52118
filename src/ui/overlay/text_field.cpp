#include "ui/overlay/text_field.h"

#include <algorithm>

#include "base/utf8.h"
#include "ui/state/app.h"
#include "ui/state/clipboard_text.h"
#include "ui/state/effects.h"

namespace tsry {
namespace {

// Byte offset of character index chars (at most the end) of valid UTF-8.
size_t byte_of(std::string_view s, uint64_t chars) {
    size_t off = 0;
    for (uint64_t i = 0; i < chars && off < s.size(); ++i)
        off += utf8_seq_len(static_cast<unsigned char>(s[off]));
    return std::min(off, s.size());
}

// The caret as a character index: the cursor when it lies inside the text,
// else the end.
uint64_t caret(const Overlay& o, uint64_t n) {
    return o.cursor && *o.cursor <= n ? *o.cursor : n;
}

// A caret at the end is kept as none, so it stays at the end when the other
// field or a refresh changes the text.
std::optional<uint64_t> caret_at(uint64_t p, uint64_t n) {
    return p < n ? std::optional<uint64_t>(p) : std::nullopt;
}

bool is_control(char32_t c) {
    return c <= 31 || (c >= 127 && c <= 159);
}

}  // namespace

std::string& focused_text(Overlay& o) {
    return o.replace_focused ? o.replacement : o.query;
}

namespace {

enum class Step : uint8_t { Move, Delete };

// A move and a delete share the step: a move lands where a delete would cut.
void caret_step(Overlay& o, CaretSide side, Step step) {
    const bool backward = side == CaretSide::Before;
    const bool del = step == Step::Delete;
    o.message.clear();
    std::string& text = focused_text(o);
    if (o.select_all) {
        o.select_all = false;
        if (del) {
            text.clear();
            o.cursor.reset();
            return;
        }
    }
    const uint64_t n = utf8_char_count(text);
    const uint64_t p = caret(o, n);
    const uint64_t t = backward ? (p == 0 ? 0 : p - 1) : std::min(p + 1, n);
    if (!del) {
        o.cursor = caret_at(t, n);
        return;
    }
    const uint64_t from = std::min(p, t);
    const uint64_t to = std::max(p, t);
    const size_t b0 = byte_of(text, from);
    text.erase(b0, byte_of(text, to) - b0);
    o.cursor = caret_at(from, n - (to - from));
}

}  // namespace

void text_field_move(Overlay& o, CaretSide side) {
    caret_step(o, side, Step::Move);
}

void text_field_delete(Overlay& o, CaretSide side) {
    caret_step(o, side, Step::Delete);
}

void text_field_insert(Overlay& o, std::string_view typed) {
    // Line breaks and tabs never enter a one-line field; a paste that has
    // them is joined.
    const std::string valid = lossy_utf8(typed);
    std::string clean;
    uint64_t added = 0;
    for (size_t off = 0; off < valid.size();) {
        const char32_t c = utf8_decode(valid, off);
        if (is_control(c)) continue;
        utf8_append(clean, c);
        ++added;
    }
    o.message.clear();
    std::string& text = focused_text(o);
    if (o.select_all) {
        text.clear();
        o.select_all = false;
        o.cursor.reset();
    }
    const uint64_t n = utf8_char_count(text);
    const uint64_t p = caret(o, n);
    text.insert(byte_of(text, p), clean);
    o.cursor = caret_at(p + added, n + added);
}

bool text_field_clipboard(ModalState& modal, AppServices& services, Effects& fx,
                          FieldClipboardKey key) {
    if (!modal.overlay) return false;
    Overlay& o = *modal.overlay;
    // A failing clipboard leaves the field as it was and says why.
    auto failed = [&fx](std::string error) {
        set_status(fx, std::move(error));
        fx.redraw = true;
        return false;
    };
    switch (key) {
        case FieldClipboardKey::SelectAll:
            o.select_all = true;
            return false;
        case FieldClipboardKey::Copy: {
            auto set = clipboard_set_text(services, focused_text(o));
            if (!set) return failed(std::move(set).error());
            return false;
        }
        case FieldClipboardKey::Cut: {
            auto set = clipboard_set_text(services, focused_text(o));
            if (!set) return failed(std::move(set).error());
            const bool had_text = !focused_text(o).empty();
            focused_text(o).clear();
            o.select_all = false;
            o.cursor.reset();
            o.message.clear();
            return had_text;
        }
        case FieldClipboardKey::Paste: {
            auto got = clipboard_get_text(services);
            if (!got) return failed(std::move(got).error());
            const std::string before = focused_text(o);
            text_field_insert(o, *got);
            return focused_text(o) != before;
        }
    }
    return false;
}

}  // namespace tsry
