// Rope: the immutable, reference-counted text container of every document.
//
// A B-tree of UTF-8 chunks; each node knows its byte, character (Unicode
// scalar value) and line-break counts, so every index conversion is O(log n).
// Copying a Rope costs one atomic reference-count increment, and a copy may be
// read on another thread while the original is edited: edits copy the path
// from the root to the changed leaf and never touch a node another copy sees
// (nodes that only the edited rope reaches are changed in place).
//
// Line breaks: LF, VT, FF, CR, CR LF (one break), NEL (U+0085), LS (U+2028)
// and PS (U+2029). Chunks never split a CR LF pair or a UTF-8 sequence, so a
// break is always counted in exactly one chunk.
//
// Indices are character indices unless the name says byte or line. Every
// out-of-range index is an internal invariant failure (the program stops).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tsry {

class TextBlock;
class TextBlockRef;

namespace rope_detail {
struct Node;
struct InLeafEdit;
}  // namespace rope_detail

struct RopeReplaced;

// One chunk of the rope, as seen while iterating.
struct RopeChunk {
    std::string_view text;  // valid UTF-8, never splits a CR LF pair
    size_t byte_offset;     // byte index of text[0] in the whole rope
    size_t char_offset;     // character index of the chunk's first character
    size_t line_offset;     // line of the chunk's first character
    // The text block text lies in, for holders that keep the bytes beyond
    // the rope (a TextBlockRef or a counted reference keeps it alive); null
    // when the rope's own node holds them, valid only as long as the rope.
    const TextBlock* block;
};

class Rope {
  public:
    Rope();  // the empty text

    // Builds a rope from valid UTF-8 (invalid UTF-8 is an invariant failure;
    // callers validate outside input first).
    static Rope from_text(std::string_view utf8);
    // The same without the UTF-8 check, for text the caller has just
    // validated itself (the streaming load). Precondition: utf8 is valid
    // UTF-8; anything else breaks the rope's counts.
    static Rope from_valid_text(std::string_view utf8);
    // A rope viewing bytes [at, at + len) of block in place (the block must
    // not change afterwards). The bytes are checked as UTF-8 on the same pass
    // that counts them; nullopt when they are not complete, valid UTF-8.
    static std::optional<Rope> from_block(TextBlockRef block, size_t at, size_t len);

    // --- sizes
    size_t len_chars() const;
    size_t len_bytes() const;
    size_t len_lines() const;  // number of line breaks + 1
    bool empty() const { return len_bytes() == 0; }

    // --- indexing
    char32_t char_at(size_t char_idx) const;     // char_idx < len_chars()
    size_t char_to_byte(size_t char_idx) const;  // char_idx <= len_chars()
    size_t byte_to_char(size_t byte_off) const;  // byte_off <= len_bytes(), on a boundary
    size_t char_to_line(size_t char_idx) const;  // char_idx <= len_chars()
    size_t line_to_char(size_t line) const;      // start of line; line <= len_lines()
                                                 // (len_lines() gives len_chars())
    size_t line_to_byte(size_t line) const;
    size_t byte_to_line(size_t byte_off) const;
    // The start of the line after the one byte_off is in (a character
    // boundary, not between a CR and its LF), len_bytes() on the last line;
    // nullopt when that is past byte limit. Only the bytes from byte_off to
    // limit are read, so a short line costs a short scan.
    std::optional<size_t> next_line_byte(size_t byte_off, size_t limit) const;

    // --- editing (value semantics: the rope changes, copies do not)
    Rope slice(size_t char_start, size_t char_end) const;  // [start, end), shares storage
    void append(const Rope& other);
    void append(std::string_view utf8);
    void insert(size_t char_idx, const Rope& text);
    void remove(size_t char_start, size_t char_end);
    void replace(size_t char_start, size_t char_end, const Rope& text);
    static Rope concat(const Rope& a, const Rope& b);
    // replace(), also reporting what an editor records about the edit; a
    // small edit inside one chunk finds all of it on one descent.
    RopeReplaced replace_tracked(size_t char_start, size_t char_end, const Rope& text);

    // --- reading
    std::string to_string() const;
    std::string slice_string(size_t char_start, size_t char_end) const;
    bool operator==(const Rope& other) const;  // same text

    // Calls f(const RopeChunk&) for every chunk in order, starting with the
    // chunk that holds byte from_byte (0: all). f returns false to stop early
    // (an f returning void sees every chunk).
    template <class F>
    void for_each_chunk(F&& f, size_t from_byte = 0) const;

    // Forward iteration over characters starting at a character index.
    class CharIter {
      public:
        bool done() const;
        char32_t get() const;  // the character at pos()
        size_t pos() const;    // its character index
        void next();

      private:
        friend class Rope;
        // implementation state (chunk cursor) is the rope's business; the
        // iterator keeps the tree alive, so it stays valid when the rope it
        // came from is edited or destroyed
        std::shared_ptr<const rope_detail::Node> root_;
        std::string_view chunk_;
        size_t chunk_char_ = 0;  // char index of chunk_[0]
        size_t off_ = 0;         // byte offset inside chunk_
        size_t pos_ = 0;
        size_t end_ = 0;
    };
    CharIter chars_from(size_t char_idx) const;

    // Heap bytes held by the tree's nodes and chunks (shared nodes counted
    // once per path that reaches them); for memory figures.
    size_t node_bytes() const;

  private:
    using ChunkCallback = bool (*)(void* ctx, const RopeChunk& chunk);
    // The in-chunk path of replace; false when it does not apply (nothing
    // changed then).
    bool replace_in_chunk(size_t char_start, size_t char_end, const Rope& text,
                          rope_detail::InLeafEdit* seen);
    void for_each_chunk_impl(ChunkCallback cb, void* ctx, size_t from_byte) const;

    std::shared_ptr<const rope_detail::Node> root_;  // null for the empty text
    // internal helpers live in rope.cpp
    friend struct RopeAccess;
};

// What Rope::replace_tracked reports.
struct RopeReplaced {
    Rope removed;       // the characters [start, end) before the edit
    size_t start_line;  // line of start before the edit
    size_t end_line;    // line of start + chars of the inserted text after the edit
};

template <class F>
void Rope::for_each_chunk(F&& f, size_t from_byte) const {
    using Fn = std::remove_reference_t<F>;
    for_each_chunk_impl(
        [](void* ctx, const RopeChunk& chunk) -> bool {
            Fn& fn = *static_cast<Fn*>(ctx);
            if constexpr (std::is_void_v<std::invoke_result_t<Fn&, const RopeChunk&>>) {
                fn(chunk);
                return true;
            } else {
                return static_cast<bool>(fn(chunk));
            }
        },
        const_cast<void*>(static_cast<const void*>(&f)), from_byte);
}

}  // namespace tsry
