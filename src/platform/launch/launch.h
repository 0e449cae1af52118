// Starting desktop helper programs (the URL opener) without a shell and
// without waiting for them. Linux: launch_posix.cpp; Windows: launch_win32.cpp.
#pragma once

#include <string>
#include <vector>

namespace tsry {

// Starts argv[0], looked up on PATH, with exactly these arguments and
// returns at once: true when the process started. Its exit status is
// collected on a background thread, so it never lingers as a zombie.
bool launch_detached(const std::vector<std::string>& argv);

// Hands a URL to the desktop's opener (Linux: xdg-open URL; Windows:
// ShellExecuteW with "open"); true when it started.
bool open_url_with_desktop(const std::string& url);

}  // namespace tsry
