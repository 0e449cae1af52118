// Font database: reading face metadata from font files (FreeType) and from
// the system's list of its fonts (platform/system_fonts).
#include "render/text/font_database.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/system_fonts/system_fonts.h"
#include "render/text/font_file.h"

namespace tsry {
namespace {

// Compares ASCII letters without regard to case, and only strings of equal length can match; the
// cast to unsigned char keeps bytes above 127 within the range std::tolower accepts.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Grows the last range when c comes right after its end, and otherwise opens a new one. Code
// points must arrive in ascending order for coverage to stay sorted: 0x41, 0x42, 0x44 give
// (0x41,0x42) and (0x44,0x44).
void add_code_point(std::vector<std::pair<char32_t, char32_t>>& ranges, char32_t c) {
    if (!ranges.empty() && ranges.back().second + 1 == c) {
        ranges.back().second = c;
    } else {
        ranges.emplace_back(c, c);
    }
}

FaceInfo face_info_from_ft(FT_Face face, const std::string& path, uint32_t index) {
    FaceInfo info;
    info.path = path;
    info.index = index;
    if (face->family_name) info.families.emplace_back(face->family_name);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        // Out-of-range weight classes are pulled into 100-900: 0 becomes 100 and 950 becomes 900.
        // A face without an OS/2 table is 700 when FreeType flags it bold, and keeps the default
        // 400 otherwise.
        info.weight = std::clamp<uint16_t>(os2->usWeightClass, 100, 900);
    } else if (face->style_flags & FT_STYLE_FLAG_BOLD) {
        info.weight = 700;
    }
    info.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    info.color = FT_HAS_COLOR(face);
    // HarfBuzz reads the character map as ranges, where FreeType's
    // character walk takes a search per code point: the five interface
    // fonts are read before the first frame.
    hb_face_t* hb_face = hb_ft_face_create_referenced(face);
    hb_set_t* mapped = hb_set_create();
    hb_face_collect_unicodes(hb_face, mapped);
    // Taken out in blocks: one call per range costs far more.
    hb_codepoint_t block[512];
    // Starting from HB_SET_VALUE_INVALID makes the first call return the set's smallest members.
    // Each later call continues after the last code point taken, and a return of 0 ends the loop.
    hb_codepoint_t after = HB_SET_VALUE_INVALID;
    while (unsigned n = hb_set_next_many(mapped, after, block, std::size(block))) {
        for (unsigned i = 0; i < n; ++i) add_code_point(info.coverage, block[i]);
        after = block[n - 1];
    }
    hb_set_destroy(mapped);
    hb_face_destroy(hb_face);
    return info;
}

std::vector<int> faces_of_family(const FontDatabase& db, std::string_view family) {
    std::string_view name = family;
    if (same_name(name, "sans-serif")) name = db.sans_serif;
    if (same_name(name, "monospace")) name = db.monospace;
    // At most four alias hops are followed, so aliases that point at each other cannot loop
    // forever; the name reached last is the one that is matched.
    for (int hop = 0; hop < 4; ++hop) {
        bool moved = false;
        for (const auto& [alias, target] : db.aliases) {
            if (same_name(alias, name)) {
                name = target;
                moved = true;
                break;
            }
        }
        if (!moved) break;
    }
    std::vector<int> out;
    for (size_t i = 0; i < db.faces.size(); ++i) {
        for (const auto& f : db.faces[i].families) {
            if (same_name(f, name)) {
                out.push_back(static_cast<int>(i));
                break;
            }
        }
    }
    return out;
}

}  // namespace

