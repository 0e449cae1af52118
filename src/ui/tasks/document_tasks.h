// The threads and callbacks of one document's file: saving it, checking it
// after an outside change, watching it, and turning its load into messages.
// Each thread gets its start record by value and touches nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/buffer/rope.h"
#include "core/storage/storage_backend.h"
#include "ui/gui/ids.h"
#include "ui/state/app_message.h"

namespace tsry {

struct SaveJob {
    AppProxy proxy;
    std::string path;  // relative to the storage root
    std::shared_ptr<const StorageBackend> storage;
    Rope text;                     // the snapshot to write
    std::optional<Rope> expected;  // the text the file should still hold; none: write anyway
    DocumentId document{};
    uint64_t load_generation = 0;
    uint64_t revision = 0;
};

// Writes the snapshot (only over the expected text, when one is given);
// posts DiskVersion when the file held something else, then DocumentSaved.
void save_document_thread(const SaveJob& job);

// The text a save posts as its error when the disk text was not the expected one.
inline constexpr const char* kChangedOnDisk =
    "Changed on disk: Ctrl+S keeps edits \u00b7 Ctrl+R loads the disk version";

struct DiskCheckJob {
    AppProxy proxy;
    std::string path;
    std::shared_ptr<const StorageBackend> storage;
    Rope expected;  // the document's saved text
    DocumentId document{};
    uint64_t load_generation = 0;
    uint64_t revision = 0;
    uint64_t check = 0;  // the check's number for the document
    // The version the last save wrote, while the expected text is its text.
    std::optional<FileVersion> written = std::nullopt;
};

// Reads the file and posts one DiskVersion: the disk text when it differs
// from the expected text, else marked unchanged, or with the read error. A
// file that is still the version `written` is unchanged without a read.
void check_disk_change_thread(const DiskCheckJob& job);

struct DocumentWatchJob {
    AppProxy proxy;
    std::string path;
    std::shared_ptr<const StorageBackend> storage;
    DocumentId document{};
};

// Watches the folder that holds the document's file (that folder alone, not
// the folders below it) and posts DocumentWatchStarted, or Status "File
// watching unavailable: {}".
void watch_document_thread(const DocumentWatchJob& job);

// A watch callback posting DocumentFileChanged when the changed path is the
// document's path (compared name by name).
WatchCallback file_watch_filter(AppProxy proxy, std::string path, DocumentId document);

// A load callback posting every event as DocumentLoad for the document.
LoadCallback load_result_callback(AppProxy proxy, DocumentId document);

}  // namespace tsry
