// Saving a document under the name its save-as dialog chose. The first file
// saved while no workspace is open makes its folder the workspace.
#pragma once

#include <string>

#include "ui/gui/ids.h"

namespace tsry {

struct ShellContext;

// Gives the document the file chosen in its save-as dialog (an absolute,
// canonical path) and saves it there. Refused while the document's save
// runs, and when another open document already is that file.
void save_as_chosen(ShellContext& c, DocumentId id, const std::string& path);

}  // namespace tsry
