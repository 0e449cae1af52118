// What the running program is given by the system: the folder of its own
// file, its command line and its environment, as UTF-8 (on Windows read in
// UTF-16 and converted; the C runtime's narrow forms would lose what the
// code page cannot hold). Linux: program_linux.cpp; Windows:
// program_win32.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsry {

// The folder that holds the program file (Linux: /proc/self/exe; Windows:
// GetModuleFileNameW), or "." when it cannot be found.
std::string program_folder();

// The command line, the program's own name first. Linux: argv as it is;
// Windows: GetCommandLineW split by CommandLineToArgvW (argc and argv are
// not used).
std::vector<std::string> program_arguments(int argc, char** argv);

// The value of an environment variable, none when it is not set (Windows:
// GetEnvironmentVariableW).
std::optional<std::string> environment_value(const char* name);

// Writes text to the standard output at once (the one line a measuring run
// prints). Windows: a GUI program gets no console of its own, so when it was
// handed no output (started from a console without a redirection) it first
// attaches to the console of the program that started it, when there is one;
// a program started otherwise has nowhere to write and writes nothing.
void write_standard_output(std::string_view text);

}  // namespace tsry
