// FontDatabase: the list of font faces the text engine may use, as metadata
// only (file, family names, weight, slant, character coverage). It holds no
// open files, so it can be built on a background thread and moved to the UI
// thread, where the FontSystem opens faces on demand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tsry {

// One face of one font file.
struct FaceInfo {
    std::string path;                   // font file
    uint32_t index = 0;                 // face index inside the file (collections)
    std::vector<std::string> families;  // family names, the first is the main one
    uint16_t weight = 400;              // OpenType weight, 100-900
    bool italic = false;                // italic or oblique
    bool color = false;                 // has colour glyphs (emoji)
    std::vector<std::pair<char32_t, char32_t>> coverage;  // sorted, inclusive code point ranges
};

struct FontDatabase {
    std::vector<FaceInfo> faces;                               // in load order
    std::string sans_serif = "sans-serif";                     // generic sans-serif family
    std::string monospace = "monospace";                       // generic monospace family
    std::vector<std::pair<std::string, std::string>> aliases;  // family name -> installed family
};

// Adds every face of one font file; a file that is missing or unreadable adds
// nothing. Returns the number of faces added.
size_t load_font_file(FontDatabase& db, const std::string& path);

// Adds every scalable font the system lists (fontconfig on Linux, the fonts
// folders on Windows).
// Safe to call on any thread.
void load_system_fonts(FontDatabase& db);

void set_sans_serif_family(FontDatabase& db, std::string family);
void set_monospace_family(FontDatabase& db, std::string family);

// Makes `name` resolve to the installed family `target` (e.g. a Windows
// family name to the Linux family that stands in for it).
void add_family_alias(FontDatabase& db, std::string name, std::string target);

// True when the face maps the code point to a glyph.
bool face_covers(const FaceInfo& face, char32_t c);

// The face that best matches a family (name, alias or one of the two generic
// names "sans-serif"/"monospace"), a weight and a slant: italic match first,
// then the nearest weight, then load order. A family that is not installed
// resolves to the sans-serif family, then to the first face. Returns an index
// into db.faces, or -1 for an empty database.
int match_face(const FontDatabase& db, std::string_view family, uint16_t weight, bool italic);

}  // namespace tsry
