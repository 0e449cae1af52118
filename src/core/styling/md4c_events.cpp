#include "core/styling/md4c_events.h"

#include <md4c.h>

#include <algorithm>
#include <cstring>

namespace tsry {
namespace {

struct Collector {
    std::string_view src;
    std::vector<MdEvent>* out;
    size_t cursor = 0;       // end of the furthest source range seen so far
    int code_depth = 0;      // inside an inline code span
    bool code_seen = false;  // the span produced a text inside the source
    size_t code_first = 0;   // start of its first such text
    size_t code_last = 0;    // end of its last such text

    void push(MdEventKind kind, size_t start = 0, size_t end = 0) {
        MdEvent e{kind};
        e.start = start;
        e.end = end;
        out->push_back(e);
    }

    bool in_source(const MD_CHAR* p, MD_SIZE n) const {
        const auto at = reinterpret_cast<uintptr_t>(p);
        const auto base = reinterpret_cast<uintptr_t>(src.data());
        return at >= base && at - base <= src.size() && n <= src.size() - (at - base);
    }

    // The line ending (CR, LF or CR LF) at or after the cursor: [start, end).
    bool next_line_ending(size_t& start, size_t& end) const {
        size_t i = cursor;
        while (i < src.size() && src[i] != '\r' && src[i] != '\n') ++i;
        if (i >= src.size()) return false;
        start = i;
        end = i + 1;
        if (src[i] == '\r' && end < src.size() && src[end] == '\n') ++end;
        return true;
    }

    void range(MdEventKind kind, size_t start, size_t end) {
        push(kind, start, end);
        cursor = std::max(cursor, end);
    }

    void text(MD_TEXTTYPE type, const MD_CHAR* p, MD_SIZE n) {
        const bool inside = in_source(p, n);
        if (code_depth > 0) {
            if (inside && n > 0) {
                const size_t start = p - src.data();
                if (!code_seen) code_first = start;
                code_seen = true;
                code_last = start + n;
            }
            return;
        }
        if (inside) {
            if (type == MD_TEXT_BR || type == MD_TEXT_SOFTBR) {
                break_event(type);
                return;
            }
            const size_t start = p - src.data();
            range(MdEventKind::Text, start, start + n);
            return;
        }
        // Texts the parser made up: find what they stand for in the source.
        if (type == MD_TEXT_BR || type == MD_TEXT_SOFTBR) {
            break_event(type);
        } else if (type == MD_TEXT_NULLCHAR) {
            const size_t at = src.find('\0', cursor);
            if (at != std::string_view::npos) range(MdEventKind::Text, at, at + 1);
        } else if (n == 1 && p[0] == '\n') {
            // The newline ending a line of a verbatim block.
            size_t s, e;
            if (next_line_ending(s, e)) range(MdEventKind::Text, s, e);
        }
    }

    // A hard break also covers the trailing spaces or backslash that made it.
    void break_event(MD_TEXTTYPE type) {
        size_t s, e;
        if (!next_line_ending(s, e)) return;
        if (type == MD_TEXT_BR) {
            if (s > cursor && src[s - 1] == '\\') {
                --s;
            } else {
                while (s > cursor && src[s - 1] == ' ') --s;
            }
        }
        range(MdEventKind::Break, s, e);
    }

    // The span's range runs from its opening backtick run to its closing one;
    // the parser strips one space from each side of some spans, so step back
    // over it before counting backticks.
    void code_span_end() {
        if (!code_seen) return;
        size_t q = code_first;
        if (q >= 2 && src[q - 1] == ' ' && src[q - 2] == '`') --q;
        size_t start = q;
        while (start > 0 && src[start - 1] == '`') --start;
        const size_t n = q - start;
        if (n == 0) return;
        // The closer is the first run of exactly n backticks after the content.
        size_t e = code_last;
        size_t i = code_last;
        while (i < src.size()) {
            if (src[i] != '`') {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < src.size() && src[j] == '`') ++j;
            if (j - i == n) {
                e = j;
                break;
            }
            i = j;
        }
        range(MdEventKind::InlineCode, start, e);
    }
};

int enter_block(MD_BLOCKTYPE type, void* detail, void* user) {
    auto& c = *static_cast<Collector*>(user);
    switch (type) {
        case MD_BLOCK_H: {
            c.push(MdEventKind::HeadingStart);
            c.out->back().level =
                static_cast<uint8_t>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
            break;
        }
        case MD_BLOCK_QUOTE:
            c.push(MdEventKind::QuoteStart);
            break;
        case MD_BLOCK_HR:
            c.push(MdEventKind::ThematicBreak);
            break;
        case MD_BLOCK_LI: {
            auto* li = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
            const size_t mid = li->task_mark_offset;
            if (li->is_task && mid >= 1 && mid + 2 <= c.src.size()) {
                c.range(MdEventKind::TaskMarker, mid - 1, mid + 2);
                c.out->back().checked = li->task_mark != ' ';
            }
            break;
        }
        default:
            break;
    }
    return 0;
}

int leave_block(MD_BLOCKTYPE type, void*, void* user) {
    auto& c = *static_cast<Collector*>(user);
    if (type == MD_BLOCK_H) c.push(MdEventKind::HeadingEnd);
    if (type == MD_BLOCK_QUOTE) c.push(MdEventKind::QuoteEnd);
    return 0;
}

int enter_span(MD_SPANTYPE type, void*, void* user) {
    auto& c = *static_cast<Collector*>(user);
    switch (type) {
        case MD_SPAN_EM:
            c.push(MdEventKind::EmphasisStart);
            break;
        case MD_SPAN_STRONG:
            c.push(MdEventKind::StrongStart);
            break;
        case MD_SPAN_DEL:
            c.push(MdEventKind::StrikeStart);
            break;
        case MD_SPAN_A:
            c.push(MdEventKind::LinkStart);
            break;
        case MD_SPAN_CODE:
            if (c.code_depth++ == 0) c.code_seen = false;
            break;
        default:
            break;
    }
    return 0;
}

int leave_span(MD_SPANTYPE type, void*, void* user) {
    auto& c = *static_cast<Collector*>(user);
    switch (type) {
        case MD_SPAN_EM:
            c.push(MdEventKind::EmphasisEnd);
            break;
        case MD_SPAN_STRONG:
            c.push(MdEventKind::StrongEnd);
            break;
        case MD_SPAN_DEL:
            c.push(MdEventKind::StrikeEnd);
            break;
        case MD_SPAN_A:
            c.push(MdEventKind::LinkEnd);
            break;
        case MD_SPAN_CODE:
            if (c.code_depth > 0 && --c.code_depth == 0) c.code_span_end();
            break;
        default:
            break;
    }
    return 0;
}

int on_text(MD_TEXTTYPE type, const MD_CHAR* p, MD_SIZE n, void* user) {
    static_cast<Collector*>(user)->text(type, p, n);
    return 0;
}

}  // namespace

void parse_md_events(std::string_view text, std::vector<MdEvent>& out) {
    out.clear();
    Collector c{text, &out};
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
    parser.enter_block = enter_block;
    parser.leave_block = leave_block;
    parser.enter_span = enter_span;
    parser.leave_span = leave_span;
    parser.text = on_text;
    // md4c only fails when it runs out of memory; the events gathered so far stand.
    (void)md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &c);
}

}  // namespace tsry
