#include "ui/app/timers.h"

#include <vector>

#include "base/overloaded.h"
#include "ui/documents/save.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"

namespace tsry {
namespace {

constexpr auto kAutosaveDelay = std::chrono::milliseconds(700);
constexpr auto kTooltipDelay = std::chrono::milliseconds(450);

// Documents an open unsaved-changes dialog asks about are the user's to
// decide on: an autosave would write the edits that "Don't save" is about to
// discard. The exit and switch dialogs concern every dirty document.
bool held_by_dialog(const ModalState& modal, DocumentId id) {
    if (!modal.overlay) return false;
    return std::visit(
        overloaded{
            [&](const ov::UnsavedClose& close) { return close.document_id == id; },
            [](const one_of<ov::UnsavedExit, ov::UnsavedSwitch> auto&) { return true; },
            [](const one_of<ov::CommandPalette, ov::GoToFile, ov::JumpToHeading, ov::GoToLine,
                            ov::HeadingLevel, ov::FindInFile, ov::FindReplace, ov::SearchWorkspace,
                            ov::OpenRecent, ov::SettingsPage, ov::KeyboardShortcuts, ov::ChooseFont,
                            ov::ChangeShortcut, ov::NewNote, ov::NewFolder, ov::RenameEntry,
                            ov::DeleteEntry> auto&) { return false; },
        },
        modal.overlay->kind);
}

bool autosave_candidate(const ModalState& modal, const Document& d) {
    return d.file_state == FileState::Ready && d.path && !d.disk_version && document_dirty(d) &&
           d.last_edit && !held_by_dialog(modal, d.id);
}

// While the exit's session write runs, the documents stay as the user left
// them: after "Exit without saving" the dialog is gone, but its answer
// holds until the program has ended.
bool exit_under_way(const SessionWrites& writes) {
    return writes.exit_after_session;
}

}  // namespace

TimerPlan plan_timers(const App& app, Instant t) {
    TimerPlan plan;
    auto candidate = [&](Instant due) {
        if (!plan.wake || due < *plan.wake) plan.wake = due;
    };
    if (app.config.settings.autosave && !exit_under_way(app.session_writes)) {
        for (const auto& [id, doc] : app.tabs.documents) {
            if (!autosave_candidate(app.modal, doc)) continue;
            Instant due = *doc.last_edit + kAutosaveDelay;
            if (due <= t)
                plan.autosave.push_back(id);
            else
                candidate(due);
        }
    }
    if (app.timers.hover_start) {
        Instant due = *app.timers.hover_start + kTooltipDelay;
        if (due > t) candidate(due);
    }
    if (app.timers.session_deadline) {
        if (*app.timers.session_deadline <= t)
            plan.session_due = true;
        else
            candidate(*app.timers.session_deadline);
    }
    return plan;
}

void tick(App& app, LoopControl& loop) {
    TimerPlan plan = plan_timers(app, now(app.services));
    if (plan.session_due) {
        app.timers.session_deadline.reset();
        Effects written;
        save_session(app.session_writes, app.tabs, app.workspace, app.panels, app.screen,
                     app.config, app.services, written, SessionSave::Periodic);
        apply_effects(app, written);
    }
    Effects fx;
    for (DocumentId id : plan.autosave)
        save_document(app.tabs, app.modal, app.services, fx, id, SaveMode::Save);
    apply_effects(app, fx);
    loop.set_control_flow(ControlFlow{plan.wake});
}

}  // namespace tsry
