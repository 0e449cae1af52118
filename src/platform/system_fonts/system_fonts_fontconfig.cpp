// The installed fonts as fontconfig (opened on first use) lists them: every
// scalable face in an OpenType format, described without opening its file.
#include <algorithm>
#include <string_view>

#include "platform/fontconfig/fontconfig_library.h"
#include "platform/system_fonts/system_fonts.h"

namespace tsry {

namespace {

// Extends the last range when c follows it directly, else opens a new one; fed ascending code
// points it yields sorted, merged, inclusive ranges, e.g. 65, 66, 67, 70 gives [65,67] and
// [70,70].
void add_code_point(std::vector<std::pair<char32_t, char32_t>>& ranges, char32_t c) {
    if (!ranges.empty() && ranges.back().second + 1 == c) {
        ranges.back().second = c;
    } else {
        ranges.emplace_back(c, c);
    }
}

}  // namespace

SystemFonts list_system_fonts() {
    SystemFonts out;
    // Without fontconfig only the interface fonts are known.
    const auto& library = fontconfig_library();
    if (!library.ok()) return out;
    const FontconfigLibrary& fc = *library;
    FcConfig* config = fc.FcInitLoadConfigAndFonts();
    if (!config) return out;
    FcPattern* pattern = fc.FcPatternCreate();
    // Only scalable faces match; nothing else filters the list here.
    fc.FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Only these properties are copied into each listed pattern, so every one read below must be
    // named here.
    FcObjectSet* objects =
        fc.FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_FAMILYLANG, FC_WEIGHT, FC_SLANT,
                            FC_COLOR, FC_CHARSET, FC_VARIABLE, FC_FONTFORMAT, nullptr);
    FcFontSet* set = fc.FcFontList(config, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            FcChar8* file = nullptr;
            if (fc.FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
            // Shaping needs OpenType tables; Type 1 and bitmap formats have none.
            FcChar8* format = nullptr;
            if (fc.FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch) continue;
            const std::string_view fmt(reinterpret_cast<const char*>(format));
            if (fmt != "TrueType" && fmt != "CFF") continue;
            FcBool variable = FcFalse;
            if (fc.FcPatternGetBool(p, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
                continue;  // the named instances are listed on their own
            SystemFace info;
            info.path = reinterpret_cast<const char*>(file);
            int index = 0;
            // A missing index leaves 0, the first face of the file.
            fc.FcPatternGetInteger(p, FC_INDEX, 0, &index);
            info.index = static_cast<uint32_t>(index);
            FcChar8* family = nullptr;
            FcChar8* lang = nullptr;
            int english = -1;
            // Collects every family name in order and remembers the first whose FC_FAMILYLANG
            // entry, paired with FC_FAMILY by index, is English.
            for (int k = 0; fc.FcPatternGetString(p, FC_FAMILY, k, &family) == FcResultMatch; ++k) {
                info.families.emplace_back(reinterpret_cast<const char*>(family));
                if (english < 0 &&
                    fc.FcPatternGetString(p, FC_FAMILYLANG, k, &lang) == FcResultMatch &&
                    std::string_view(reinterpret_cast<const char*>(lang)) == "en")
                    english = k;
            }
            if (info.families.empty()) continue;
            // Moves the English name to the front, since SystemFace wants the main name first;
            // when it is already first or none is English, the order is kept.
            if (english > 0) std::swap(info.families[0], info.families[english]);
            double weight = FC_WEIGHT_REGULAR;
            fc.FcPatternGetDouble(p, FC_WEIGHT, 0, &weight);
            // fontconfig's weight scale differs from OpenType's; the value is converted, then
            // clamped to 100-900 so the uint16_t holds a valid OpenType weight.
            info.weight = static_cast<uint16_t>(
                std::clamp(fc.FcWeightToOpenTypeDouble(weight), 100.0, 900.0));
            int slant = FC_SLANT_ROMAN;
            fc.FcPatternGetInteger(p, FC_SLANT, 0, &slant);
            // Any slant other than roman, italic or oblique, counts as italic.
            info.italic = slant != FC_SLANT_ROMAN;
            FcBool color = FcFalse;
            fc.FcPatternGetBool(p, FC_COLOR, 0, &color);
            info.color = color != FcFalse;
            FcCharSet* charset = nullptr;
            if (fc.FcPatternGetCharSet(p, FC_CHARSET, 0, &charset) == FcResultMatch && charset) {
                FcChar32 map[FC_CHARSET_MAP_SIZE];
                FcChar32 next = 0;
                // Walks the charset page by page: base is the first code point of a page and map
                // its bitmap, bit b of word w standing for base + w*32 + b; pages come in
                // ascending order, so add_code_point merges neighbours.
                for (FcChar32 base = fc.FcCharSetFirstPage(charset, map, &next);
                     base != FC_CHARSET_DONE; base = fc.FcCharSetNextPage(charset, map, &next)) {
                    for (int w = 0; w < FC_CHARSET_MAP_SIZE; ++w) {
                        if (map[w] == 0) continue;
                        for (int b = 0; b < 32; ++b) {
                            if (map[w] & (1u << b))
                                add_code_point(info.coverage,
                                               base + static_cast<FcChar32>(w * 32 + b));
                        }
                    }
                }
            }
            out.faces.push_back(std::move(info));
        }
        // The set, object set, pattern and config are freed in reverse of creation; out holds its
        // own copies of every string.
        fc.FcFontSetDestroy(set);
    }
    fc.FcObjectSetDestroy(objects);
    fc.FcPatternDestroy(pattern);
    fc.FcConfigDestroy(config);
    return out;
}

}  // namespace tsry
