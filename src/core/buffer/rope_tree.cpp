// Building, joining and cutting the rope's B-tree. All leaves sit at the same
// depth; nodes below the root are kept at least half full by the merges in
// concat. Nothing here changes a node another rope can reach: only edits
// change nodes in place, and only those that one rope alone owns.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "base/check.h"
#include "base/utf8.h"
#include "core/buffer/rope_node.h"

namespace tsry::rope_detail {

namespace {

bool is_ok_child(const Node& n) {
    if (n.height == 0) return n.sum.bytes >= kMinLeaf;
    return as_inner(n).count >= kMinChildren;
}

std::span<const NodePtr> children_of(const Node& n) {
    const Inner& in = as_inner(n);
    return {in.child, in.count};
}

// A node of the given children, split in two under a new parent when there
// are more than fit in one node.
NodePtr merge_nodes(std::span<const NodePtr> a, std::span<const NodePtr> b) {
    NodePtr all[2 * kMaxChildren];
    size_t n = 0;
    for (const NodePtr& c : a) all[n++] = c;
    for (const NodePtr& c : b) all[n++] = c;
    if (n <= kMaxChildren) return make_inner({all, n});
    size_t left = n / 2;
    NodePtr pair[2] = {make_inner({all, left}), make_inner({all + left, n - left})};
    return make_inner(pair);
}

NodePtr merge_leaves(const NodePtr& a, const NodePtr& b) {
    if (is_ok_child(*a) && is_ok_child(*b)) {
        NodePtr pair[2] = {a, b};
        return make_inner(pair);
    }
    std::string_view ta = as_leaf(*a).text;
    std::string_view tb = as_leaf(*b).text;
    std::string all;
    all.reserve(ta.size() + tb.size());
    all += ta;
    all += tb;
    if (all.size() <= kMaxLeaf) return make_leaf(std::move(all));
    size_t cut = safe_cut(all, all.size() / 2);
    NodePtr pair[2] = {make_leaf(all.substr(0, cut)), make_leaf(all.substr(cut))};
    return make_inner(pair);
}

char first_byte(const Node* n) {
    while (n->height > 0) n = as_inner(*n).child[0].get();
    return as_leaf(*n).text.front();
}

char last_byte(const Node* n) {
    while (n->height > 0) {
        const Inner& in = as_inner(*n);
        n = in.child[in.count - 1].get();
    }
    return as_leaf(*n).text.back();
}

// Groups nodes of one level into parents, as evenly as possible.
std::vector<NodePtr> group(const std::vector<NodePtr>& level) {
    size_t n = level.size();
    size_t groups = (n + kMaxChildren - 1) / kMaxChildren;
    std::vector<NodePtr> up;
    up.reserve(groups);
    size_t at = 0;
    for (size_t g = 0; g < groups; ++g) {
        size_t size = n / groups + (g < n % groups ? 1 : 0);
        up.push_back(make_inner({level.data() + at, size}));
        at += size;
    }
    return up;
}

struct Replaced {
    NodePtr a, b;           // b is set when the node had to split in two
    bool in_place = false;  // the node itself was changed; a and b are null
};

// True when p is the only owner of its node. A node reached only through
// nodes owned alone belongs to one rope, which no other thread can see
// (sharing it would take a copy and raise the count), so it may change in
// place. The fence pairs with the release of a copy just dropped on another
// thread, so its last reads come before our writes.
bool owned_alone(const NodePtr& p) {
    if (p.use_count() != 1) return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

// Replaces bytes [a, b) of the tree at np with ins. Nodes on a path owned
// alone (mutable) are changed in place, which after the first edits of a
// region spares the allocations and reference counting of a path copy;
// shared nodes are copied.
Replaced edit_rec(const NodePtr& np, bool mutable_path, size_t a, size_t b, std::string_view ins) {
    const Node& n = *np;
    mutable_path = mutable_path && owned_alone(np);
    if (n.height == 0) {
        // 0 < a <= b < t.size() (the edit lies strictly inside the leaf), so
        // only the breaks judged from byte a - 1 on up to b can change:
        // the counts are mended there instead of scanning the whole leaf.
        std::string_view t = as_leaf(n).text;
        size_t size = t.size() - (b - a) + ins.size();
        Summary sum = n.sum;
        sum.bytes = size;
        sum.chars = sum.chars - utf8_char_count(std::string_view(t).substr(a, b - a)) +
                    utf8_char_count(ins);
        sum.breaks -= breaks_between(t, a - 1, b);
        if (mutable_path && size <= kMaxLeaf) {
            Leaf& leaf = const_cast<Leaf&>(as_leaf(n));  // made non-const by its builder
            // A leaf viewing a block takes its bytes along first (the block
            // never changes).
            if (leaf.text.data() != leaf.own.data()) {
                leaf.own.assign(t);
                leaf.block = nullptr;
            }
            leaf.own.replace(a, b - a, ins);
            leaf.text = leaf.own;
            sum.breaks += breaks_between(leaf.text, a - 1, a + ins.size());
            leaf.sum = sum;
            return {.a = nullptr, .b = nullptr, .in_place = true};
        }
        std::string s;
        s.reserve(size);
        s.append(t, 0, a);
        s += ins;
        s.append(t, b, std::string::npos);
        if (s.size() <= kMaxLeaf) {
            sum.breaks += breaks_between(s, a - 1, a + ins.size());
            auto leaf = std::make_shared<Leaf>();
            leaf->sum = sum;
            leaf->own = std::move(s);
            leaf->text = leaf->own;
            return {std::move(leaf), nullptr};
        }
        size_t cut = safe_cut(s, s.size() / 2);
        return {make_leaf(s.substr(0, cut)), make_leaf(s.substr(cut))};
    }
    const Inner& in = as_inner(n);
    size_t i = 0;
    size_t base = 0;
    while (a >= base + in.child_sum[i].bytes) base += in.child_sum[i++].bytes;
    Replaced r = edit_rec(in.child[i], mutable_path, a - base, b - base, ins);
    if (mutable_path && !r.b) {
        Inner& self = const_cast<Inner&>(in);  // made non-const by make_inner
        if (!r.in_place) self.child[i] = std::move(r.a);
        self.child_sum[i] = self.child[i]->sum;
        Summary sum;
        for (uint32_t j = 0; j < self.count; ++j) sum += self.child_sum[j];
        self.sum = sum;
        return {.a = nullptr, .b = nullptr, .in_place = true};
    }
    NodePtr kids[kMaxChildren + 1];
    size_t k = 0;
    for (size_t j = 0; j < in.count; ++j) {
        if (j != i) {
            kids[k++] = in.child[j];
            continue;
        }
        TSRY_CHECK(!r.in_place, "rope: a node changed in place under a shared parent");
        kids[k++] = std::move(r.a);
        if (r.b) kids[k++] = std::move(r.b);
    }
    if (k <= kMaxChildren) return {make_inner({kids, k}), nullptr};
    size_t left = k / 2;
    return {make_inner({kids, left}), make_inner({kids + left, k - left})};
}

}  // namespace

NodePtr make_leaf(std::string text) {
    auto leaf = std::make_shared<Leaf>();
    leaf->own = std::move(text);
    leaf->text = leaf->own;
    leaf->sum = scan_chunk(leaf->text);
    return leaf;
}

NodePtr make_inner(std::span<const NodePtr> children) {
    TSRY_CHECK(!children.empty() && children.size() <= kMaxChildren, "rope node child count");
    if (children.size() == 1) return children[0];
    auto in = std::make_shared<Inner>();
    in->height = children[0]->height + 1;
    in->count = static_cast<uint32_t>(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        in->child[i] = children[i];
        in->child_sum[i] = children[i]->sum;
        in->sum += children[i]->sum;
    }
    return in;
}

NodePtr concat(const NodePtr& a, const NodePtr& b) {
    uint32_t ha = a->height;
    uint32_t hb = b->height;
    if (ha < hb) {
        std::span<const NodePtr> kids = children_of(*b);
        if (ha + 1 == hb && is_ok_child(*a)) return merge_nodes({&a, 1}, kids);
        NodePtr joined = concat(a, kids[0]);
        if (joined->height + 1 == hb) return merge_nodes({&joined, 1}, kids.subspan(1));
        return merge_nodes(children_of(*joined), kids.subspan(1));
    }
    if (ha > hb) {
        std::span<const NodePtr> kids = children_of(*a);
        if (hb + 1 == ha && is_ok_child(*b)) return merge_nodes(kids, {&b, 1});
        NodePtr joined = concat(kids.back(), b);
        if (joined->height + 1 == ha) return merge_nodes(kids.first(kids.size() - 1), {&joined, 1});
        return merge_nodes(kids.first(kids.size() - 1), children_of(*joined));
    }
    if (is_ok_child(*a) && is_ok_child(*b)) {
        NodePtr pair[2] = {a, b};
        return make_inner(pair);
    }
    if (ha == 0) return merge_leaves(a, b);
    return merge_nodes(children_of(*a), children_of(*b));
}

NodePtr join(const NodePtr& a, const NodePtr& b) {
    if (!a) return b;
    if (!b) return a;
    if (last_byte(a.get()) == '\r' && first_byte(b.get()) == '\n') {
        // Keep the pair in one chunk: join the rest around a chunk holding both.
        NodePtr left = prefix(a, a->sum.bytes - 1);
        NodePtr right = suffix(b, 1);
        NodePtr mid = make_leaf("\r\n");
        NodePtr out = left ? concat(left, mid) : mid;
        return right ? concat(out, right) : out;
    }
    return concat(a, b);
}

NodePtr prefix(const NodePtr& n, size_t byte_off) {
    if (byte_off == 0) return nullptr;
    if (byte_off >= n->sum.bytes) return n;
    if (n->height == 0) return make_leaf(std::string(as_leaf(*n).text.substr(0, byte_off)));
    const Inner& in = as_inner(*n);
    size_t i = 0;
    size_t base = 0;
    while (byte_off >= base + in.child_sum[i].bytes) base += in.child_sum[i++].bytes;
    NodePtr part = prefix(in.child[i], byte_off - base);
    if (i == 0) return part;
    NodePtr whole = make_inner({in.child, i});
    return part ? concat(whole, part) : whole;
}

NodePtr suffix(const NodePtr& n, size_t byte_off) {
    if (byte_off >= n->sum.bytes) return nullptr;
    if (byte_off == 0) return n;
    if (n->height == 0) return make_leaf(std::string(as_leaf(*n).text.substr(byte_off)));
    const Inner& in = as_inner(*n);
    size_t i = 0;
    size_t base = 0;
    while (byte_off >= base + in.child_sum[i].bytes) base += in.child_sum[i++].bytes;
    NodePtr part = suffix(in.child[i], byte_off - base);
    if (i + 1 == in.count) return part;
    NodePtr whole = make_inner({in.child + i + 1, in.count - i - 1});
    return part ? concat(part, whole) : whole;
}

namespace {

// Texts up to this size are cut into leaves of their own; larger ones are
// copied into text blocks of at most kSlabBytes, each cut into one slab of
// leaves (a slab keeps its whole block alive, so blocks stay moderate).
constexpr size_t kSlabMinBytes = 8 * kBuildLeaf;
constexpr size_t kSlabBytes = size_t{1} << 20;

// Whether text to build from is checked as UTF-8 or known to be valid.
enum class TextCheck : uint8_t { Validate, Trust };

// Cuts text into leaves of about kBuildLeaf, as evenly as possible,
// appending them to level. Without a block each leaf holds its bytes; with
// one, text lies inside it and the leaves view it in place. With Validate,
// each leaf is checked as UTF-8 on the pass that counts it; false when one is
// not complete and valid (all leaves valid means the whole text is).
bool add_leaves(const TextBlockRef& block, std::string_view text, TextCheck check,
                std::vector<NodePtr>& level) {
    // Each cut but the last takes a fair share of what is left, so there
    // are at most `leaves` of them (fewer only when a cut found no
    // character boundary, in text the check then refuses).
    const size_t leaves = (text.size() + kBuildLeaf - 1) / kBuildLeaf;
    std::shared_ptr<LeafSlab> slab;
    if (block && leaves > 0) {
        slab = std::make_shared<LeafSlab>();
        slab->block = block;
        slab->leaves = std::make_unique<Leaf[]>(leaves);
    }
    for (size_t k = 0; k < leaves && !text.empty(); ++k) {
        size_t left = leaves - k;
        size_t cut = left == 1 ? text.size() : safe_cut(text, text.size() / left);
        std::string_view piece = text.substr(0, cut);
        text.remove_prefix(cut);
        Leaf* leaf;
        NodePtr node;
        if (slab) {
            leaf = &slab->leaves[k];
            leaf->text = piece;
            leaf->block = block.get();
            node = NodePtr(slab, leaf);
        } else {
            auto own = std::make_shared<Leaf>();
            leaf = own.get();
            leaf->own.assign(piece);
            leaf->text = leaf->own;
            node = std::move(own);
        }
        if (check == TextCheck::Validate) {
            std::optional<Summary> sum = scan_checked_chunk(leaf->text);
            if (!sum) return false;
            leaf->sum = *sum;
        } else {
            leaf->sum = scan_chunk(leaf->text);
        }
        level.push_back(std::move(node));
    }
    TSRY_CHECK(text.empty(), "rope leaves left bytes out");
    return true;
}

NodePtr build_levels(std::vector<NodePtr> level) {
    if (level.empty()) return nullptr;
    while (level.size() > 1) level = group(level);
    return level[0];
}

NodePtr build_tree(std::string_view text, TextCheck check) {
    std::vector<NodePtr> level;
    level.reserve(text.size() / kBuildLeaf + 2);
    if (text.size() < kSlabMinBytes) {
        bool ok = add_leaves(TextBlockRef(), text, check, level);
        TSRY_CHECK(ok, "Rope::from_text: invalid UTF-8");
        return build_levels(std::move(level));
    }
    while (!text.empty()) {
        size_t cut = text.size() <= kSlabBytes ? text.size() : safe_cut(text, kSlabBytes);
        auto block = TextBlock::make(cut);
        std::memcpy(block->data(), text.data(), cut);
        bool ok = add_leaves(block, std::string_view(block->data(), cut), check, level);
        TSRY_CHECK(ok, "Rope::from_text: invalid UTF-8");
        text.remove_prefix(cut);
    }
    return build_levels(std::move(level));
}

}  // namespace

NodePtr build(std::string_view text) {
    return build_tree(text, TextCheck::Validate);
}

NodePtr build_valid(std::string_view text) {
    return build_tree(text, TextCheck::Trust);
}

std::optional<NodePtr> build_over_block(TextBlockRef block, size_t at, size_t len) {
    TSRY_CHECK(block && at <= block->size() && len <= block->size() - at,
               "build_over_block: range outside the block");
    std::vector<NodePtr> level;
    level.reserve(len / kBuildLeaf + 2);
    if (!add_leaves(block, std::string_view(block->data() + at, len), TextCheck::Validate, level))
        return std::nullopt;
    return build_levels(std::move(level));
}

NodePtr edit_inside_leaf(const NodePtr& root, size_t a, size_t b, std::string_view ins,
                         InLeafEdit* seen, bool may_change_in_place) {
    if (ins.size() > kMaxLeaf || a == 0 || b >= root->sum.chars) return nullptr;
    // Find the leaf by characters and check that [a, b) lies strictly inside
    // it: its first and last bytes stay, so no CR LF seam with a neighbour
    // can change.
    const Node* n = root.get();
    Summary before;
    while (n->height > 0) {
        const Inner& in = as_inner(*n);
        uint32_t i = 0;
        while (a - before.chars >= in.child_sum[i].chars) before += in.child_sum[i++];
        n = in.child[i].get();
    }
    size_t la = a - before.chars;
    size_t lb = b - before.chars;
    if (la == 0 || lb >= n->sum.chars) return nullptr;
    std::string_view t = as_leaf(*n).text;
    size_t byte_a = char_to_byte_in(t, la);
    size_t byte_b = lb == la ? byte_a : char_to_byte_in(t, lb - la, byte_a);
    if (t.size() - (byte_b - byte_a) + ins.size() < kMinLeaf / 4 && root->height > 0)
        return nullptr;
    if (seen) {
        // The leaf keeps its first and last bytes, so the breaks before it
        // stay. Before the caret in the new leaf: the old breaks before
        // byte_a, with the byte before it judged again against what now
        // follows it (a CR may have lost or gained an LF), and those in ins
        // (a CR at its end judged against the byte after the edit).
        seen->removed.assign(t.substr(byte_a, byte_b - byte_a));
        size_t old_before = count_breaks(t, byte_a);
        seen->start_line = before.breaks + old_before;
        std::string seam;
        seam.reserve(ins.size() + 2);
        seam += t[byte_a - 1];
        seam += ins;
        seam += t[byte_b];
        seen->end_line = before.breaks + old_before - breaks_between(t, byte_a - 1, byte_a) +
                         breaks_between(seam, 0, seam.size() - 1);
    }
    Replaced r =
        edit_rec(root, may_change_in_place, before.bytes + byte_a, before.bytes + byte_b, ins);
    if (r.in_place) return root;
    if (!r.b) return r.a;
    NodePtr pair[2] = {r.a, r.b};
    return make_inner(pair);
}

}  // namespace tsry::rope_detail
