// Messages about one document: its load, its saves, its file on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/buffer/rope.h"
#include "core/markdown/markdown_worker.h"
#include "core/storage/storage_backend.h"
#include "ui/gui/ids.h"

namespace tsry::msg {

// The watch on a document's own file is running; dropping the handle ends it.
struct DocumentWatchStarted {
    WatchHandle watcher;
    DocumentId document{};
};

// Something changed the document's own file on disk.
struct DocumentFileChanged {
    DocumentId document{};
};

// One piece, the end or the failure of a document's streamed load.
struct DocumentLoad {
    LoadEvent event;
    DocumentId document{};
};

// The end of one save.
struct DocumentSaved {
    std::optional<std::string> error;  // unset on success
    Rope text;                         // the snapshot that was written
    DocumentId document{};
    uint64_t revision = 0;         // buffer revision of the snapshot
    uint64_t load_generation = 0;  // the document's load generation when the save began
    std::optional<FileVersion> written = std::nullopt;  // the file put in place, when known
};

// The file's text as it now is on disk, after an outside change.
struct DiskVersion {
    Rope text;
    DocumentId document{};
    uint64_t load_generation = 0;
    uint64_t revision = 0;
    // Set when a disk check posted it: that check's number for the document.
    // A check always reports, also when the disk still held the saved text
    // (`unchanged`) or could not be read (`error`), so that the document's
    // next check can start; none when a save found the disk changed.
    std::optional<uint64_t> check;
    bool unchanged = false;
    std::optional<std::string> error;
};

}  // namespace tsry::msg
