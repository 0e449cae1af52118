// Deterministic Markdown text for benchmarks: a realistic mix of headings,
// paragraphs with emphasis, links and inline code, bullet, ordered and task
// lists, block quotes, code fences and tables, about 50 bytes per line on
// average (100 MB is roughly 2 million lines). Mostly ASCII with some
// multi-byte characters, always valid UTF-8, LF line endings. The same size
// and seed always give the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tsry::bench {

namespace bench_text_detail {

struct Random {
    uint64_t state;
    uint64_t next() {  // splitmix64
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t below(size_t n) { return static_cast<size_t>(next() % n); }
};

inline constexpr std::string_view kWords[] = {
    "the",     "editor",    "keeps",    "notes",   "in",    "plain",   "text",      "files",
    "and",     "shows",     "markdown", "as",      "you",   "type",    "a",         "heading",
    "list",    "of",        "tasks",    "for",     "today", "with",    "links",     "to",
    "other",   "pages",     "every",    "line",    "can",   "be",      "undone",    "quickly",
    "folder",  "workspace", "search",   "outline", "café",  "naïve",   "résumé",    "über",
    "straße",  "日本語",    "emoji",    "—",       "rope",  "buffer",  "snapshot",  "revision",
    "save",    "disk",      "watch",    "theme",   "font",  "cursor",  "selection", "paragraph",
    "meeting", "project",   "draft",    "review",  "idea",  "summary", "week",      "important"};

inline std::string_view word(Random& r) {
    return kWords[r.below(sizeof(kWords) / sizeof(kWords[0]))];
}

// Appends words until the line holds about `target` bytes.
inline void words(std::string& out, Random& r, size_t target) {
    size_t start = out.size();
    bool first = true;
    while (out.size() - start < target) {
        if (!first) out += ' ';
        first = false;
        switch (r.below(24)) {
            case 0:
                out += "**";
                out += word(r);
                out += "**";
                break;
            case 1:
                out += '*';
                out += word(r);
                out += '*';
                break;
            case 2:
                out += '`';
                out += word(r);
                out += "()`";
                break;
            case 3:
                out += '[';
                out += word(r);
                out += "](https://example.com/";
                out += word(r);
                out += ')';
                break;
            case 4:
                out += "~~";
                out += word(r);
                out += "~~";
                break;
            default:
                out += word(r);
        }
    }
}

// Cuts out back to a character boundary at or below `bytes`, then pads it
// with ASCII letters to exactly that size.
inline void cut_to(std::string& out, size_t bytes) {
    size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    out.append(bytes - cut, 'x');
}

}  // namespace bench_text_detail

// About `bytes` bytes of Markdown: exactly that many, cut at a character
// boundary and padded with ASCII letters when the cut falls inside one.
inline std::string generate_markdown(size_t bytes, uint64_t seed = 1) {
    using namespace bench_text_detail;
    Random r{seed};
    std::string out;
    out.reserve(bytes + 512);
    while (out.size() < bytes) {
        size_t kind = r.below(100);
        if (kind < 10) {  // heading
            out.append(1 + r.below(4), '#');
            out += ' ';
            words(out, r, 12 + r.below(30));
            out += "\n\n";
        } else if (kind < 45) {  // paragraph of wrapped lines
            size_t lines = 2 + r.below(5);
            for (size_t i = 0; i < lines; ++i) {
                words(out, r, 55 + r.below(45));
                out += '\n';
            }
            out += '\n';
        } else if (kind < 60) {  // bullet or ordered list
            bool ordered = r.below(3) == 0;
            size_t items = 2 + r.below(5);
            for (size_t i = 0; i < items; ++i) {
                if (r.below(4) == 0) out += "  ";
                if (ordered) {
                    out += std::to_string(i + 1);
                    out += ". ";
                } else {
                    out += "- ";
                }
                words(out, r, 30 + r.below(45));
                out += '\n';
            }
            out += '\n';
        } else if (kind < 70) {  // task list
            size_t items = 2 + r.below(4);
            for (size_t i = 0; i < items; ++i) {
                out += r.below(2) ? "- [x] " : "- [ ] ";
                words(out, r, 25 + r.below(40));
                out += '\n';
            }
            out += '\n';
        } else if (kind < 78) {  // block quote
            size_t lines = 1 + r.below(3);
            for (size_t i = 0; i < lines; ++i) {
                out += "> ";
                words(out, r, 45 + r.below(40));
                out += '\n';
            }
            out += '\n';
        } else if (kind < 90) {  // code fence
            out += r.below(4) == 0 ? "~~~\n" : "```cpp\n";
            bool tilde = out[out.size() - 2] == '~';
            size_t lines = 2 + r.below(8);
            for (size_t i = 0; i < lines; ++i) {
                out.append(4 * r.below(3), ' ');
                out += "auto ";
                out += word(r);
                out += " = load(\"";
                out += word(r);
                out += "\", ";
                out += std::to_string(r.below(1000));
                out += ");\n";
            }
            out += tilde ? "~~~\n\n" : "```\n\n";
        } else {  // table
            size_t cols = 2 + r.below(3);
            size_t rows = 2 + r.below(6);
            for (size_t row = 0; row < rows + 2; ++row) {
                out += '|';
                for (size_t c = 0; c < cols; ++c) {
                    if (row == 1) {
                        out += c == 0 ? " :--- |" : " ---: |";
                    } else {
                        out += ' ';
                        words(out, r, 6 + r.below(10));
                        out += " |";
                    }
                }
                out += '\n';
            }
            out += '\n';
        }
    }
    bench_text_detail::cut_to(out, bytes);
    return out;
}

// Exactly `bytes` bytes of lines of words, each about min_len to max_len
// bytes before its LF (the same mix of words and inline markup as the
// paragraphs above): for figures that depend on the line length.
inline std::string generate_lines(size_t bytes, size_t min_len, size_t max_len, uint64_t seed = 1) {
    using namespace bench_text_detail;
    Random r{seed};
    std::string out;
    out.reserve(bytes + max_len + 64);
    while (out.size() < bytes) {
        words(out, r, min_len + r.below(max_len - min_len + 1));
        out += '\n';
    }
    cut_to(out, bytes);
    return out;
}

}  // namespace tsry::bench
