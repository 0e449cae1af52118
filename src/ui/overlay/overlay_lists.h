// Filling the overlay's rows: at once for commands, recent folders and fonts;
// on search threads for files, headings and text matches.
#pragma once

namespace tsry {

struct App;

// Rebuilds the open overlay's rows from its query (or starts the search that
// will deliver them).
void refresh_overlay(App& app);

}  // namespace tsry
