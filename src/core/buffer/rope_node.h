// The rope's tree: leaves hold UTF-8 chunks, inner nodes hold children with
// their summaries side by side, so a descent reads one small array per level.
// Nodes are immutable once shared; edits build new nodes along one path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/buffer/text_block.h"

namespace tsry::rope_detail {

// Chunk sizes in bytes. Leaves built from text are filled to about kBuildLeaf
// so that small edits fit without splitting; merges keep leaves above
// kMinLeaf except next to the root.
inline constexpr size_t kMaxLeaf = 2048;
inline constexpr size_t kBuildLeaf = 1536;
inline constexpr size_t kMinLeaf = 512;
inline constexpr size_t kMaxChildren = 16;
inline constexpr size_t kMinChildren = 8;

struct Summary {
    size_t bytes = 0;
    size_t chars = 0;   // Unicode scalar values
    size_t breaks = 0;  // line breaks (CR LF counts once)

    Summary& operator+=(const Summary& o) {
        bytes += o.bytes;
        chars += o.chars;
        breaks += o.breaks;
        return *this;
    }
};

struct Node {
    Summary sum;
    uint32_t height = 0;  // 0 for a leaf
};

using NodePtr = std::shared_ptr<const Node>;

struct Leaf : Node {
    Leaf() = default;
    // text may point into own, so a leaf stays where it was built.
    Leaf(const Leaf&) = delete;
    Leaf& operator=(const Leaf&) = delete;

    // Valid UTF-8, never splits a CR LF pair at its ends: own's bytes, or
    // bytes of the text block the leaf's slab keeps alive.
    std::string_view text;
    std::string own;                   // the bytes when the leaf holds them itself
    const TextBlock* block = nullptr;  // the slab's block when text lies in it
};

// Leaves built together over one text block: one allocation for all of them
// and one reference count (their NodePtrs alias the slab's), instead of two
// allocations per leaf. The slab, and with it the whole block, lives while
// any of its leaves is reached.
struct LeafSlab {
    TextBlockRef block;
    std::unique_ptr<Leaf[]> leaves;
};

struct Inner : Node {
    uint32_t count = 0;
    Summary child_sum[kMaxChildren];
    NodePtr child[kMaxChildren];
};

inline const Leaf& as_leaf(const Node& n) {
    return static_cast<const Leaf&>(n);
}
inline const Inner& as_inner(const Node& n) {
    return static_cast<const Inner&>(n);
}

// --- chunk scanning (rope_scan.cpp)

// Characters and line breaks of a whole chunk.
Summary scan_chunk(std::string_view s);
// The same counts when s is complete, valid UTF-8 (check_utf8's rules),
// found on the same pass over the bytes; nullopt otherwise.
std::optional<Summary> scan_checked_chunk(std::string_view s);
// The loops it chooses from at run time: 32-byte AVX2 blocks
// (rope_scan_avx2.cpp) on processors where scan_has_avx2(), else 16-byte
// SSE2 blocks or single bytes. Both give the same answer on every text; the
// AVX2 one is only called when scan_has_avx2(). And the end both loops
// share: bytes [i, size) and the sequence running into them, with the counts
// of the blocks before.
bool scan_has_avx2();
// The loop scan_checked_chunk runs here: "avx2", "sse2" (16-byte blocks,
// wherever the build targets SSE2: every x86-64 build, Linux's and
// Windows') or "bytes".
std::string_view scan_checked_loop();
std::optional<Summary> scan_checked_chunk_avx2(std::string_view s);
std::optional<Summary> scan_checked_chunk_portable(std::string_view s);
std::optional<Summary> finish_checked_scan(std::string_view s, size_t i, size_t conts,
                                           size_t breaks, size_t crlf);
// Line breaks that end before byte `end` of chunk s (a CR counts only when
// the byte after it in s is not LF).
size_t count_breaks(std::string_view s, size_t end);
// Byte offset just after the k-th line break of s (1 <= k <= breaks of s).
size_t break_end(std::string_view s, size_t k);
// Byte offset just after the first line break of s; 0 when s holds none.
size_t first_break_end(std::string_view s);
// Byte offset of the k-th character of s counted from byte from_byte (a
// character boundary); s.size() when s has only k characters from there.
size_t char_to_byte_in(std::string_view s, size_t k, size_t from_byte = 0);
// The byte offset of the k-th character of s and the line breaks before it.
struct CharPos {
    size_t byte;
    size_t breaks;
};
CharPos locate_char(std::string_view s, size_t k);
// A cut of s near `want` (0 < want < s.size()) that splits neither a UTF-8
// sequence nor a CR LF pair; 0 < result < s.size() unless s has no such cut.
size_t safe_cut(std::string_view s, size_t want);

// --- nodes (rope_tree.cpp)

NodePtr make_leaf(std::string text);
NodePtr make_inner(std::span<const NodePtr> children);  // 1..kMaxChildren of equal height
// Concatenates two non-null trees without looking at the CR LF seam.
NodePtr concat(const NodePtr& a, const NodePtr& b);
// Seam-aware concatenation: a CR at the end of a and an LF at the start of b
// end up in one chunk. Either may be null (empty).
NodePtr join(const NodePtr& a, const NodePtr& b);
// The first / last bytes of a tree, cut at a character boundary; null when empty.
NodePtr prefix(const NodePtr& n, size_t byte_off);
NodePtr suffix(const NodePtr& n, size_t byte_off);
// Builds a balanced tree from UTF-8 (invalid UTF-8 is an invariant
// failure); null when empty.
NodePtr build(std::string_view text);
// The same for text the caller has already found valid: not checked again.
NodePtr build_valid(std::string_view text);
// A tree viewing bytes [at, at + len) of block in place (null when len is
// 0). The bytes are checked as UTF-8 while each leaf is counted, in cache;
// nullopt when they are not complete, valid UTF-8.
std::optional<NodePtr> build_over_block(TextBlockRef block, size_t at, size_t len);
// Replaces characters [a, b) with `ins` when the edit lies strictly inside one
// leaf and the result stays small; null when that fast path does not apply.
// a and b are character indices.
// When `seen` is given it also gets what the edit removed and the lines
// around it, found on the same descent. With may_change_in_place, nodes that
// root's owner alone reaches are changed in place (root itself is then
// returned); ins must not point into them.
struct InLeafEdit {
    std::string removed;  // the bytes of [a, b) before the edit
    size_t start_line;    // line of character a before the edit
    size_t end_line;      // line of character a + chars of ins after it
};
NodePtr edit_inside_leaf(const NodePtr& root, size_t a, size_t b, std::string_view ins,
                         InLeafEdit* seen = nullptr, bool may_change_in_place = false);
// Line breaks that begin at byte offsets [from, to) of s (a CR is judged by
// the byte after it in s, which may lie past `to`).
size_t breaks_between(std::string_view s, size_t from, size_t to);

}  // namespace tsry::rope_detail
