// Handlers of the configuration, start-up and exit messages.
#pragma once

#include "core/config_threads/config_messages.h"
#include "platform/window/window.h"
#include "ui/state/font_messages.h"

namespace tsry {

struct App;

void handle(App& app, LoopControl& loop, msg::SystemFontsLoaded m);
void handle(App& app, LoopControl& loop, msg::ConfigLoaded m);
void handle(App& app, LoopControl& loop, msg::SessionSaved m);
void handle(App& app, LoopControl& loop, msg::SettingsWatchStarted m);
void handle(App& app, LoopControl& loop, msg::SettingsFileChanged m);
void handle(App& app, LoopControl& loop, msg::SettingsReloaded m);

}  // namespace tsry
