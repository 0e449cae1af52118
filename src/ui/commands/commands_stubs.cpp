// Not built yet: the command dispatcher. The small helpers other parts use
// already work.
#include "ui/app/app.h"
#include "ui/commands/commands.h"

namespace tsry {

void run_command(App&, CommandKind, uint8_t) {}
bool command_enabled(const App&, CommandKind) {
    return true;
}
std::optional<size_t> first_enabled_item(const App&, size_t) {
    return std::nullopt;
}
void document_edited(App&, uint64_t) {}
void persist_settings(App&) {}
bool open_link(App&, std::string_view) {
    return false;
}
bool text_matches(bool, std::string_view, std::string_view) {
    return false;
}

}  // namespace tsry
