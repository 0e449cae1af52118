/*
 * Loads fontconfig with dlopen when first asked and fills a FontconfigLibrary with the functions
 * the font database calls, each under its own name. open_fontconfig stops at the first function
 * the file lacks and closes the library; fontconfig_library keeps its first result, success or
 * error, for the process.
 */
#include "platform/fontconfig/fontconfig_library.h"

#include <dlfcn.h>

namespace tsry {
namespace {

template <typename F>
bool take(void* handle, const char* name, F& to) {
    to = reinterpret_cast<F>(dlsym(handle, name));
    return to != nullptr;
}

}  // namespace

Result<FontconfigLibrary, std::string> open_fontconfig(const char* file) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        // dlerror can return null; the file name stands in for the reason then.
        return Err{std::string("fontconfig is missing (") + (why ? why : file) + ")"};
    }
    FontconfigLibrary fc;
    const char* lacking = nullptr;
// #name gives both the symbol and the field, so each field must bear fontconfig's exact name; once
// one is lacking, the rest are skipped.
#define TSRY_TAKE(name) \
    if (!lacking && !take(handle, #name, fc.name)) lacking = #name
    TSRY_TAKE(FcInitLoadConfigAndFonts);
    TSRY_TAKE(FcConfigDestroy);
    TSRY_TAKE(FcPatternCreate);
    TSRY_TAKE(FcPatternDestroy);
    TSRY_TAKE(FcPatternAddBool);
    TSRY_TAKE(FcPatternGetString);
    TSRY_TAKE(FcPatternGetBool);
    TSRY_TAKE(FcPatternGetInteger);
    TSRY_TAKE(FcPatternGetDouble);
    TSRY_TAKE(FcPatternGetCharSet);
    TSRY_TAKE(FcObjectSetBuild);
    TSRY_TAKE(FcObjectSetDestroy);
    TSRY_TAKE(FcFontList);
    TSRY_TAKE(FcFontSetDestroy);
    TSRY_TAKE(FcCharSetFirstPage);
    TSRY_TAKE(FcCharSetNextPage);
    TSRY_TAKE(FcWeightToOpenTypeDouble);
#undef TSRY_TAKE
    if (lacking) {
        dlclose(handle);
        return Err{std::string("fontconfig is missing (") + file + " has no " + lacking + ")"};
    }
    // The handle stays open on success: the fields point into the library.
    return fc;
}

const Result<FontconfigLibrary, std::string>& fontconfig_library() {
    // A function-local static: opened once, safely from any thread.
    static const Result<FontconfigLibrary, std::string> library = open_fontconfig(fontconfig_file);
    return library;
}

}  // namespace tsry
