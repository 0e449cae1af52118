/*
 * Worker bodies that run a file dialog or resolve paths from outside the workspace, each packing
 * its whole outcome into one message posted through the job's proxy.
 */
#include "ui/tasks/dialog_tasks.h"

#include "platform/files/file_place.h"

namespace tsry {

void file_dialog_thread(const FileDialogJob& job) {
    msg::FileDialogClosed m;
    m.kind = job.kind;
    m.document = job.document;
    auto answer = job.show(job.kind);
    if (!answer) {
        m.error = std::move(answer).error();
    } else {
        m.path = std::move(*answer);
    }
    job.proxy.post(std::move(m));
}

void resolve_outside_file_thread(const ResolveOutsideJob& job) {
    msg::OutsideFileResolved resolved;
    for (const auto& path : job.paths) {
        // A null entry still gets an empty File, so the results keep the input's positions one for
        // one.
        if (path)
            resolved.files.push_back({*path, resolve_outside_path(*path)});
        else
            resolved.files.push_back({});
    }
    job.proxy.post(std::move(resolved));
}

}  // namespace tsry
