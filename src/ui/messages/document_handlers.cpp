#include "ui/messages/document_handlers.h"

#include <algorithm>
#include <limits>

#include "base/overloaded.h"
#include "ui/documents/disk_check.h"
#include "ui/documents/documents.h"
#include "ui/overlay/unsaved_dialogs.h"
#include "ui/state/app.h"
#include "ui/state/drop.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"

namespace tsry {

namespace {

void set_caret(TextBuffer& buf, uint64_t at) {
    at = std::min<uint64_t>(at, buf.text.len_chars());
    buf.cursor = at;
    buf.anchor = at;
}

// The disk now holds `written`, which is none of the buffer's own states (its
// text was replaced while the save ran): the document stays dirty until its
// own text is saved, whatever undo does.
void record_foreign_disk_text(TextBuffer& buf, const Rope& written) {
    buf.saved_text = written;
    buf.saved_content_id = std::numeric_limits<uint64_t>::max();
}

}  // namespace

void handle(Tabs& tabs, msg::DocumentWatchStarted m) {
    // A watch for a document that is gone ends here, as m is dropped.
    if (Document* d = find_document(tabs, m.document)) d->file_watch = std::move(m.watcher);
}

void handle(Tabs& tabs, const AppServices& services, msg::DocumentFileChanged m) {
    request_disk_check(tabs, services, m.document);
}

void handle(Tabs& tabs, Effects& fx, msg::DocumentLoad m) {
    Document* d = find_document(tabs, m.document);
    if (!d) return;
    TextBuffer& buf = d->buffer;
    std::visit(overloaded{
                   [&](const LoadEvent::Chunk& chunk) {
                       if (buf.text.len_chars() == 0)
                           buf.line_ending = std::string(choose_line_ending(chunk.text));
                       append_loaded_chunk(buf, chunk.text);
                       if (d->pending_cursor && *d->pending_cursor <= buf.text.len_chars()) {
                           set_caret(buf, *d->pending_cursor);
                           d->pending_cursor.reset();
                       }
                   },
                   [&](const LoadEvent::Done&) {
                       d->file_state = FileState::Ready;
                       if (auto p = std::exchange(d->pending_cursor, std::nullopt))
                           set_caret(buf, *p);
                       request_analysis(fx, m.document, AnalysisRange::WholeText);
                   },
                   [&](const LoadEvent::Failed& failed) {
                       d->file_state = FileState::LoadFailed;
                       set_status(fx,
                                  "Cannot load " + tab_title(*d) + ": " + failed.error.display());
                       // Edits made while it loaded were left for the analysis at the end.
                       if (buf.revision != 0)
                           request_analysis(fx, m.document, AnalysisRange::WholeText);
                   },
               },
               m.event.value);
}

void handle(ShellContext& c, msg::DocumentSaved m) {
    Document* d = find_document(c.tabs, m.document);
    if (!d) return;
    d->file_state = FileState::Ready;
    if (m.error) {
        set_status(c.fx, "Save failed: " + *m.error);
        c.modal.after_save.reset();
        d->last_edit.reset();
    } else {
        // The revision names a state of this buffer only while the buffer
        // is the one the save started from; a reload meanwhile replaced it.
        if (m.load_generation == d->load_generation) {
            mark_saved(d->buffer, m.revision, m.text);
        } else {
            record_foreign_disk_text(d->buffer, m.text);
        }
        d->disk_text_known = true;
        d->load_generation += 1;
        d->disk_checks.written = m.written;
        d->disk_checks.written_generation = d->load_generation;
        d->disk_version.reset();
        if (document_dirty(*d)) d->last_edit = now(c.services);
        set_status(c.fx, "Saved");
    }
    request_analysis(c.fx, m.document, AnalysisRange::LastEdit);
    if (!m.error) continue_after_save(c);
}

void handle(Tabs& tabs, const AppServices& services, Effects& fx, msg::DiskVersion m) {
    if (m.check) {
        if (!finish_disk_check(tabs, services, m.document, *m.check)) return;
        if (m.error) {
            set_status(fx, "External file change: " + *m.error);
            return;
        }
        if (m.unchanged) return;
    }
    Document* d = find_document(tabs, m.document);
    if (!d || d->load_generation != m.load_generation) return;
    if (document_dirty(*d) || d->buffer.revision != m.revision) {
        // The user's text stays; the disk text waits for Ctrl+R.
        d->disk_version = std::move(m.text);
        d->last_edit.reset();
        return;
    }
    d->load_generation = m.load_generation + 1;
    uint64_t caret = d->buffer.cursor;
    TextBuffer old = std::move(d->buffer);
    d->buffer = new_buffer(m.text, next_revision_base(old));
    drop_later(services, std::move(old));
    set_caret(d->buffer, caret);
    view_text_replaced(d->view, d->buffer.text);
    request_analysis(fx, m.document, AnalysisRange::WholeText);
}

void handle(Tabs& tabs, const AppServices& services, MarkdownAnalyzed m) {
    // Kept only while it still describes the document's text.
    Document* d = find_document(tabs, m.document);
    if (!d) return;
    if (d->buffer.revision != m.revision || d->load_generation != m.load_generation) return;
    MarkdownIndex old = std::exchange(d->markdown, std::move(m.index));
    drop_later(services, std::move(old));
}

}  // namespace tsry
