// Reading session.toml: lenient at the top level, strict inside.
#include "core/config/session_read.h"

#include <limits>

#include "core/config/toml_read.h"
#include "core/config/toml_value.h"

namespace tsry {
namespace {

using Error = Err<std::string>;
// This is the upper bound for the non-negative counts, so their later cast to uint64_t never
// wraps.
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();

// Field readers for nested records: the key must be present with the type.
Result<const toml::node*, std::string> required(const toml::table& t, std::string_view key) {
    const toml::node* n = t.get(key);
    // It produces messages such as: missing field `path`.
    if (!n) return Error{"missing field `" + std::string(key) + "`"};
    return n;
}

Result<std::string, std::string> req_string(const toml::table& t, std::string_view key) {
    auto n = required(t, key);
    if (!n.ok()) return Err{std::move(n.error())};
    auto s = (*n)->as_string();
    // A key that is present with the wrong type gets a different message from a missing one.
    if (!s) return Error{toml_type_error(key, "a string", **n)};
    return s->get();
}

Result<bool, std::string> req_bool(const toml::table& t, std::string_view key) {
    auto n = required(t, key);
    if (!n.ok()) return Err{std::move(n.error())};
    auto b = (*n)->as_boolean();
    if (!b) return Error{toml_type_error(key, "a boolean", **n)};
    return b->get();
}

Result<float, std::string> req_f32(const toml::table& t, std::string_view key) {
    auto n = required(t, key);
    if (!n.ok()) return Err{std::move(n.error())};
    auto f = toml_number_f32(**n);
    if (!f) return Error{toml_type_error(key, "a number", **n)};
    return *f;
}

Result<int64_t, std::string> req_int(const toml::table& t, std::string_view key, int64_t lo,
                                     int64_t hi, std::string_view what) {
    auto n = required(t, key);
    if (!n.ok()) return Err{std::move(n.error())};
    // A value outside lo..hi and a value that is not an integer at all get the same error, worded
    // by `what`.
    auto v = toml_int_in(**n, lo, hi);
    if (!v) return Error{toml_type_error(key, what, **n)};
    return *v;
}

Result<const toml::table*, std::string> req_table(const toml::table& t, std::string_view key) {
    auto n = required(t, key);
    if (!n.ok()) return Err{std::move(n.error())};
    auto tt = (*n)->as_table();
    if (!tt) return Error{toml_type_error(key, "a table", **n)};
    return tt;
}

Result<SessionTab, std::string> read_tab(const toml::node& node) {
    auto t = node.as_table();
    // The node is an array element, so its own type is checked here and reported under the key
    // tabs.
    if (!t) return Error{toml_type_error("tabs", "a table", node)};
    SessionTab tab;
    // root may be absent, which leaves the tab on the workspace, but if present it must be a
    // string.
    if (const toml::node* r = t->get("root")) {
        auto s = r->as_string();
        if (!s) return Error{toml_type_error("root", "a string", *r)};
        tab.root = s->get();
    }
    // The fields are checked in this order, and the first failure is the one reported.
    auto path = req_string(*t, "path");
    if (!path.ok()) return Err{std::move(path.error())};
    tab.path = std::move(*path);
    auto cursor = req_int(*t, "cursor", 0, kI64Max, "a non-negative integer");
    if (!cursor.ok()) return Err{std::move(cursor.error())};
    auto top = req_int(*t, "top", 0, kI64Max, "a non-negative integer");
    if (!top.ok()) return Err{std::move(top.error())};
    tab.cursor = static_cast<uint64_t>(*cursor);
    tab.top = static_cast<uint64_t>(*top);
    return tab;
}

// A Pane table's record.
Result<SessionPane, std::string> read_pane(const toml::table& pane_t) {
    SessionPane pane;
    auto tabs_n = required(pane_t, "tabs");
    if (!tabs_n.ok()) return Err{std::move(tabs_n.error())};
    auto tabs = (*tabs_n)->as_array();
    if (!tabs) return Error{toml_type_error("tabs", "an array", **tabs_n)};
    // One malformed tab fails the pane and, with it, the whole session read.
    for (const auto& n : *tabs) {
        auto tab = read_tab(n);
        if (!tab.ok()) return Err{std::move(tab.error())};
        pane.tabs.push_back(std::move(*tab));
    }
    auto active = req_int(pane_t, "active", 0, kI64Max, "a non-negative integer");
    if (!active.ok()) return Err{std::move(active.error())};
    pane.active = static_cast<uint64_t>(*active);
    return pane;
}

// The one variant table of a split table, and which of the two it is.
struct SplitVariant {
    bool is_split = false;  // "Split"; else "Pane"
    const toml::table* body = nullptr;
};

Result<SplitVariant, std::string> split_variant(const toml::table& t) {
    // The size test comes first, so a table holding both Pane and Split, or any extra key, is
    // rejected before either is looked at.
    if (t.size() != 1) return Error{std::string("a split needs exactly one of Pane or Split")};
    // get_as yields null when the key is absent or not a table, so a Pane value that is not a
    // table falls through to the second error.
    if (const toml::table* pane_t = t.get_as<toml::table>("Pane"))
        return SplitVariant{.body = pane_t};
    if (const toml::table* split_t = t.get_as<toml::table>("Split"))
        return SplitVariant{.is_split = true, .body = split_t};
    return Error{std::string("a split is either Pane or Split")};
}

// These are pointers into the parsed document, and they stay valid only while that table lives.
struct SplitFields {
    bool down = false;
    float ratio = 0.5f;
    const toml::table* first = nullptr;
    const toml::table* second = nullptr;
};

Result<SplitFields, std::string> split_fields(const toml::table& split_t) {
    auto down = req_bool(split_t, "down");
    if (!down.ok()) return Err{std::move(down.error())};
    auto ratio = req_f32(split_t, "ratio");
    if (!ratio.ok()) return Err{std::move(ratio.error())};
    auto first_t = req_table(split_t, "first");
    if (!first_t.ok()) return Err{std::move(first_t.error())};
    auto second_t = req_table(split_t, "second");
    if (!second_t.ok()) return Err{std::move(second_t.error())};
    return SplitFields{*down, *ratio, *first_t, *second_t};
}

// A subtree below the deepest level kept becomes one pane holding all its
// tabs in layout order, active where its first pane's was. Walked with a
// stack of its own, so no depth of nesting reaches the call stack; every
// record in it is still read strictly.
Result<SessionPane, std::string> collapse_split(const toml::table& t) {
    SessionPane out;
    bool first_pane = true;
    // An explicit work list replaces recursion. A split pushes second before first so that first
    // is popped next, which keeps layout order. Example: Split{first: Pane [a1, a2] active 1,
    // second: Split{Pane [b1], Pane [c1]}} becomes one pane [a1, a2, b1, c1] with active 1.
    std::vector<const toml::table*> todo{&t};
    while (!todo.empty()) {
        const toml::table* node = todo.back();
        todo.pop_back();
        auto variant = split_variant(*node);
        if (!variant.ok()) return Err{std::move(variant.error())};
        const auto [is_split, body] = *variant;
        if (is_split) {
            // The down and ratio of a collapsed split are read only to validate them, then
            // dropped.
            auto fields = split_fields(*body);
            if (!fields.ok()) return Err{std::move(fields.error())};
            todo.push_back(fields->second);
            todo.push_back(fields->first);
            continue;
        }
        auto pane = read_pane(*body);
        if (!pane.ok()) return Err{std::move(pane.error())};
        // The first pane's tabs open the merged list, so its active index still points at the same
        // tab.
        if (first_pane) out.active = pane->active;
        first_pane = false;
        for (SessionTab& tab : pane->tabs) out.tabs.push_back(std::move(tab));
    }
    return out;
}

// depth is 1 for the top table. simplified is shared through the recursion and is only ever set,
// never cleared.
Result<SessionSplit, std::string> read_split(const toml::table& t, int depth, bool& simplified) {
    auto variant = split_variant(t);
    if (!variant.ok()) return Err{std::move(variant.error())};
    const auto [is_split, body] = *variant;
    // A pane is read as is at any depth; only splits count against the limit.
    if (!is_split) {
        auto pane = read_pane(*body);
        if (!pane.ok()) return Err{std::move(pane.error())};
        return SessionSplit{std::move(*pane)};
    }
    if (depth >= kMaxSplitDepth) {
        // It is given the whole split table, not its body, because collapse_split starts by
        // resolving the variant itself.
        auto pane = collapse_split(t);
        if (!pane.ok()) return Err{std::move(pane.error())};
        simplified = true;
        return SessionSplit{std::move(*pane)};
    }
    auto fields = split_fields(*body);
    if (!fields.ok()) return Err{std::move(fields.error())};
    // first is read completely before second, so errors in the first subtree are the ones
    // reported. Each level adds one call, so at most kMaxSplitDepth of these frames are ever
    // stacked.
    auto first = read_split(*fields->first, depth + 1, simplified);
    if (!first.ok()) return Err{std::move(first.error())};
    auto second = read_split(*fields->second, depth + 1, simplified);
    if (!second.ok()) return Err{std::move(second.error())};
    SessionSplit::Split split;
    split.down = fields->down;
    split.ratio = fields->ratio;
    split.first = std::move(*first);
    split.second = std::move(*second);
    return SessionSplit{std::move(split)};
}

}  // namespace

// Every top-level key may be absent and then keeps the Session default. Keys not read here are
// ignored, but a key that is present with the wrong type fails the whole read.
Result<Session, std::string> session_from_toml(const toml::table& doc) {
    Session s;
    if (const toml::node* n = doc.get("workspace")) {
        auto str = n->as_string();
        if (!str) return Error{toml_type_error("workspace", "a string", *n)};
        s.workspace = str->get();
    }
    if (const toml::node* n = doc.get("split")) {
        auto t = n->as_table();
        if (!t) return Error{toml_type_error("split", "a table", *n)};
        auto split = read_split(*t, 1, s.layout_simplified);
        if (!split.ok()) return Err{std::move(split.error())};
        s.split = std::move(*split);
    }
    // Each pair holds a key and a pointer into s, so both widths share one check.
    for (auto [key, out] :
         {std::pair{"tree_width", &s.tree_width}, std::pair{"outline_width", &s.outline_width}}) {
        if (const toml::node* n = doc.get(key)) {
            auto f = toml_number_f32(*n);
            if (!f) return Error{toml_type_error(key, "a number", *n)};
            *out = *f;
        }
    }
    for (auto [key, out] :
         {std::pair{"show_tree", &s.show_tree}, std::pair{"show_outline", &s.show_outline}}) {
        if (const toml::node* n = doc.get(key)) {
            auto b = n->as_boolean();
            if (!b) return Error{toml_type_error(key, "a boolean", *n)};
            *out = b->get();
        }
    }
    if (const toml::node* n = doc.get("recent")) {
        auto arr = n->as_array();
        // A non-array value and a non-string element get different wording, both under the key
        // recent. One bad element fails the read.
        if (!arr) return Error{toml_type_error("recent", "an array of strings", *n)};
        for (const auto& e : *arr) {
            auto str = e.as_string();
            if (!str) return Error{toml_type_error("recent", "a string", e)};
            s.recent.push_back(str->get());
        }
    }
    if (const toml::node* n = doc.get("window")) {
        auto t = n->as_table();
        if (!t) return Error{toml_type_error("window", "a table", *n)};
        // The bounds are held as int64_t so that req_int can express them. After the check, the
        // narrowing casts below keep each value unchanged.
        constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
        constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
        constexpr int64_t kU32Max = std::numeric_limits<uint32_t>::max();
        // All five window fields are required once the window table exists.
        auto x = req_int(*t, "x", kI32Min, kI32Max, "a 32-bit integer");
        if (!x.ok()) return Err{std::move(x.error())};
        auto y = req_int(*t, "y", kI32Min, kI32Max, "a 32-bit integer");
        if (!y.ok()) return Err{std::move(y.error())};
        auto w = req_int(*t, "width", 0, kU32Max, "an unsigned 32-bit integer");
        if (!w.ok()) return Err{std::move(w.error())};
        auto h = req_int(*t, "height", 0, kU32Max, "an unsigned 32-bit integer");
        if (!h.ok()) return Err{std::move(h.error())};
        auto max = req_bool(*t, "maximized");
        if (!max.ok()) return Err{std::move(max.error())};
        s.window = WindowState{static_cast<int32_t>(*x), static_cast<int32_t>(*y),
                               static_cast<uint32_t>(*w), static_cast<uint32_t>(*h), *max};
    }
    return s;
}

Result<Session, std::string> parse_session(std::string_view text) {
    // Syntax errors are returned unchanged, before any field is read.
    auto doc = parse_toml_text(text);
    if (!doc.ok()) return Err{std::move(doc.error())};
    return session_from_toml(*doc);
}

}  // namespace tsry
