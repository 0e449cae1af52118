// fontconfig, opened on first use instead of linked: only the full system
// font list needs it, and that is read on a thread after the first frame.
// Linked, it and expat were mapped and their symbols bound before anything
// was shown.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

#include "base/result.h"

namespace tsry {

// The file fontconfig is opened from.
inline constexpr const char* fontconfig_file = "libfontconfig.so.1";

// The functions the font database calls, under fontconfig's own names.
struct FontconfigLibrary {
    decltype(&::FcInitLoadConfigAndFonts) FcInitLoadConfigAndFonts = nullptr;
    decltype(&::FcConfigDestroy) FcConfigDestroy = nullptr;
    decltype(&::FcPatternCreate) FcPatternCreate = nullptr;
    decltype(&::FcPatternDestroy) FcPatternDestroy = nullptr;
    decltype(&::FcPatternAddBool) FcPatternAddBool = nullptr;
    decltype(&::FcPatternGetString) FcPatternGetString = nullptr;
    decltype(&::FcPatternGetBool) FcPatternGetBool = nullptr;
    decltype(&::FcPatternGetInteger) FcPatternGetInteger = nullptr;
    decltype(&::FcPatternGetDouble) FcPatternGetDouble = nullptr;
    decltype(&::FcPatternGetCharSet) FcPatternGetCharSet = nullptr;
    decltype(&::FcObjectSetBuild) FcObjectSetBuild = nullptr;
    decltype(&::FcObjectSetDestroy) FcObjectSetDestroy = nullptr;
    decltype(&::FcFontList) FcFontList = nullptr;
    decltype(&::FcFontSetDestroy) FcFontSetDestroy = nullptr;
    decltype(&::FcCharSetFirstPage) FcCharSetFirstPage = nullptr;
    decltype(&::FcCharSetNextPage) FcCharSetNextPage = nullptr;
    decltype(&::FcWeightToOpenTypeDouble) FcWeightToOpenTypeDouble = nullptr;
};

// Opens fontconfig from a library file (a name the loader searches for, or
// a path). The error says that fontconfig is missing and what the loader
// reported, or which function the file lacks.
Result<FontconfigLibrary, std::string> open_fontconfig(const char* file);

// The process's one fontconfig from fontconfig_file, opened by the first
// call from any thread and never closed; the error stays for the process's
// life.
const Result<FontconfigLibrary, std::string>& fontconfig_library();

}  // namespace tsry
