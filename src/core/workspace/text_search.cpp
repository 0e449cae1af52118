// find_in_rope and replace_all_text over PieceSearcher.
#include "core/workspace/text_search.h"

#include <algorithm>

#include "base/utf8.h"
#include "core/workspace/piece_search.h"

namespace tsry {
namespace {

// A needle that is not valid UTF-8 cannot occur in valid text as a run of
// whole characters; byte matches of it would split a character.
bool usable_needle(std::string_view needle) {
    return !needle.empty() && check_utf8(needle).state == Utf8State::Complete;
}

// Appends the preview of [start, end) to previews; gives where it lies.
Preview preview_text(const Rope& text, size_t start, size_t end, std::string& previews) {
    size_t from = start > kPreviewCharsBefore ? start - kPreviewCharsBefore : 0;
    size_t to = std::min(text.len_chars(), end + kPreviewCharsAfter);
    // The characters' bytes, copied straight from the rope's chunks.
    const size_t a = text.char_to_byte(from);
    const size_t b = text.char_to_byte(to);
    Preview p;
    p.from = previews.size();
    p.size = b - a;
    if (a < b) {
        text.for_each_chunk(
            [&](const RopeChunk& c) {
                const size_t lo = a > c.byte_offset ? a - c.byte_offset : 0;
                const size_t hi = std::min(c.text.size(), b - c.byte_offset);
                previews.append(c.text.substr(lo, hi - lo));
                return c.byte_offset + c.text.size() < b;
            },
            a);
    }
    std::replace_if(
        previews.begin() + static_cast<ptrdiff_t>(p.from), previews.end(),
        [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return p;
}

}  // namespace

Preview make_preview(std::string text) {
    Preview p;
    p.size = text.size();
    p.buffer = std::make_shared<const std::string>(std::move(text));
    return p;
}

std::vector<TextMatch> find_in_rope(const Rope& text, std::string_view query, bool case_sensitive,
                                    size_t max) {
    std::vector<TextMatch> matches;
    if (max == 0 || !usable_needle(query)) return matches;

    // Byte offsets first; the character and line conversions happen after
    // the chunk walk, for the few hits a caller keeps.
    std::vector<size_t> hits;
    PieceSearcher searcher(query, case_sensitive);
    text.for_each_chunk([&](const RopeChunk& chunk) {
        return searcher.feed(chunk.text, [&](size_t byte_off) {
            hits.push_back(byte_off);
            return hits.size() < max;
        });
    });

    const size_t query_chars = utf8_char_count(query);
    matches.reserve(hits.size());
    std::string previews;
    previews.reserve(hits.size() * (kPreviewCharsBefore + kPreviewCharsAfter + query.size()));
    for (size_t byte_off : hits) {
        size_t start = text.byte_to_char(byte_off);
        size_t end = start + query_chars;
        matches.push_back(TextMatch{start, end, text.byte_to_line(byte_off),
                                    preview_text(text, start, end, previews)});
    }
    auto buffer = std::make_shared<const std::string>(std::move(previews));
    for (TextMatch& m : matches) m.preview.buffer = buffer;
    return matches;
}

std::string replace_all_text(std::string_view text, std::string_view needle,
                             std::string_view replacement, bool case_sensitive) {
    if (!usable_needle(needle)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;  // bytes of text already handled
    auto on_match = [&](size_t at) {
        out.append(text.substr(copied, at - copied));
        out.append(replacement);
        copied = at + needle.size();
        return true;
    };
    if (case_sensitive) {
        PieceSearcher(needle, case_sensitive).feed(text, on_match);
    } else {
        // Folding copies; slices keep that copy small for large texts.
        constexpr size_t kSlice = 1 << 16;
        PieceSearcher searcher(needle, case_sensitive);
        for (size_t at = 0; at < text.size(); at += kSlice)
            searcher.feed(text.substr(at, kSlice), on_match);
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace tsry
