// The fonts the system has: where the five interface fonts are, which family
// names stand for them, and the list of every installed font, read on a
// thread after the first frame. Linux: the free fonts standing for the
// Windows ones (interface_fonts_linux.cpp) and fontconfig's list
// (system_fonts_fontconfig.cpp); Windows: the Fonts folder of the Windows
// folder and the user's own fonts folder (system_fonts_win32.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tsry {

// One face as the system's font configuration describes it, without the
// file being opened.
struct SystemFace {
    std::string path;                   // font file
    uint32_t index = 0;                 // face index inside the file (collections)
    std::vector<std::string> families;  // family names, the main one first
    uint16_t weight = 400;              // OpenType weight, 100-900
    bool italic = false;                // italic or oblique
    bool color = false;                 // has colour glyphs (emoji)
    std::vector<std::pair<char32_t, char32_t>> coverage;  // sorted, inclusive code point ranges
};

// What the system lists of its installed fonts: faces it describes itself
// (fontconfig), and font files to be read for their faces (the Windows
// fonts folders). Either may be empty.
struct SystemFonts {
    std::vector<SystemFace> faces;
    std::vector<std::string> files;
};

// Every installed scalable font. Safe to call on any thread.
SystemFonts list_system_fonts();

// The file that stands for an interface font file ("segoeui.ttf",
// "segoeuib.ttf", "segoeuii.ttf", "seguisym.ttf", "consola.ttf"). Windows:
// the Fonts folder of the Windows folder (windows_font_path of WINDIR);
// Linux: the installed free font that stands in for it.
std::string interface_font_path(std::string_view file);

// The family names the interface's Windows names resolve to on this system
// ("Segoe UI" to "Noto Sans" on Linux); none on Windows.
std::vector<std::pair<std::string, std::string>> interface_family_aliases();

// A file of the Windows fonts folder: windir (the WINDIR variable; null when
// unset, meaning "C:\Windows"), then "Fonts", then the file.
std::string windows_font_path(const char* windir, std::string_view file);

}  // namespace tsry
