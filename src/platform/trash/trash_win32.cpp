// The Recycle Bin on Windows: a stand-in of this build. Moving an item to
// the Recycle Bin (SHFileOperationW with FOF_ALLOWUNDO, or IFileOperation)
// is not built yet; every call fails with Other and says so, and the item is
// left where it is: never deleted for good.
#include "platform/trash/trash.h"

namespace tsry {

namespace {

IoError unbuilt() {
    return IoError::make(IoErrorKind::Other,
                         "Cannot move to the Recycle Bin: not part of this Windows build yet");
}

}  // namespace

Status<> move_to_trash(const OpenFolder&, const std::string&) {
    return Err{unbuilt()};
}

Status<> move_to_trash_by_path(const std::string&) {
    return Err{unbuilt()};
}

}  // namespace tsry
