// Handlers of the configuration, start-up and exit messages.
#pragma once

#include <string>
#include <vector>

#include "core/config_threads/config_messages.h"
#include "platform/window/window.h"
#include "ui/state/font_messages.h"

namespace tsry {

struct AppServices;
struct Config;
struct Effects;
struct ModalState;
struct PanelState;
struct Screen;
struct SessionWrites;
struct ShellContext;
struct Tabs;

void handle(ModalState& modal, Screen& screen, Effects& fx, msg::SystemFontsLoaded m);
// args: the command line, program path first (a file named there is opened
// instead of the session).
void handle(ShellContext& c, PanelState& panels, const std::vector<std::string>& args,
            msg::ConfigLoaded m);
// The exit write's answer ends the loop.
void handle(SessionWrites& writes, const Tabs& tabs, ModalState& modal, Effects& fx,
            LoopControl& loop, msg::SessionSaved m);
void handle(Config& config, msg::SettingsWatchStarted m);
void handle(Config& config, const AppServices& services, msg::SettingsFileChanged m);
void handle(Config& config, Effects& fx, msg::SettingsReloaded m);

}  // namespace tsry
