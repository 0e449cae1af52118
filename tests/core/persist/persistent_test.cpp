// label: markdown_index
// Persistent vector and map checked against std::vector / std::map models:
// random operation sequences, snapshots that must stay unchanged, and reads of
// a copy on another thread while the original is updated.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/persist/persistent_map.h"
#include "core/persist/persistent_vector.h"

namespace tsry {
namespace {

// prefix followed by n. ("v" + std::to_string(n) trips GCC 12's -Wrestrict
// false alarm inside std::string.)
std::string tagged(char prefix, uint64_t n) {
    std::string s(1, prefix);
    s += std::to_string(n);
    return s;
}

using Vec = PersistentVector<std::string>;
using Map = PersistentMap<uint64_t, std::string>;

std::vector<std::string> contents(const Vec& v) {
    return {v.begin(), v.end()};
}

std::map<uint64_t, std::string> contents(const Map& m) {
    std::map<uint64_t, std::string> out;
    for (const auto& [k, v] : m) out.emplace(k, v);
    return out;
}

// The comparisons run bare and report through gtest only when they fail (an
// assertion per element is slow under the sanitizers).
void expect_vector(const Vec& v, const std::vector<std::string>& model) {
    ASSERT_TRUE(v.well_formed());
    ASSERT_EQ(v.size(), model.size());
    if (!std::equal(v.begin(), v.end(), model.begin(), model.end())) {
        EXPECT_EQ(contents(v), model);
    }
    for (size_t i = 0; i < model.size(); i += 7) {
        if (v[i] != model[i]) {
            EXPECT_EQ(v[i], model[i]) << "index " << i;
        }
    }
}

void expect_map(const Map& m, const std::map<uint64_t, std::string>& model) {
    ASSERT_TRUE(m.well_formed());
    ASSERT_EQ(m.size(), model.size());
    EXPECT_EQ(contents(m), model);
}

// The values of the snapshot test are "v" or "s" and a number unique in the
// run; its model keeps only that, as a number (odd for "s"). Under the
// sanitizers, shifting and copying thousands of model strings at every edit
// and snapshot cost more than the vector under test.
using Ids = std::vector<uint64_t>;

std::string value_of(uint64_t id) {
    return tagged(id & 1 ? 's' : 'v', id >> 1);
}

bool holds(const std::string& value, uint64_t id) {
    if (value.empty() || value[0] != (id & 1 ? 's' : 'v')) return false;
    uint64_t n = 0;
    const char* end = value.data() + value.size();
    auto [at, error] = std::from_chars(value.data() + 1, end, n);
    return error == std::errc() && at == end && n == id >> 1;
}

// expect_vector against the numbers: the same checks, reported the same way.
void expect_values(const Vec& v, const Ids& model) {
    ASSERT_TRUE(v.well_formed());
    ASSERT_EQ(v.size(), model.size());
    if (!std::equal(v.begin(), v.end(), model.begin(), model.end(), holds)) {
        std::vector<std::string> want;
        for (uint64_t id : model) want.push_back(value_of(id));
        EXPECT_EQ(contents(v), want);
    }
    for (size_t i = 0; i < model.size(); i += 7) {
        if (!holds(v[i], model[i])) {
            EXPECT_EQ(v[i], value_of(model[i])) << "index " << i;
        }
    }
}

// Random edits of every kind, including large splices, with a snapshot kept
// every few steps; all snapshots must still equal their model at the end.
TEST(PersistentVector, MatchesModelAndKeepsSnapshots) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        Vec v;
        Ids model;
        std::vector<std::pair<Vec, Ids>> snapshots;
        uint64_t counter = 0;
        for (int step = 0; step < 3000; ++step) {
            const uint64_t id = 2 * counter++;
            const std::string value = value_of(id);
            size_t n = model.size();
            switch (rng() % 8) {
                case 0:
                case 1: {
                    size_t i = rng() % (n + 1);
                    v.insert(i, value);
                    model.insert(model.begin() + i, id);
                    break;
                }
                case 2:
                    v.push_back(value);
                    model.push_back(id);
                    break;
                case 3:
                    if (n) {
                        size_t i = rng() % n;
                        v.erase(i);
                        model.erase(model.begin() + i);
                    }
                    break;
                case 4:
                    if (n) {
                        size_t i = rng() % n;
                        v.set(i, value);
                        model[i] = id;
                    }
                    break;
                case 5:
                case 6: {
                    // Splice sizes from tiny to several hundred, so both the
                    // per-element and the rebuilding path run.
                    size_t pos = rng() % (n + 1);
                    size_t remove = std::min<size_t>(n - pos, rng() % (rng() % 2 ? 8 : 400));
                    std::vector<std::string> ins(rng() % (rng() % 2 ? 8 : 400));
                    Ids ins_ids;
                    for (auto& s : ins) {
                        ins_ids.push_back(2 * counter++ + 1);
                        s = value_of(ins_ids.back());
                    }
                    model.erase(model.begin() + pos, model.begin() + pos + remove);
                    model.insert(model.begin() + pos, ins_ids.begin(), ins_ids.end());
                    if (rng() % 2) {
                        v.splice(pos, remove, ins);
                    } else {
                        Vec::Builder b;
                        for (const auto& s : ins) b.push_back(s);
                        v.splice(pos, remove, std::move(b));
                    }
                    break;
                }
                case 7:
                    snapshots.emplace_back(v, model);
                    break;
            }
            if (step % 250 == 0) expect_values(v, model);
        }
        expect_values(v, model);
        for (const auto& [snap, snap_model] : snapshots) expect_values(snap, snap_model);
    }
}

