// The shared core of the persistent containers: an immutable B+tree of
// elements in sequence order, held through shared_ptr<const Node>.
//
// Every update copies the nodes on the path from the root to the changed leaf
// and returns a new root; nodes that another root can see are never written,
// whatever their use count says (a count of 1 can be raced by a copy being
// made on another thread). A tree value is therefore safe to read on any
// thread while the original is updated elsewhere.
//
// Internal nodes keep, per child, its element count (positional descent) and,
// for keyed trees, the largest key below it (ordered descent). Leaves hold
// between kLeafMin and kLeafMax elements and internal nodes between kKidsMin
// and kKidsMax children, except at the root.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "base/check.h"
#include "core/persist/leaf_pages.h"

namespace tsry::persist_detail {

// Key extractor of positional trees: no key at all.
struct NoKey {
    struct type {
        bool operator==(const type&) const = default;
    };
    template <class T>
    static type key(const T&) {
        return {};
    }
};

template <class T, class KeyOf>
struct Tree {
    using Key = typename KeyOf::type;

    static constexpr size_t kLeafMax = std::clamp<size_t>(2048 / sizeof(T), 8, 64);
    static constexpr size_t kLeafMin = kLeafMax / 2;
    static constexpr size_t kKidsMax = 32;
    static constexpr size_t kKidsMin = kKidsMax / 2;
    // Splices touching more elements than this may rebuild the upper levels
    // instead of updating element by element.
    static constexpr size_t kSmallSplice = 32;

    struct Node;
    using NodePtr = std::shared_ptr<const Node>;

    struct Child {
        NodePtr node;
        size_t size;                    // elements below this child
        [[no_unique_address]] Key max;  // largest key below (keyed trees)
    };

    struct Node {
        size_t size = 0;                         // elements below this node
        std::vector<T, LeafAllocator<T>> items;  // leaf: the elements
        std::vector<Child> kids;                 // internal node: the children (never empty)
        bool leaf() const { return kids.empty(); }
        size_t width() const { return leaf() ? items.size() : kids.size(); }
    };

    static Child child_of(NodePtr n) {
        Child c{nullptr, n->size, n->leaf() ? KeyOf::key(n->items.back()) : n->kids.back().max};
        c.node = std::move(n);
        return c;
    }

    static bool underfull(const Node& n) {
        return n.leaf() ? n.items.size() < kLeafMin : n.kids.size() < kKidsMin;
    }

    // Finds the child holding position i (the last child for i == size) and
    // makes i relative to it.
    static size_t kid_at(const Node& n, size_t& i) {
        size_t j = 0;
        for (; j + 1 < n.kids.size(); ++j) {
            if (i < n.kids[j].size) break;
            i -= n.kids[j].size;
        }
        return j;
    }

    static const T& get(const Node* n, size_t i) {
        while (!n->leaf()) n = n->kids[kid_at(*n, i)].node.get();
        return n->items[i];
    }

    static NodePtr set(const Node& n, size_t i, T value) {
        auto c = std::make_shared<Node>(n);
        if (c->leaf()) {
            c->items[i] = std::move(value);
        } else {
            size_t j = kid_at(n, i);
            c->kids[j] = child_of(set(*n.kids[j].node, i, std::move(value)));
        }
        return c;
    }

    // Splits an overfull node into two halves; the first stays in n.
    static std::shared_ptr<Node> split_half(Node& n) {
        auto right = std::make_shared<Node>();
        if (n.leaf()) {
            size_t keep = n.items.size() / 2;
            right->items.assign(std::make_move_iterator(n.items.begin() + keep),
                                std::make_move_iterator(n.items.end()));
            n.items.resize(keep);
            right->size = right->items.size();
        } else {
            size_t keep = n.kids.size() / 2;
            right->kids.assign(n.kids.begin() + keep, n.kids.end());
            n.kids.resize(keep);
            for (const Child& k : right->kids) right->size += k.size;
        }
        n.size -= right->size;
        return right;
    }

    struct Split {
        NodePtr left;
        NodePtr right;  // null unless the node split
    };

    static Split insert(const Node& n, size_t i, T value) {
        auto c = std::make_shared<Node>(n);
        if (c->leaf()) {
            c->items.insert(c->items.begin() + i, std::move(value));
        } else {
            size_t j = kid_at(n, i);
            Split s = insert(*n.kids[j].node, i, std::move(value));
            c->kids[j] = child_of(std::move(s.left));
            if (s.right) c->kids.insert(c->kids.begin() + j + 1, child_of(std::move(s.right)));
        }
        c->size += 1;
        NodePtr right;
        if (c->width() > (c->leaf() ? kLeafMax : kKidsMax)) right = split_half(*c);
        return {std::move(c), std::move(right)};
    }

