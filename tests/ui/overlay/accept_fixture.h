// Scenario helpers for accepting rows, answering dialogs and replacing: a
// workspace of in-memory files at /ws, documents opened through the shell,
// overlays set up directly, background work held until settle().
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../documents/io_harness.h"
#include "support/entry.h"
#include "ui/overlay/dialogs.h"
#include "ui/overlay/overlay_accept.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/replace.h"
#include "ui/overlay/unsaved_dialogs.h"

namespace tsry::accept_test {

struct AcceptHarness : IoHarness {
    std::shared_ptr<StorageDouble> storage = use_double_workspace();

    // Opens a workspace file holding text and waits for its load.
    DocumentId open_file(const std::string& path, const std::string& text) {
        storage->put_file(path, text);
        EXPECT_TRUE(open_document(app.tabs, app.workspace, app.services, enter(app).fx(), path, 0));
        const DocumentId id = *active_document_id(app.tabs);
        settle();
        return id;
    }

    // The untitled note of a new App with text typed into it.
    DocumentId untitled(const std::string& text) {
        const DocumentId id = new_document(app.tabs, enter(app).fx(), app.tabs.active_pane);
        type(id, text);
        return id;
    }

    // An overlay of kind with rows, as a list or search would leave it.
    Overlay& show(OverlayKind kind, std::vector<OverlayEntry> rows = {}, uint64_t selected = 0,
                  std::string query = {}) {
        app.modal.overlay = fresh_overlay(std::move(kind), std::move(query));
        app.modal.overlay->items = std::move(rows);
        app.modal.overlay->selected = selected;
        return *app.modal.overlay;
    }

    // The file operations started so far (the tasks are held), by kind.
    std::vector<StorageCall> calls_after_settle() {
        settle();
        return storage->calls();
    }

    std::string text(DocumentId id) { return doc(id).buffer.text.to_string(); }
    Overlay& overlay() { return *app.modal.overlay; }
    bool overlay_is(const OverlayKind& kind) const {
        return app.modal.overlay && overlay_kind_eq(app.modal.overlay->kind, kind);
    }
};

inline OverlayEntry row(OverlayAction action, std::string label = "row") {
    return OverlayEntry{std::move(label), "", std::move(action)};
}

}  // namespace tsry::accept_test