TEST(PersistentVector, BulkConstructionAndRanges) {
    struct Case {
        size_t size;
        size_t pos;
        size_t remove;
        size_t insert;
    };
    // Sizes around leaf and node capacities, splices at both ends and across
    // the whole value.
    const Case cases[] = {
        {0, 0, 0, 0},          {0, 0, 0, 1000},         {1, 0, 1, 0},           {5000, 0, 5000, 0},
        {5000, 0, 0, 3000},    {5000, 5000, 0, 3000},   {5000, 2500, 100, 0},   {5000, 17, 4000, 2},
        {100000, 50000, 1, 1}, {100000, 99999, 1, 500}, {100000, 0, 99999, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size << " " << c.pos << " " << c.remove << " " << c.insert);
        std::vector<std::string> model(c.size);
        for (size_t i = 0; i < c.size; ++i) model[i] = std::to_string(i);
        Vec v(model);
        Vec before = v;
        expect_vector(v, model);
        v.splice(c.pos, c.remove, std::vector<std::string>(c.insert, "x"));
        std::vector<std::string> old = model;
        model.erase(model.begin() + c.pos, model.begin() + c.pos + c.remove);
        model.insert(model.begin() + c.pos, c.insert, "x");
        expect_vector(v, model);
        expect_vector(before, old);
        // Drain from the front to exercise every refill path.
        if (model.size() > 10000) continue;
        while (v.size() > 0) {
            v.erase(0);
            model.erase(model.begin());
            if (model.size() % 997 == 0) expect_vector(v, model);
        }
        EXPECT_TRUE(v.empty());
    }
}

TEST(PersistentVector, IteratorFromPosition) {
    std::vector<int> model(3000);
    for (int i = 0; i < 3000; ++i) model[i] = i;
    PersistentVector<int> v(model);
    for (size_t start :
         {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{2999}, size_t{3000}}) {
        std::vector<int> seen(v.iter_at(start), v.end());
        EXPECT_EQ(seen, std::vector<int>(model.begin() + start, model.end())) << start;
    }
    EXPECT_EQ(PersistentVector<int>(3, 7), PersistentVector<int>(std::vector<int>{7, 7, 7}));
    EXPECT_FALSE(PersistentVector<int>(3, 7) == PersistentVector<int>(std::vector<int>{7, 7}));
}

