#include "ui/documents/disk_check.h"

#include "ui/state/app.h"
#include "ui/state/tabs.h"
#include "ui/tasks/document_tasks.h"

namespace tsry {

namespace {

void start_check(const AppServices& services, DocumentId id, Document& d) {
    d.disk_checks.running = true;
    d.disk_checks.pending = false;
    // The version the last save wrote counts while the saved text is its text.
    std::optional<FileVersion> written;
    if (d.disk_checks.written_generation == d.load_generation) written = d.disk_checks.written;
    DiskCheckJob job{services.proxy,
                     *d.path,
                     d.storage,
                     d.buffer.saved_text,
                     id,
                     d.load_generation,
                     d.buffer.revision,
                     ++d.disk_checks.newest,
                     std::move(written)};
    spawn(services, [job = std::move(job)] { check_disk_change_thread(job); });
}

}  // namespace

void request_disk_check(Tabs& tabs, const AppServices& services, DocumentId id) {
    Document* doc = find_document(tabs, id);
    if (doc == nullptr) return;
    Document& d = *doc;
    if (is_loading(d) || is_saving(d) || !d.storage || !d.path) return;
    if (d.disk_checks.running) {
        d.disk_checks.pending = true;
        return;
    }
    start_check(services, id, d);
}

bool finish_disk_check(Tabs& tabs, const AppServices& services, DocumentId id, uint64_t check) {
    Document* doc = find_document(tabs, id);
    if (doc == nullptr) return false;
    Document& d = *doc;
    if (check != d.disk_checks.newest) return false;
    d.disk_checks.running = false;
    if (!d.disk_checks.pending) return true;
    // The file changed again while this check read it: its text may be a
    // half-written one. Read again; this result is dropped.
    d.disk_checks.pending = false;
    if (!is_loading(d) && !is_saving(d) && d.storage && d.path) start_check(services, id, d);
    return false;
}

}  // namespace tsry
