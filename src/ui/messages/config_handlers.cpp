#include "ui/messages/config_handlers.h"

#include "ui/app/app.h"

namespace tsry {

// Not handled yet: settings and the session are applied with the session
// and configuration work. The watch is kept so it keeps running.
void handle(App&, LoopControl&, msg::SystemFontsLoaded) {}
void handle(App&, LoopControl&, msg::ConfigLoaded) {}
void handle(App&, LoopControl&, msg::SessionSaved) {}
void handle(App& app, LoopControl&, msg::SettingsWatchStarted m) {
    app.settings_watch = std::move(m.watcher);
}
void handle(App&, LoopControl&, msg::SettingsFileChanged) {}
void handle(App&, LoopControl&, msg::SettingsReloaded) {}

}  // namespace tsry