TEST(PersistentMap, MatchesModelAndKeepsSnapshots) {
    for (uint64_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        Map m;
        std::map<uint64_t, std::string> model;
        std::vector<std::pair<Map, std::map<uint64_t, std::string>>> snapshots;
        for (int step = 0; step < 4000; ++step) {
            uint64_t key = rng() % 1500;
            std::string value = std::to_string(step);
            switch (rng() % 6) {
                case 0:
                case 1:
                case 2:
                    m.insert_or_assign(key, value);
                    model[key] = value;
                    break;
                case 3:
                    EXPECT_EQ(m.erase(key), model.erase(key) == 1);
                    break;
                case 4: {
                    // Replace a key range, small or large.
                    uint64_t hi = key + 1 + rng() % (rng() % 2 ? 5 : 300);
                    std::vector<Map::Entry> entries;
                    for (uint64_t k = key; k < hi; k += 1 + rng() % 4)
                        entries.emplace_back(k, tagged('r', step));
                    model.erase(model.lower_bound(key), model.lower_bound(hi));
                    for (const auto& e : entries) model.insert(e);
                    m.replace_range(key, hi, entries);
                    break;
                }
                case 5:
                    if (rng() % 8 == 0) {
                        // Shift every key from `key` on, as the index does
                        // when lines are inserted.
                        std::vector<Map::Entry> shifted;
                        for (auto i = model.lower_bound(key); i != model.end(); ++i) {
                            shifted.emplace_back(i->first + 3, i->second);
                        }
                        model.erase(model.lower_bound(key), model.end());
                        for (const auto& e : shifted) model.insert(e);
                        m.replace_tail(key, shifted);
                    } else {
                        snapshots.emplace_back(m, model);
                    }
                    break;
            }
            const std::string* found = m.find(key);
            auto it = model.find(key);
            ASSERT_EQ(found != nullptr, it != model.end());
            if (found) {
                EXPECT_EQ(*found, it->second);
            }
            if (step % 500 == 0) expect_map(m, model);
        }
        expect_map(m, model);
        for (const auto& [snap, snap_model] : snapshots) expect_map(snap, snap_model);
        // Ordered iteration from a key.
        for (uint64_t key : {0u, 700u, 1499u, 5000u}) {
            std::vector<uint64_t> seen, want;
            for (auto i = m.lower_bound(key); i != m.end(); ++i) {
                seen.push_back(i->first);
            }
            for (auto i = model.lower_bound(key); i != model.end(); ++i) {
                want.push_back(i->first);
            }
            EXPECT_EQ(seen, want) << key;
        }
    }
}

TEST(PersistentMap, FromSorted) {
    std::vector<Map::Entry> entries;
    for (uint64_t k = 0; k < 5000; ++k) entries.emplace_back(k * 3, std::to_string(k));
    Map m = Map::from_sorted(entries);
    ASSERT_TRUE(m.well_formed());
    EXPECT_EQ(m.size(), 5000u);
    EXPECT_EQ(*m.find(2997), "999");
    EXPECT_EQ(m.find(2998), nullptr);
    EXPECT_EQ(m.find(100000), nullptr);
    EXPECT_EQ(m.lower_bound_pos(4), 2u);
    EXPECT_TRUE(Map::from_sorted({}).empty());
}

// A copy is read on another thread while the original keeps changing; the
// copy must keep its contents (and, under the sanitizers, no freed node may
// be touched).
TEST(PersistentVector, CopyReadOnAnotherThread) {
    std::vector<std::string> model(20000);
    for (size_t i = 0; i < model.size(); ++i) model[i] = std::to_string(i);
    Vec v(model);
    Vec copy = v;
    std::thread reader([copy, &model] {
        for (int round = 0; round < 5; ++round) {
            size_t i = 0;
            for (const std::string& s : copy) {
                if (s != model[i++]) {
                    ADD_FAILURE() << "copy changed at " << i - 1;
                    return;
                }
            }
        }
    });
    std::mt19937_64 rng(5);
    for (int k = 0; k < 20000; ++k) {
        size_t i = rng() % v.size();
        if (k % 3 == 0)
            v.erase(i);
        else
            v.set(i, "changed");
        if (k % 5 == 0) v.insert(i, "new");
    }
    reader.join();
    EXPECT_EQ(contents(copy), model);
}

}  // namespace
}  // namespace tsry