    // Joins two neighbouring nodes of one level into one node, or into two
    // evenly filled nodes when one would overflow.
    static std::vector<NodePtr> rebalance(const Node& a, const Node& b) {
        auto m = std::make_shared<Node>();
        m->size = a.size + b.size;
        if (a.leaf()) {
            m->items.reserve(a.items.size() + b.items.size());
            m->items.insert(m->items.end(), a.items.begin(), a.items.end());
            m->items.insert(m->items.end(), b.items.begin(), b.items.end());
        } else {
            m->kids.reserve(a.kids.size() + b.kids.size());
            m->kids.insert(m->kids.end(), a.kids.begin(), a.kids.end());
            m->kids.insert(m->kids.end(), b.kids.begin(), b.kids.end());
        }
        if (m->width() <= (m->leaf() ? kLeafMax : kKidsMax)) return {m};
        auto right = split_half(*m);
        return {m, right};
    }

    static NodePtr erase(const Node& n, size_t i) {
        auto c = std::make_shared<Node>(n);
        c->size -= 1;
        if (c->leaf()) {
            c->items.erase(c->items.begin() + i);
            return c;
        }
        size_t j = kid_at(n, i);
        NodePtr kid = erase(*n.kids[j].node, i);
        if (!underfull(*kid) || c->kids.size() == 1) {
            c->kids[j] = child_of(std::move(kid));
            return c;
        }
        // Refill the shrunken child from a neighbour.
        size_t a = j + 1 < c->kids.size() ? j : j - 1;
        const Node& left = a == j ? *kid : *c->kids[a].node;
        const Node& right = a == j ? *c->kids[a + 1].node : *kid;
        std::vector<NodePtr> joined = rebalance(left, right);
        c->kids.erase(c->kids.begin() + a, c->kids.begin() + a + 2);
        for (size_t k = 0; k < joined.size(); ++k)
            c->kids.insert(c->kids.begin() + a + k, child_of(joined[k]));
        return c;
    }

    // --- whole-tree operations on a root (null for the empty tree)

    static size_t size_of(const NodePtr& root) { return root ? root->size : 0; }

    static NodePtr insert_root(const NodePtr& root, size_t i, T value) {
        if (!root) {
            auto leaf = std::make_shared<Node>();
            leaf->items.push_back(std::move(value));
            leaf->size = 1;
            return leaf;
        }
        Split s = insert(*root, i, std::move(value));
        if (!s.right) return std::move(s.left);
        auto top = std::make_shared<Node>();
        top->size = root->size + 1;
        top->kids.push_back(child_of(std::move(s.left)));
        top->kids.push_back(child_of(std::move(s.right)));
        return top;
    }

    static NodePtr erase_root(const NodePtr& root, size_t i) {
        NodePtr r = erase(*root, i);
        while (!r->leaf() && r->kids.size() == 1) r = r->kids[0].node;
        if (r->leaf() && r->items.empty()) return nullptr;
        return r;
    }

    // Groups nodes of one level into parents until one root is left. Nodes
    // may be underfull; they are first joined with a neighbour.
    static NodePtr build_levels(std::vector<NodePtr> level) {
        while (true) {
            if (level.empty()) return nullptr;
            // Join underfull nodes with their successor (the last with its
            // predecessor) so that every node meets the minimum fill.
            if (level.size() > 1) {
                std::vector<NodePtr> fixed;
                fixed.reserve(level.size());
                for (size_t k = 0; k < level.size(); ++k) {
                    NodePtr cur = level[k];
                    while (underfull(*cur) && k + 1 < level.size()) {
                        std::vector<NodePtr> j = rebalance(*cur, *level[++k]);
                        if (j.size() == 2) {
                            fixed.push_back(j[0]);
                            cur = j[1];
                        } else {
                            cur = j[0];
                        }
                    }
                    if (underfull(*cur) && !fixed.empty()) {
                        std::vector<NodePtr> j = rebalance(*fixed.back(), *cur);
                        fixed.back() = j[0];
                        if (j.size() == 2) fixed.push_back(j[1]);
                    } else {
                        fixed.push_back(std::move(cur));
                    }
                }
                level = std::move(fixed);
            }
            if (level.size() == 1) return level[0];
            size_t groups = (level.size() + kKidsMax - 1) / kKidsMax;
            std::vector<NodePtr> up;
            up.reserve(groups);
            size_t at = 0;
            for (size_t g = 0; g < groups; ++g) {
                size_t take = (level.size() - at) / (groups - g);
                auto p = std::make_shared<Node>();
                p->kids.reserve(take);
                for (size_t k = 0; k < take; ++k) {
                    p->size += level[at]->size;
                    p->kids.push_back(child_of(std::move(level[at++])));
                }
                up.push_back(std::move(p));
            }
            level = std::move(up);
        }
    }

