// Effects: what a handler asks for beyond the state it changes — a redraw,
// the window title, the status line, the session deadline, the bookkeeping
// after an edit, the analysis of a text, laying every text out again, the
// window theme, and commands to run next. Handlers record them; the entry
// point that called them (a command, a window event, a message) applies them
// once when the handler returns, so a burst of changes costs one title
// update, one redraw request and one analysis request per document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config/command_table.h"
#include "ui/gui/ids.h"

namespace tsry {

struct App;
struct Document;

// A write of session.toml: Periodic keeps the program running; after an Exit
// write the loop ends once it succeeds.
enum class SessionSave : uint8_t { Periodic, Exit };

// How much of a text the Markdown worker is asked to analyse again.
enum class AnalysisRange : uint8_t { LastEdit, WholeText };

struct Effects {
    bool redraw = false;    // paint the window again
    bool title = false;     // update the window title
    bool session = false;   // session.toml records something that changed: arm its deadline
    bool relayout = false;  // settings or fonts changed: drop every laid-out text
    bool theme = false;     // apply the theme setting to the window
    std::optional<std::string> status;         // the status line's new text
    std::optional<SessionSave> session_write;  // write session.toml now (Exit wins)
    std::vector<DocumentId> edited;            // documents edited, in order
    std::vector<DocumentId> typed;             // of those, edited by typed keys alone
    // Requests to the Markdown worker, one per document.
    std::vector<std::pair<DocumentId, AnalysisRange>> analysis;
    // Commands to run once these effects are applied (a palette row or a
    // menu row chosen, a button pressed), in order.
    std::vector<CommandRef> commands;
};

// One edit of one document: the document and the effects it asks for.
struct EditContext {
    Document& doc;
    Effects& fx;
};

// The status line's new text: the one way to set it.
void set_status(Effects& fx, std::string text);

// The bookkeeping after every edit of a document, wherever it came from
// (keys, commands, the mouse, the input method, a replace): the session
// deadline, the autosave clock, the caret kept in view, the analysis of the
// edited lines, the status line cleared, the title and a redraw.
void document_edited(Effects& fx, DocumentId id);
void document_edited(EditContext& edit);

// The same after a typed key (a character, Enter, Backspace, Delete), except
// that the caret is kept in view later: keys queued up on a busy machine are
// then laid out once before the next frame, not once per key. Until then
// the view's lines are those of the text before the keys; whatever reads
// them first settles the typed views.
void document_typed(EditContext& edit);

// Lays out the views that keys were typed into since their last layout and
// keeps their carets in view, as an edit does at once.
void settle_typed_views(App& app);

// Asks the worker to analyse the document's text: the whole text, or the
// lines the last edit touched (two edits before the request is sent ask for
// the whole text). Nothing for a missing document, nor for an edit of a
// document still loading (the load's end asks for the whole text).
void request_analysis(Effects& fx, DocumentId id, AnalysisRange range);

// Asks for session.toml to be written once the handler is done.
void write_session(Effects& fx, SessionSave kind);

// Applies the effects to the App and leaves fx with its session write and
// its commands only: the entry point runs those (they live above the floor).
void apply_effects(App& app, Effects& fx);

}  // namespace tsry
