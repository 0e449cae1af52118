// StorageBackend: the file-access interface bound to one root folder. Every
// operation takes a path relative to that root (see workspace_path.h) and
// returns its failure as an IoError. Instances are immutable and shared
// between threads (std::shared_ptr<const StorageBackend>); any operation may
// be called from any thread, concurrently.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/io_error.h"
#include "base/result.h"
#include "core/buffer/rope.h"
#include "platform/files/files.h"

namespace tsry {

class RecursiveWatcher;

// One report of a streaming load: zero or more Chunk, then one Done or one
// Failed. The chunks, concatenated, are the file's bytes exactly.
struct LoadEvent {
    struct Chunk {
        Rope text;  // decoded text of one read; never empty
    };
    struct Done {};  // the whole file was read and was valid UTF-8
    struct Failed {
        IoError error;  // the load ended with this; nothing follows
    };
    std::variant<Chunk, Done, Failed> value;
};

// Called on the loader's thread, once per event, in order.
using LoadCallback = std::function<void(LoadEvent)>;

// One report of a watch, on the watcher's thread.
struct WatchChange {
    enum class Kind : uint8_t {
        Created,   // the item appeared (made, or moved in)
        Modified,  // its contents or metadata changed
        Removed,   // it went away (deleted, or moved out)
        // The system lost changes (its queue overflowed, or a folder could
        // not be watched): anything below the root may have changed; path
        // is empty.
        Missed,
    };
    Kind kind = Kind::Modified;
    std::string path;  // relative to the root, "/" separators
};

using WatchCallback = std::function<void(const WatchChange& change)>;

// What tells one version of a file from another: the same file with the same
// size and modification time.
using FileVersion = FileIdentity;

// One listed item.
struct FolderEntry {
    std::string path;     // relative to the storage root, "/" separators
    bool is_dir = false;  // a real folder; a link to a folder counts as a file

    bool operator==(const FolderEntry&) const = default;
};

// Keeps a recursive watch running; dropping it stops the watch.
class WatchHandle {
  public:
    explicit WatchHandle(std::unique_ptr<RecursiveWatcher> watcher);
    WatchHandle(WatchHandle&&) noexcept;
    WatchHandle& operator=(WatchHandle&&) noexcept;
    ~WatchHandle();

  private:
    std::unique_ptr<RecursiveWatcher> watcher_;
};

// What save_if_unchanged found: nothing when it wrote the new text, else the
// disk text that differed from the expected one (nothing was written).
using SaveCheck = std::optional<Rope>;

// What save_document did: wrote the text, or found another text on the disk
// and wrote nothing.
struct DocumentWrite {
    std::optional<Rope> disk_differs;    // set: nothing was written, the disk holds this
    std::optional<FileVersion> written;  // the file put in place, when the storage can tell
};

// What StorageBackend::create makes.
enum class NewItem : uint8_t { File, Folder };

class StorageBackend {
  public:
    virtual ~StorageBackend() = default;

    // Starts a loader thread and returns at once; events arrive on that thread.
    virtual void load(std::string_view relative, LoadCallback on_event) const = 0;
    // Writes text to a temporary file in the target's folder, flushes it and
    // moves it over the target.
    virtual Status<> write_atomically(std::string_view relative, const Rope& text) const = 0;
    // Lists one folder ("." for the root), in the system's order, unsorted.
    virtual Result<std::vector<FolderEntry>> list_dir(std::string_view relative) const = 0;
    // Watches the whole root recursively.
    virtual Result<WatchHandle> watch(WatchCallback on_change) const = 0;
    // Watches one folder under the root ("." for the root), not the folders
    // below it; paths reach on_change relative to the root. A storage that
    // cannot watch single folders fails with Other.
    virtual Result<WatchHandle> watch_folder(std::string_view relative_folder,
                                             WatchCallback on_change) const;
    // Renames or moves an item; never replaces an existing one.
    virtual Status<> rename(std::string_view from, std::string_view to) const = 0;
    // Moves a file or folder to the trash (the operation called "delete").
    virtual Status<> delete_path(std::string_view relative) const = 0;
    // Creates one folder, or a new empty file.
    virtual Status<> create(std::string_view relative, NewItem item) const = 0;
    // Writes new_text only when the disk still holds expected.
    virtual Result<SaveCheck> save_if_unchanged(std::string_view relative, const Rope& new_text,
                                                const Rope& expected) const = 0;
    // The version of the file at relative as it is now: through a link, of
    // its target, the file a save writes. A storage that cannot tell fails
    // with Other.
    virtual Result<FileVersion> file_version(std::string_view relative) const;
    // A document's save: save_if_unchanged over expected, or
    // write_atomically without one, and the version of the file written, so
    // that the watch's report of this very write can be told from a later
    // change. This default asks file_version after the write; the folder
    // storage takes it from the written file before it replaces the target,
    // so a change made right after the rename is never taken for the save.
    virtual Result<DocumentWrite> save_document(std::string_view relative, const Rope& text,
                                                const std::optional<Rope>& expected) const;
};

// Loads the whole file through storage.load, blocking until it ends. A loader
// that goes away without an end event gives Other "File loader stopped".
Result<Rope> load_blocking(const StorageBackend& storage, std::string_view relative);

}  // namespace tsry
