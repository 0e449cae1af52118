// Which file names count as Markdown notes: the folder tree, the workspace
// scan and opening files all use this one test.
#pragma once

#include <string_view>

namespace tsry {

// True when the path's file name has the extension md, mkd, mdown or
// markdown in any ASCII letter case. A name whose only "." is its first
// character (".md") has no extension; a path without a file name (empty,
// ending in "..") is no Markdown file. "/" and "\" both separate components.
bool is_markdown_path(std::string_view path);

}  // namespace tsry
