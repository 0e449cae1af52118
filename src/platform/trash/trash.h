// The recycle-bin client: moves one file or folder (with its contents) to the
// desktop's trash, where the user can restore it. Linux form: the freedesktop
// Trash through GIO, which writes the item's .trashinfo beside it.
#pragma once

#include <string>

#include "base/result.h"

namespace tsry {

// Moves the item at path (absolute; a link is trashed itself, not its target)
// to the trash. Never deletes for good: when no trash can take the item, it
// fails with Other and GIO's message ("Cannot move to the trash" when GIO
// itself cannot be loaded), and the item stays where it is.
Status<> move_to_trash(const std::string& path);

}  // namespace tsry
