// Document: one open file or untitled note, owned by the App and shown by
// exactly one tab.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/buffer/text_buffer.h"
#include "core/markdown/markdown_index.h"
#include "core/storage/storage_backend.h"
#include "platform/window/clock.h"
#include "ui/editor/editor_view.h"
#include "ui/gui/ids.h"

namespace tsry {

// The document's checks of its file after outside changes: one runs at a
// time, one more may wait, and only the newest check's result is applied.
struct DiskChecks {
    uint64_t newest = 0;   // number of the newest check started
    bool running = false;  // a check thread is out
    bool pending = false;  // another change came meanwhile; check again after it
    // The file the last save put in place, while the buffer's saved text is
    // what it wrote (the load generation the save left): a check that finds
    // the file still that version reads nothing, for the watch reports the
    // save's own rename.
    std::optional<FileVersion> written = std::nullopt;
    uint64_t written_generation = 0;
};

// Where the document's file stands. A load and a save never overlap: loads
// start only for documents made for them, a save needs the whole text, and a
// failed load stays failed.
enum class FileState : uint8_t {
    Ready,       // the whole text is in the buffer and no thread works on the file
    Loading,     // a streamed load is under way
    LoadFailed,  // the load ended with an error; the text is partial
    Saving,      // a save thread runs for this document
};

struct Document {
    DocumentId id{};                                // key in App::documents
    TextBuffer buffer;                              // text, undo history, selection, saved text
    MarkdownIndex markdown;                         // latest analysis from the Markdown worker
    EditorView view;                                // layout of the editor showing this document
    std::optional<std::string> path;                // relative to `root`; none for an untitled note
    std::optional<std::string> root;                // absolute folder `path` is relative to
    std::shared_ptr<const StorageBackend> storage;  // bound to `root`; null without one
    std::optional<WatchHandle> file_watch;          // own watch, for files outside the workspace
    std::optional<uint64_t> pending_cursor;  // caret to apply when the load completes (chars)
    std::optional<Instant> last_edit;        // time of the last edit; autosave runs from it
    std::optional<Rope> disk_version;        // disk text after a conflicting outside change
    uint64_t load_generation = 0;            // raised when the buffer is replaced from disk
    FileState file_state = FileState::Ready;
    bool replacing_all = false;    // a replace-all thread runs for this document
    bool disk_text_known = false;  // saved text is known to equal the file on disk
    DiskChecks disk_checks;        // outside-change checks of the file
};

// The record with its initial values: an untitled, empty note.
Document init_document(DocumentId id);

inline bool is_untitled(const Document& d) {
    return !d.path.has_value();
}
inline bool is_loading(const Document& d) {
    return d.file_state == FileState::Loading;
}
inline bool is_saving(const Document& d) {
    return d.file_state == FileState::Saving;
}
// The whole file is in the buffer: nothing is still to come or was lost.
inline bool has_whole_text(const Document& d) {
    return d.file_state == FileState::Ready || d.file_state == FileState::Saving;
}
inline bool document_dirty(const Document& d) {
    return is_dirty(d.buffer);
}

// The tab's name: the last component of the path, else "Untitled.md".
std::string tab_title(const Document& d);

}  // namespace tsry
