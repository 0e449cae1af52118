/*
 * Passes each background message to the handler that applies it, on the UI thread. Views with
 * typed keys are settled first, except for a Markdown analysis. Then an Effects collector and a
 * ShellContext bundling tabs, workspace, modal, config, services and fx are built, and each
 * handler gets either that context or only the App parts it needs. After the handler, the title
 * and redraw flags are always set and finish_effects applies what was collected.
 */
#include "ui/messages/user_event.h"

#include "base/overloaded.h"
#include "ui/commands/commands.h"
#include "ui/messages/config_handlers.h"
#include "ui/messages/dialog_handlers.h"
#include "ui/messages/document_handlers.h"
#include "ui/messages/workspace_handlers.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"

namespace tsry {

void user_event(App& app, LoopControl& loop, AppMessage message) {
    // The analysis of each typed key comes back while keys are still
    // queued; it reads no laid-out lines. Any other message may.
    if (!std::holds_alternative<MarkdownAnalyzed>(message)) settle_typed_views(app);
    // Handlers record what they ask for here (status text, commands, title and redraw), and
    // finish_effects applies it only after the visit.
    Effects fx;
    // c serves handlers that need several App parts at once; the others are handed their parts
    // directly below.
    ShellContext c{app.tabs, app.workspace, app.modal, app.config, app.services, fx};
    // Each handler is handed the parts of the App it works on. No fallback:
    // a message kind without its handler does not compile.
    std::visit(
        overloaded{
            [&](msg::DocumentWatchStarted& m) { handle(app.tabs, std::move(m)); },
            [&](msg::DocumentFileChanged& m) { handle(app.tabs, app.services, std::move(m)); },
            [&](msg::FileDialogClosed& m) { handle(c, std::move(m)); },
            [&](msg::DocumentLoad& m) { handle(app.tabs, fx, std::move(m)); },
            [&](msg::DocumentSaved& m) { handle(c, std::move(m)); },
            [&](MarkdownAnalyzed& m) { handle(app.tabs, app.services, std::move(m)); },
            [&](msg::SystemFontsLoaded& m) { handle(app.modal, app.screen, fx, std::move(m)); },
            [&](msg::WorkspaceWatchStarted& m) { handle(app.workspace, std::move(m)); },
            [&](msg::WorkspaceChanged& m) {
                handle(app.tabs, app.workspace, app.services, std::move(m));
            },
            [&](msg::DiskVersion& m) { handle(app.tabs, app.services, fx, std::move(m)); },
            [&](msg::FolderListed& m) { handle(app.workspace, app.services, fx, std::move(m)); },
            [&](msg::WorkspaceScanned& m) { handle(c, std::move(m)); },
            [&](msg::SearchResults& m) { handle(c, std::move(m)); },
            [&](msg::ConfigLoaded& m) { handle(c, app.panels, app.args, std::move(m)); },
            [&](msg::FileOperationDone& m) { handle(c, std::move(m)); },
            [&](msg::Status& m) { handle(fx, std::move(m)); },
            [&](msg::SessionSaved& m) {
                // This is the only handler given loop, so only a finished session write reaches
                // the event loop's control from here.
                handle(app.session_writes, app.tabs, app.modal, fx, loop, std::move(m));
            },
            [&](msg::ReplaceAllDone& m) { handle(c, app.status, std::move(m)); },
            [&](msg::SettingsWatchStarted& m) { handle(app.config, std::move(m)); },
            [&](msg::SettingsFileChanged& m) { handle(app.config, app.services, std::move(m)); },
            [&](msg::SettingsReloaded& m) { handle(app.config, fx, std::move(m)); },
            [&](msg::OutsideFileResolved& m) { handle(c, std::move(m)); },
        },
        message);
    // These are set for every message, even one its handler dropped as stale and returned from
    // early.
    fx.title = fx.redraw = true;
    // This runs after the flags are set, so it always sees a title update and redraw request.
    finish_effects(app, fx);
}

}  // namespace tsry
