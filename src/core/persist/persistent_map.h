// PersistentMap<K, V>: an immutable ordered map with structure sharing.
//
// The entries live in key order in the same persistent B+tree as
// PersistentVector; internal nodes keep the largest key below each child so
// that lookups descend by key. Copies cost one reference-count increment and
// never see later updates of the original. K must be totally ordered by <;
// K and V must be default-constructible and copyable.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/check.h"
#include "core/persist/btree.h"

namespace tsry {

// The value of a map that is a set of keys.
struct KeyOnly {
    bool operator==(const KeyOnly&) const = default;
};

// An entry whose value is empty takes the room of its key alone (a pair
// would pad it to two words), so a set of keys holds each in 8 bytes.
template <class K, class V>
struct KeyEntry {
    K first{};
    [[no_unique_address]] V second{};
    bool operator==(const KeyEntry&) const = default;
};

template <class K, class V>
class PersistentMap {
  public:
    using Entry = std::conditional_t<std::is_empty_v<V>, KeyEntry<K, V>, std::pair<K, V>>;

  private:
    struct KeyOfEntry {
        using type = K;
        static const K& key(const Entry& e) { return e.first; }
    };
    using Tree = persist_detail::Tree<Entry, KeyOfEntry>;
    using Node = typename Tree::Node;

  public:
    using value_type = Entry;
    using const_iterator = typename Tree::Iter;
    using iterator = const_iterator;

    PersistentMap() = default;

    // Builds a map from entries in strictly increasing key order.
    static PersistentMap from_sorted(std::vector<Entry> entries) {
        for (size_t k = 1; k < entries.size(); ++k)
            TSRY_CHECK(entries[k - 1].first < entries[k].first,
                       "PersistentMap::from_sorted needs strictly increasing keys");
        PersistentMap m;
        m.root_ = Tree::build(std::move(entries));
        return m;
    }

    // Collects entries in strictly increasing key order straight into the
    // tree's leaves, so that a long run of them is written once (no vector
    // to fill, grow and copy first). Builders of consecutive key ranges are
    // joined with append.
    class Builder {
      public:
        void emplace_back(const K& key, V value) {
            TSRY_CHECK(stream_.count == 0 || last_ < key,
                       "PersistentMap::Builder needs strictly increasing keys");
            if (stream_.count == 0) first_ = key;
            last_ = key;
            stream_.emplace(key, std::move(value));
        }
        // Appends the entries of other, whose keys all follow these.
        void append(Builder&& other) {
            if (other.stream_.count == 0) return;
            TSRY_CHECK(stream_.count == 0 || last_ < other.first_,
                       "PersistentMap::Builder::append needs the keys that follow");
            if (stream_.count == 0) first_ = other.first_;
            last_ = other.last_;
            stream_.append(std::move(other.stream_));
        }
        size_t size() const { return stream_.count; }
        bool empty() const { return stream_.count == 0; }

      private:
        friend class PersistentMap;
        typename Tree::LeafStream stream_;
        K first_{};  // the first and the last key (while not empty)
        K last_{};
    };

    static PersistentMap from_builder(Builder entries) {
        PersistentMap m;
        m.root_ = Tree::build_levels(entries.stream_.take());
        return m;
    }

    size_t size() const { return Tree::size_of(root_); }
    bool empty() const { return size() == 0; }

    // Position of the first entry whose key is not less than key.
    size_t lower_bound_pos(const K& key) const {
        const Node* n = root_.get();
        if (!n) return 0;
        size_t pos = 0;
        while (!n->leaf()) {
            size_t j = 0;
            while (j + 1 < n->kids.size() && n->kids[j].max < key) pos += n->kids[j++].size;
            n = n->kids[j].node.get();
        }
        size_t j = 0;
        while (j < n->items.size() && n->items[j].first < key) ++j;
        return pos + j;
    }

