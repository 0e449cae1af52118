// The recycle-bin client: moves one file or folder (with its contents) to the
// desktop's trash, where the user can restore it. Linux form: the
// freedesktop Trash. An item on the file system of the home trash
// ($XDG_DATA_HOME/Trash) is moved there by name relative to its open folder
// (trash_home_linux.cpp), so a folder swapped for a link meanwhile cannot
// make another item go; GIO, which takes paths only, trashes items on other
// file systems (trash_gio.cpp) once the path is seen to reach the same item,
// and there the moment between that look and GIO's own rename remains.
// Windows form: the Recycle Bin, through the shell (trash_win32.cpp), held
// back from an item the bin cannot take, which the shell would delete.
#pragma once

#include <string>

#include "base/result.h"
#include "platform/files/files.h"

namespace tsry {

// Moves the item name of folder (a link is trashed itself, not its target)
// to the trash, with its .trashinfo (the item's path, the time). Never
// deletes for good: when no trash can take the item, it fails with Other
// and a message ("Cannot move to the trash" when GIO is needed and cannot be
// loaded), and the item stays where it is.
Status<> move_to_trash(const OpenFolder& folder, const std::string& name);

// GIO's trash for the item at path (absolute), the form for other file
// systems.
Status<> move_to_trash_by_path(const std::string& path);

}  // namespace tsry
