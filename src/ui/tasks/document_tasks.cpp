/*
 * Worker bodies and callbacks for one document's file: saving it, checking it again after a
 * change, watching its folder, and forwarding load events. Replies carry the job's document id,
 * load generation and revision, which tie each one to the state that started it. A save that finds
 * other text on disk posts DiskVersion before DocumentSaved.
 */
#include "ui/tasks/document_tasks.h"

#include "core/storage/workspace_path.h"

namespace tsry {

namespace {

// The folder holding a relative path's item ("." for a name alone).
std::string parent_of(std::string_view relative) {
    RelativePath parsed = parse_relative_path(relative);
    // For example "a.md" gives "." and "notes/a.md" gives "notes".
    if (parsed.names.size() <= 1) return ".";
    parsed.names.pop_back();
    return clean_relative_path(parsed);
}

}  // namespace

void save_document_thread(const SaveJob& job) {
    std::optional<std::string> error;
    std::optional<FileVersion> written;
    auto saved = job.storage->save_document(job.path, job.text, job.expected);
    if (!saved) {
        error = saved.error().display();
    } else if (saved->disk_differs) {
        msg::DiskVersion disk;
        disk.text = std::move(*saved->disk_differs);
        disk.document = job.document;
        disk.load_generation = job.load_generation;
        disk.revision = job.revision;
        job.proxy.post(std::move(disk));
        error = kChangedOnDisk;
    } else {
        written = saved->written;
    }
    // Posted in every case; written is set only on success, and the snapshot text goes along
    // either way.
    job.proxy.post(msg::DocumentSaved{std::move(error), job.text, job.document, job.revision,
                                      job.load_generation, written});
}

void check_disk_change_thread(const DiskCheckJob& job) {
    msg::DiskVersion m;
    m.document = job.document;
    m.load_generation = job.load_generation;
    m.revision = job.revision;
    m.check = job.check;
    // While the file still has the version the last save wrote, the read and the comparison are
    // skipped.
    if (job.written) {
        // Still the file the last save put there: the watch reported that
        // save (its rename), and the text is the one saved.
        auto now = job.storage->file_version(job.path);
        // If the version query fails, the check falls through to a full read.
        if (now && *now == *job.written) {
            m.unchanged = true;
            job.proxy.post(std::move(m));
            return;
        }
    }
    auto disk = load_blocking(*job.storage, job.path);
    if (!disk) {
        m.error = disk.error().display();
    } else if (*disk == job.expected) {
        m.unchanged = true;
    } else {
        m.text = std::move(*disk);
    }
    job.proxy.post(std::move(m));
}

void watch_document_thread(const DocumentWatchJob& job) {
    // Only the parent folder is watched; the filter narrows its changes to this one file.
    auto watch = job.storage->watch_folder(parent_of(job.path),
                                           file_watch_filter(job.proxy, job.path, job.document));
    if (!watch) {
        job.proxy.post(msg::Status{"File watching unavailable: " + watch.error().display()});
        return;
    }
    job.proxy.post(msg::DocumentWatchStarted{std::move(*watch), job.document});
}

WatchCallback file_watch_filter(AppProxy proxy, std::string path, DocumentId document) {
    return [proxy = std::move(proxy), path = std::move(path), document](const WatchChange& change) {
        // Missed changes may have been the file's: it is checked again.
        if (change.kind == WatchChange::Kind::Missed || same_path(change.path, path))
            proxy.post(msg::DocumentFileChanged{document});
    };
}

LoadCallback load_result_callback(AppProxy proxy, DocumentId document) {
    return [proxy = std::move(proxy), document](LoadEvent event) {
        proxy.post(msg::DocumentLoad{std::move(event), document});
    };
}

}  // namespace tsry
