// A workspace of 10,000 generated notes of about 10 kB in 100 folders, made
// once per benchmark program and removed at exit; the search benchmarks of
// the core and of the overlay both read it.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_text.h"

namespace tsry::bench {

inline constexpr size_t kNotes = 10000;
inline constexpr size_t kNoteBytes = 10000;
inline constexpr size_t kNotesPerFolder = 100;

struct NotesFolder {
    std::string path;
    NotesFolder() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/tsry-bench-XXXXXX";
        path = ::mkdtemp(tmpl.data());
        for (size_t i = 0; i < kNotes; ++i) {
            std::string folder = path + "/folder" + std::to_string(i / kNotesPerFolder);
            if (i % kNotesPerFolder == 0) std::filesystem::create_directories(folder);
            std::ofstream(folder + "/note" + std::to_string(i) + ".md", std::ios::binary)
                << generate_markdown(kNoteBytes, 1000 + i);
        }
    }
    ~NotesFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    NotesFolder(const NotesFolder&) = delete;
    NotesFolder& operator=(const NotesFolder&) = delete;
};

inline const NotesFolder& notes_folder() {
    static NotesFolder folder;
    return folder;
}

}  // namespace tsry::bench
