/*
 * Rebuilds the arguments from the wide command line, each converted to UTF-8, rather than using
 * the narrow argv.
 */
#include <windows.h>

#include "platform/command_line/command_line.h"
// After windows.h, whose declarations it builds on.
#include <shellapi.h>

#include "platform/wide/wide_text_win32.h"

namespace tsry {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // When the line cannot be split, falls back to argv's bytes in the ANSI code page.
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    args.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) args.push_back(utf8_from_wide(wide[i]));
    LocalFree(wide);
    return args;
}

}  // namespace tsry
