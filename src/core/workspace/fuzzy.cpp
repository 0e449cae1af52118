// fuzzy_score, with ICU's full lower-casing for non-ASCII text.
#include "core/workspace/fuzzy.h"

#include <unicode/ucasemap.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/ascii.h"
#include "base/utf8.h"

namespace tsry {
namespace {

struct CaseMapCloser {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// One case map per thread: opening one costs more than scoring a label.
UCaseMap* root_case_map() {
    thread_local std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCaseMap, CaseMapCloser> made(
            ucasemap_open("", U_FOLD_CASE_DEFAULT, &status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return map.get();
}

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Full lower-casing into out. ASCII (most labels and paths) is done here;
// anything else goes through ICU, whose result may be longer (İ becomes
// i + combining dot). Should ICU fail, the text is kept as it is.
void lower_into(std::string_view s, std::string& out) {
    if (is_ascii(s)) {
        out.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) out[i] = ascii_lower(s[i]);
        return;
    }
    UCaseMap* map = root_case_map();
    if (map != nullptr && s.size() < static_cast<size_t>(INT32_MAX / 4)) {
        // Lower-casing grows a UTF-8 text by at most 3 × (a 2-byte letter to
        // three 2-byte characters); retry with the needed size otherwise.
        out.resize(s.size() * 3 + 16);
        for (int attempt = 0; attempt < 2; ++attempt) {
            UErrorCode status = U_ZERO_ERROR;
            int32_t n = ucasemap_utf8ToLower(map, out.data(), static_cast<int32_t>(out.size()),
                                             s.data(), static_cast<int32_t>(s.size()), &status);
            if (status == U_BUFFER_OVERFLOW_ERROR) {
                out.resize(static_cast<size_t>(n));
                continue;
            }
            if (U_SUCCESS(status)) {
                out.resize(static_cast<size_t>(n));
                return;
            }
            break;
        }
    }
    out.assign(s);
}

}  // namespace

std::optional<int32_t> fuzzy_score(std::string_view query, std::string_view candidate) {
    std::string q;
    std::string c;
    lower_into(query, q);
    lower_into(candidate, c);
    int32_t score = 0;
    size_t pos = 0;  // bytes into c
    size_t off = 0;  // bytes into q
    while (off < q.size()) {
        size_t start = off;
        off += std::min(utf8_seq_len(static_cast<unsigned char>(q[off])), q.size() - off);
        std::string_view ch(q.data() + start, off - start);
        size_t found = std::string_view(c).find(ch, pos);
        if (found == std::string_view::npos) return std::nullopt;
        size_t gap = found - pos;
        score += gap == 0 ? 12 : 1 - static_cast<int32_t>(std::min<size_t>(gap, 64));
        pos = found + ch.size();
    }
    score -= static_cast<int32_t>(std::min<size_t>(c.size(), 100) / 8);
    return score;
}

}  // namespace tsry
