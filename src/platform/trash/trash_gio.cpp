// move_to_trash on GIO's g_file_trash.
#include <gio/gio.h>

#include "platform/trash/trash.h"

namespace tsry {

Status<> move_to_trash(const std::string& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    gboolean ok = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (ok) return ok_unit();
    std::string message = error ? error->message : "Cannot move to the trash";
    if (error) g_error_free(error);
    return Err{IoError::make(IoErrorKind::Other, std::move(message))};
}

}  // namespace tsry