    // Cuts items into evenly filled new leaves appended to out.
    static void add_leaves(std::vector<T>& items, std::vector<NodePtr>& out) {
        size_t n = items.size();
        if (n == 0) return;
        size_t leaves = (n + kLeafMax - 1) / kLeafMax;
        size_t at = 0;
        for (size_t g = 0; g < leaves; ++g) {
            size_t take = (n - at) / (leaves - g);
            auto leaf = std::make_shared<Node>();
            leaf->items.assign(std::make_move_iterator(items.begin() + at),
                               std::make_move_iterator(items.begin() + at + take));
            leaf->size = take;
            at += take;
            out.push_back(std::move(leaf));
        }
        items.clear();
    }

    // Collects elements into full leaves as they come, so that a long run of
    // new elements never exists twice in memory.
    struct LeafStream {
        std::vector<NodePtr> leaves;  // sealed leaves, in order
        std::shared_ptr<Node> open;   // the leaf being filled
        size_t count = 0;             // elements pushed

        void push(T value) { emplace(std::move(value)); }
        template <class... Args>
        void emplace(Args&&... args) {
            if (!open) {
                // The node, as its elements, from leaf pages where a scope
                // asks for them.
                open = std::allocate_shared<Node>(LeafAllocator<Node>());
                open->items.reserve(kLeafMax);
            }
            open->items.emplace_back(std::forward<Args>(args)...);
            open->size += 1;
            count += 1;
            if (open->items.size() == kLeafMax) leaves.push_back(std::move(open));
        }
        // Appends the leaves of o after the ones here; an open leaf here is
        // sealed as it is (the splice of the leaves mends underfull ones).
        void append(LeafStream&& o) {
            if (open) leaves.push_back(std::move(open));
            count += o.count;
            for (NodePtr& l : o.take()) leaves.push_back(std::move(l));
        }
        std::vector<NodePtr> take() {
            if (open) leaves.push_back(std::move(open));
            count = 0;
            return std::move(leaves);
        }
    };

    static NodePtr build(std::vector<T> items) {
        std::vector<NodePtr> leaves;
        add_leaves(items, leaves);
        return build_levels(std::move(leaves));
    }

    static void collect_leaves(const NodePtr& n, std::vector<NodePtr>& out) {
        if (n->leaf()) {
            out.push_back(n);
            return;
        }
        for (const Child& k : n->kids) collect_leaves(k.node, out);
    }

    // Whether a splice of this many elements is cheaper element by element
    // than by rebuilding the levels above the leaves.
    static bool small_splice(size_t total, size_t remove, size_t insert) {
        size_t touched = std::max(remove, insert);
        return touched <= kSmallSplice || touched * 64 <= total / kLeafMax;
    }

    // Replaces the elements [pos, pos + remove) by the elements of the
    // streamed leaves.
    static NodePtr splice(const NodePtr& root, size_t pos, size_t remove, LeafStream ins) {
        size_t total = size_of(root);
        TSRY_CHECK(pos <= total && remove <= total - pos, "persistent splice out of range");
        size_t count = ins.count;
        std::vector<NodePtr> leaves = ins.take();
        if (small_splice(total, remove, count)) {
            std::vector<T> items;
            items.reserve(count);
            for (const NodePtr& l : leaves)
                items.insert(items.end(), l->items.begin(), l->items.end());
            return splice(root, pos, remove, std::move(items));
        }
        return splice_large(root, pos, remove, {}, std::move(leaves));
    }

    // Replaces the elements [pos, pos + remove) by ins.
    static NodePtr splice(const NodePtr& root, size_t pos, size_t remove, std::vector<T> ins) {
        size_t total = size_of(root);
        TSRY_CHECK(pos <= total && remove <= total - pos, "persistent splice out of range");
        if (small_splice(total, remove, ins.size())) {
            NodePtr r = root;
            size_t common = std::min(remove, ins.size());
            for (size_t k = 0; k < common; ++k) r = set(*r, pos + k, std::move(ins[k]));
            for (size_t k = common; k < remove; ++k) r = erase_root(r, pos + common);
            for (size_t k = common; k < ins.size(); ++k)
                r = insert_root(r, pos + k, std::move(ins[k]));
            return r;
        }
        return splice_large(root, pos, remove, std::move(ins), {});
    }

