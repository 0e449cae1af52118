// The program's command-line arguments, the program path first, as the
// system gives them: on Linux the bytes of argv, on Windows the UTF-16
// command line in UTF-8 (argv there is in the ANSI code page, which cannot
// hold most file names).
#pragma once

#include <string>
#include <vector>

namespace tsry {

std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace tsry
