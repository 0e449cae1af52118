// move_to_trash_by_path on GIO's g_file_trash.
#include "platform/gio/gio_library.h"
#include "platform/trash/trash.h"

namespace tsry {

Status<> move_to_trash_by_path(const std::string& path) {
    const GioLibrary* gio = gio_library();
    // Without GIO, fails with the fixed message trash.h names, and nothing is moved.
    if (gio == nullptr) return Err{IoError::make(IoErrorKind::Other, "Cannot move to the trash")};
    GFile* file = gio->file_new_for_path(path.c_str());
    GError* error = nullptr;
    gboolean ok = gio->file_trash(file, nullptr, &error);
    // The GFile is released on success and failure alike.
    gio->object_unref(file);
    if (ok) return ok_unit();
    // Copied out before error_free releases it; a failure that set no GError gets the fixed text.
    std::string message = error ? error->message : "Cannot move to the trash";
    if (error) gio->error_free(error);
    return Err{IoError::make(IoErrorKind::Other, std::move(message))};
}

}  // namespace tsry
