// Text search for find in file and the workspace search, and replace-all.
// Matching is byte-exact, or with ASCII case folding only (A-Z and a-z are
// the same letter; é and É stay different), so positions never shift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/buffer/rope.h"

namespace tsry {

// A hit's preview text: a stretch of one buffer that the hits of a text (or
// file) share, so a search allocates a buffer per text rather than a string
// per hit.
struct Preview {
    std::shared_ptr<const std::string> buffer;  // none: the empty text
    size_t from = 0;                            // bytes of *buffer
    size_t size = 0;

    std::string_view view() const {
        return buffer ? std::string_view(*buffer).substr(from, size) : std::string_view();
    }
    bool operator==(const Preview& other) const { return view() == other.view(); }
};

// A preview with a buffer of its own.
Preview make_preview(std::string text);

// One search hit.
struct TextMatch {
    uint64_t start = 0;  // chars: first matched character
    uint64_t end = 0;    // chars: start + the query's length (exclusive)
    uint64_t line = 0;   // 0-based line of start, by the rope's line breaks
    Preview preview;     // 24 chars before start to 64 chars after end (clipped
                         // to the text), CR and LF each replaced by a space

    bool operator==(const TextMatch&) const = default;
};

// Characters of context a preview shows before and after a match.
inline constexpr size_t kPreviewCharsBefore = 24;
inline constexpr size_t kPreviewCharsAfter = 64;

// The occurrences of query in text, left to right, non-overlapping (the scan
// goes on at the end of each occurrence), at most max of them. An empty query,
// a query that is not valid UTF-8 or a max of 0 gives none. Works through the
// rope's chunks; only a chunk (when folding) and the carried boundary bytes
// are copied.
std::vector<TextMatch> find_in_rope(const Rope& text, std::string_view query, bool case_sensitive,
                                    size_t max);

// text with every occurrence of needle (found as find_in_rope finds them)
// replaced by replacement, exactly as given. An empty needle, or one that is
// not valid UTF-8, leaves the text unchanged.
std::string replace_all_text(std::string_view text, std::string_view needle,
                             std::string_view replacement, bool case_sensitive);

}  // namespace tsry
