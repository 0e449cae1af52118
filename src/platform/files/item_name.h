// Whether the system lets a new file or folder take a name, and why not.
// Windows keeps some names for devices (CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9, with any extension), drops a dot or space at the end of a
// name and refuses a few characters; made through the extended "\\?\" form
// such an item exists, but Explorer, Notepad and most programs can neither
// open nor delete it. Linux refuses only "/" and the zero byte, which would
// cut the name short where the system reads it.
//
// Only names the program is about to give a new item are asked about:
// items found with such names are listed and opened as any other.
//
// One implementation per system: item_name_posix.cpp, item_name_win32.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tsry {

// Why the system would refuse name (one name, UTF-8, no folders) to a new
// item, as a sentence for the user; none when it takes it.
std::optional<std::string> refused_item_name(std::string_view name);

}  // namespace tsry