    // Large splice: keeps every untouched leaf, makes new leaves for the cut
    // edges and the inserted elements (ins, then the prebuilt ins_leaves), and
    // rebuilds the levels above.
    static NodePtr splice_large(const NodePtr& root, size_t pos, size_t remove, std::vector<T> ins,
                                std::vector<NodePtr> ins_leaves) {
        std::vector<NodePtr> leaves;
        if (root) collect_leaves(root, leaves);
        std::vector<NodePtr> out;
        out.reserve(leaves.size() + ins.size() / kLeafMax + ins_leaves.size() + 2);
        std::vector<T> buf;
        size_t end = pos + remove;
        bool placed = false;
        auto place = [&] {
            if (placed) return;
            placed = true;
            buf.insert(buf.end(), std::make_move_iterator(ins.begin()),
                       std::make_move_iterator(ins.end()));
            if (!ins_leaves.empty()) {
                add_leaves(buf, out);
                for (NodePtr& l : ins_leaves) out.push_back(std::move(l));
            }
        };
        size_t off = 0;
        for (NodePtr& leaf : leaves) {
            size_t sz = leaf->size;
            if (off + sz <= pos) {
                out.push_back(std::move(leaf));  // wholly before the range
            } else if (off >= end) {             // wholly after it
                place();
                add_leaves(buf, out);
                out.push_back(std::move(leaf));
            } else {
                for (size_t k = 0; k < sz; ++k) {
                    size_t at = off + k;
                    if (at == pos) place();
                    if (at < pos || at >= end) buf.push_back(leaf->items[k]);
                }
            }
            off += sz;
        }
        place();
        add_leaves(buf, out);
        return build_levels(std::move(out));
    }

    // Checks the structural invariants (sizes, keys, fill, equal depth);
    // used by tests to catch balancing faults early.
    static bool well_formed(const NodePtr& root) {
        if (!root) return true;
        int depth = -1;
        return check(*root, 0, depth);
    }
    // level 0 is the root, which alone may hold fewer than the minimum.
    static bool check(const Node& n, int level, int& leaf_level) {
        const bool is_root = level == 0;
        if (n.leaf()) {
            if (leaf_level >= 0 && leaf_level != level) return false;
            leaf_level = level;
            if (n.items.empty() || n.items.size() > kLeafMax) return false;
            if (!is_root && n.items.size() < kLeafMin) return false;
            return n.size == n.items.size();
        }
        if (n.kids.size() > kKidsMax || (is_root ? n.kids.size() < 2 : n.kids.size() < kKidsMin))
            return false;
        size_t sum = 0;
        for (const Child& k : n.kids) {
            if (!k.node || k.size != k.node->size) return false;
            Child fresh = child_of(k.node);
            if (!(fresh.max == k.max)) return false;
            if (!check(*k.node, level + 1, leaf_level)) return false;
            sum += k.size;
        }
        return sum == n.size;
    }

    // Forward iterator over the elements; valid while a root holding the
    // nodes lives.
    class Iter {
      public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;
        using iterator_category = std::forward_iterator_tag;

        Iter() = default;
        const T& operator*() const {
            return frames_[depth_ - 1].node->items[frames_[depth_ - 1].at];
        }
        const T* operator->() const { return &**this; }
        Iter& operator++() {
            Frame& f = frames_[depth_ - 1];
            if (++f.at < f.node->items.size()) return *this;
            // Climb to the first ancestor with a next child, then go down
            // its leftmost path.
            --depth_;
            while (depth_ > 0 && ++frames_[depth_ - 1].at >= frames_[depth_ - 1].node->kids.size())
                --depth_;
            if (depth_ == 0) return *this;
            const Node* n = frames_[depth_ - 1].node->kids[frames_[depth_ - 1].at].node.get();
            while (true) {
                frames_[depth_++] = {n, 0};
                if (n->leaf()) break;
                n = n->kids[0].node.get();
            }
            return *this;
        }
        Iter operator++(int) {
            Iter old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iter& o) const {
            if (depth_ == 0 || o.depth_ == 0) return depth_ == o.depth_;
            return frames_[depth_ - 1].node == o.frames_[o.depth_ - 1].node &&
                   frames_[depth_ - 1].at == o.frames_[o.depth_ - 1].at;
        }

        // Iterator at position i (the end when i is the size).
        static Iter at(const Node* root, size_t i) {
            Iter it;
            if (!root || i >= root->size) return it;
            const Node* n = root;
            while (true) {
                if (n->leaf()) {
                    it.frames_[it.depth_++] = {n, i};
                    return it;
                }
                size_t j = kid_at(*n, i);
                it.frames_[it.depth_++] = {n, j};
                n = n->kids[j].node.get();
            }
        }

      private:
        struct Frame {
            const Node* node = nullptr;
            size_t at = 0;
        };
        std::array<Frame, 24> frames_{};  // root first; depth is logarithmic
        size_t depth_ = 0;                // 0: the end
    };
};

}  // namespace tsry::persist_detail
