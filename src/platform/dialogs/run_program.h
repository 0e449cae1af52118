// Running a helper program (the dialog program) without a shell: the program
// is looked up on PATH and started with an argument vector, its standard
// output and standard error are read to their end, and its exit status is
// waited for.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace tsry {

struct ProgramOutput {
    int exit_status = 0;  // the exit code; 128 + n when killed by signal n
    std::string out;      // everything written to standard output
    std::string err;      // everything written to standard error
};

// Starts argv[0] (searched on PATH) with argv and waits for it to end. Fails
// with the reason when it cannot be started (not installed, no pipes).
Result<ProgramOutput, std::string> run_program(const std::vector<std::string>& argv);

}  // namespace tsry
