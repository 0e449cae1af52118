// ShellContext: what the overlay, its dialogs and a change of workspace work
// on — the documents and panes, the workspace (with the tree's and the
// outline's state), the overlay and menu, the settings (command rows show
// the key map; the font chooser and shortcut editing change it), the
// services that start background work, and the effects. The window, the
// canvas, the frame, the side panels' layout, input, timers and the
// session's writes lie outside it: an entry point builds it from the App
// for the handlers that need this much, the others take the sub-records
// themselves.
#pragma once

namespace tsry {

struct AppServices;
struct Config;
struct Effects;
struct ModalState;
struct Tabs;
struct WorkspaceState;

struct ShellContext {
    Tabs& tabs;
    WorkspaceState& workspace;
    ModalState& modal;
    Config& config;
    AppServices& services;
    Effects& fx;
};

}  // namespace tsry