// Opens a FreeType library of its own and frees it before returning. Face 0 is opened first to
// learn how many faces the file holds. When it fails, nothing is added; when a later face fails,
// that face alone is skipped.
size_t load_font_file(FontDatabase& db, const std::string& path) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return 0;
    size_t added = 0;
    FT_Face face = nullptr;
    if ((face = open_font_face(lib, path, 0)) != nullptr) {
        const FT_Long count = face->num_faces;
        db.faces.push_back(face_info_from_ft(face, path, 0));
        ++added;
        FT_Done_Face(face);
        for (FT_Long i = 1; i < count; ++i) {
            if ((face = open_font_face(lib, path, i)) == nullptr) continue;
            db.faces.push_back(face_info_from_ft(face, path, static_cast<uint32_t>(i)));
            ++added;
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(lib);
    return added;
}

void load_system_fonts(FontDatabase& db) {
    SystemFonts listed = list_system_fonts();
    std::vector<FaceInfo> found;
    for (SystemFace& f : listed.faces) {
        FaceInfo info;
        info.path = std::move(f.path);
        info.index = f.index;
        info.families = std::move(f.families);
        info.weight = f.weight;
        info.italic = f.italic;
        info.color = f.color;
        info.coverage = std::move(f.coverage);
        found.push_back(std::move(info));
    }
    // Files the system only names are read for their faces.
    FontDatabase read;
    for (const std::string& file : listed.files) load_font_file(read, file);
    // Faces read from files without a family name are dropped here.
    for (FaceInfo& f : read.faces)
        if (!f.families.empty()) found.push_back(std::move(f));
    // A fixed order, independent of the order the system happens to list, keeps
    // fallback choices the same from run to run.
    std::stable_sort(found.begin(), found.end(), [](const FaceInfo& a, const FaceInfo& b) {
        // Orders by main family, then upright before italic, then lighter before heavier, then by
        // path and face index.
        if (a.families[0] != b.families[0]) return a.families[0] < b.families[0];
        if (a.italic != b.italic) return !a.italic;
        if (a.weight != b.weight) return a.weight < b.weight;
        if (a.path != b.path) return a.path < b.path;
        return a.index < b.index;
    });
    // Appended after any faces already present, so those faces keep their indices.
    for (auto& f : found) db.faces.push_back(std::move(f));
}

void set_sans_serif_family(FontDatabase& db, std::string family) {
    db.sans_serif = std::move(family);
}
void set_monospace_family(FontDatabase& db, std::string family) {
    db.monospace = std::move(family);
}

void add_family_alias(FontDatabase& db, std::string name, std::string target) {
    db.aliases.emplace_back(std::move(name), std::move(target));
}

// upper_bound finds the first range that starts above c, so only the range before it can hold c.
// With (0x20,0x7E),(0xA0,0xFF), c = 0x80 steps back to (0x20,0x7E) and fails because 0x80 > 0x7E.
// A c below the first start yields begin and returns false.
bool face_covers(const FaceInfo& face, char32_t c) {
    auto it = std::upper_bound(face.coverage.begin(), face.coverage.end(), c,
                               [](char32_t v, const auto& r) { return v < r.first; });
    if (it == face.coverage.begin()) return false;
    --it;
    return c <= it->second;
}

int match_face(const FontDatabase& db, std::string_view family, uint16_t weight, bool italic) {
    if (db.faces.empty()) return -1;
    std::vector<int> candidates = faces_of_family(db, family);
    if (candidates.empty()) candidates = faces_of_family(db, "sans-serif");
    if (candidates.empty()) return 0;
    int best = -1;
    int best_score = 0;
    for (int i : candidates) {
        const FaceInfo& f = db.faces[static_cast<size_t>(i)];
        // The 10000 for a slant mismatch is larger than any weight distance in the 100-900 range,
        // so slant always decides before weight.
        int score = (f.italic != italic ? 10000 : 0) + std::abs(int(f.weight) - int(weight));
        // Between equal distances the heavier face wins for bold requests and
        // the lighter one otherwise, as CSS does.
        if (weight >= 500 ? f.weight < weight : f.weight > weight) score += 1;
        // The strict < keeps the earliest candidate among equal scores, so database order settles
        // any remaining tie.
        if (best < 0 || score < best_score) {
            best = i;
            best_score = score;
        }
    }
    return best;
}

}  // namespace tsry
