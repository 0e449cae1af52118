// Writes a generated note to standard output, for the outside measurements:
//   write_note BYTES SEED   a note of the shape people's notes have (see
//                           bench/bench_user_note.h), the benchmarks' own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_user_note.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_note BYTES SEED\n");
        return 2;
    }
    const std::string note = tsry::bench::generate_user_note(std::strtoull(argv[1], nullptr, 10),
                                                             std::strtoull(argv[2], nullptr, 10));
    return std::fwrite(note.data(), 1, note.size(), stdout) == note.size() ? 0 : 1;
}
