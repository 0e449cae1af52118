// PersistentVector<T>: an immutable sequence with structure sharing.
//
// Copying costs one atomic reference-count increment; an update changes only
// this value and copies O(log n) nodes, so copies held elsewhere (another
// thread included) never see it. Indexed get and set, insert and erase at a
// position, push at the end and splices of ranges are all logarithmic in the
// size (large splices: linear in the number of leaves, never in elements).
// T must be default-constructible and copyable.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "base/check.h"
#include "core/persist/btree.h"

namespace tsry {

template <class T>
class PersistentVector {
    using Tree = persist_detail::Tree<T, persist_detail::NoKey>;

  public:
    using value_type = T;
    using const_iterator = typename Tree::Iter;
    using iterator = const_iterator;

    PersistentVector() = default;
    explicit PersistentVector(std::vector<T> items) : root_(Tree::build(std::move(items))) {}
    PersistentVector(size_t count, const T& value)
        : root_(Tree::build(std::vector<T>(count, value))) {}

    size_t size() const { return Tree::size_of(root_); }
    bool empty() const { return size() == 0; }

    const T& operator[](size_t i) const { return get(i); }
    const T& get(size_t i) const {
        TSRY_CHECK(i < size(), "PersistentVector::get out of range");
        return Tree::get(root_.get(), i);
    }

    void set(size_t i, T value) {
        TSRY_CHECK(i < size(), "PersistentVector::set out of range");
        root_ = Tree::set(*root_, i, std::move(value));
    }
    void insert(size_t i, T value) {
        TSRY_CHECK(i <= size(), "PersistentVector::insert out of range");
        root_ = Tree::insert_root(root_, i, std::move(value));
    }
    void push_back(T value) { insert(size(), std::move(value)); }
    void erase(size_t i) {
        TSRY_CHECK(i < size(), "PersistentVector::erase out of range");
        root_ = Tree::erase_root(root_, i);
    }

    // Replaces the elements [pos, pos + remove) by items.
    void splice(size_t pos, size_t remove, std::vector<T> items) {
        root_ = Tree::splice(root_, pos, remove, std::move(items));
    }
    // Streams elements for a splice; a long run is packed into leaves as it
    // is pushed and never held twice.
    class Builder {
      public:
        void push_back(T value) { stream_.push(std::move(value)); }
        template <class... Args>
        void emplace_back(Args&&... args) {
            stream_.emplace(std::forward<Args>(args)...);
        }
        size_t size() const { return stream_.count; }
        // Appends the elements other has collected, in their order.
        void append(Builder&& other) { stream_.append(std::move(other.stream_)); }

      private:
        friend class PersistentVector;
        typename Tree::LeafStream stream_;
    };
    void splice(size_t pos, size_t remove, Builder items) {
        root_ = Tree::splice(root_, pos, remove, std::move(items.stream_));
    }

    void insert_n(size_t pos, size_t count, const T& value) {
        splice(pos, 0, std::vector<T>(count, value));
    }
    void erase_n(size_t pos, size_t count) { splice(pos, count, std::vector<T>{}); }

    const_iterator begin() const { return const_iterator::at(root_.get(), 0); }
    const_iterator end() const { return {}; }
    const_iterator iter_at(size_t i) const { return const_iterator::at(root_.get(), i); }

    // True when both values are the same version (cheap; equal contents may
    // still differ here).
    // Structural self-check for tests.
    bool well_formed() const { return Tree::well_formed(root_); }

    bool shares_root(const PersistentVector& o) const { return root_ == o.root_; }

    friend bool operator==(const PersistentVector& a, const PersistentVector& b) {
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
