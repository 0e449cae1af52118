// Linux shows paths as the file system has them: "/" between components,
// and no prefix to take away.
#include "base/name_text.h"
#include "platform/files/shown_path.h"

namespace tsry {

std::string shown_path(std::string_view path) {
    return name_text(path);
}

}  // namespace tsry