    const V* find(const K& key) const {
        size_t pos = lower_bound_pos(key);
        if (pos == size()) return nullptr;
        const Entry& e = Tree::get(root_.get(), pos);
        return key < e.first ? nullptr : &e.second;
    }
    bool contains(const K& key) const { return find(key) != nullptr; }

    void insert_or_assign(const K& key, V value) {
        size_t pos = lower_bound_pos(key);
        if (pos < size() && !(key < Tree::get(root_.get(), pos).first))
            root_ = Tree::set(*root_, pos, Entry(key, std::move(value)));
        else
            root_ = Tree::insert_root(root_, pos, Entry(key, std::move(value)));
    }

    // Removes key if present; returns whether it was.
    bool erase(const K& key) {
        size_t pos = lower_bound_pos(key);
        if (pos == size() || key < Tree::get(root_.get(), pos).first) return false;
        root_ = Tree::erase_root(root_, pos);
        return true;
    }

    // Replaces every entry with a key in [lo, hi) by entries, which must be in
    // strictly increasing key order and inside [lo, hi).
    void replace_range(const K& lo, const K& hi, std::vector<Entry> entries) {
        for (size_t k = 0; k < entries.size(); ++k) {
            TSRY_CHECK(!(entries[k].first < lo) && entries[k].first < hi,
                       "PersistentMap::replace_range entry outside the range");
            TSRY_CHECK(k == 0 || entries[k - 1].first < entries[k].first,
                       "PersistentMap::replace_range needs strictly increasing keys");
        }
        size_t a = lower_bound_pos(lo);
        size_t b = lower_bound_pos(hi);
        if (a == b && entries.empty()) return;
        root_ = Tree::splice(root_, a, b - a, std::move(entries));
    }

    // The same with the entries of a builder.
    void replace_range(const K& lo, const K& hi, Builder entries) {
        TSRY_CHECK(entries.empty() || (!(entries.first_ < lo) && entries.last_ < hi),
                   "PersistentMap::replace_range entry outside the range");
        size_t a = lower_bound_pos(lo);
        size_t b = lower_bound_pos(hi);
        if (a == b && entries.empty()) return;
        root_ = Tree::splice(root_, a, b - a, std::move(entries.stream_));
    }

    // Replaces every entry with a key not less than lo by entries (strictly
    // increasing, none below lo).
    void replace_tail(const K& lo, std::vector<Entry> entries) {
        for (size_t k = 0; k < entries.size(); ++k) {
            TSRY_CHECK(!(entries[k].first < lo), "PersistentMap::replace_tail entry below lo");
            TSRY_CHECK(k == 0 || entries[k - 1].first < entries[k].first,
                       "PersistentMap::replace_tail needs strictly increasing keys");
        }
        size_t a = lower_bound_pos(lo);
        if (a == size() && entries.empty()) return;
        root_ = Tree::splice(root_, a, size() - a, std::move(entries));
    }

    const Entry& at_pos(size_t pos) const {
        TSRY_CHECK(pos < size(), "PersistentMap::at_pos out of range");
        return Tree::get(root_.get(), pos);
    }

    const_iterator begin() const { return const_iterator::at(root_.get(), 0); }
    const_iterator end() const { return {}; }
    const_iterator lower_bound(const K& key) const {
        return const_iterator::at(root_.get(), lower_bound_pos(key));
    }

    // Structural self-check for tests.
    bool well_formed() const { return Tree::well_formed(root_); }

    bool shares_root(const PersistentMap& o) const { return root_ == o.root_; }

    friend bool operator==(const PersistentMap& a, const PersistentMap& b) {
        if (a.root_ == b.root_) return true;
        if (a.size() != b.size()) return false;
        auto x = a.begin();
        for (auto y = b.begin(); y != b.end(); ++x, ++y)
            if (!(*x == *y)) return false;
        return true;
    }

  private:
    typename Tree::NodePtr root_;
};

}  // namespace tsry
