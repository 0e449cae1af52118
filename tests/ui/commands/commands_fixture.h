// Shared setup of the dispatcher tests: the shell on the headless window
// with helpers to give documents text and a selection.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/document_text.h"
#include "support/shell_harness.h"
#include "ui/commands/commands.h"
#include "ui/documents/documents.h"
#include "ui/state/document.h"

namespace tsry::commands_test {

class CommandsTest : public ::testing::Test {
  public:
    void SetUp() override { h.open_window(); }

    App& app() { return h.app; }
    HeadlessWindow& window() { return *h.loop.window; }
    Document& doc(DocumentId id = DocumentId{1}) { return h.app.tabs.documents.at(id); }

    std::string text(DocumentId id = DocumentId{1}) { return doc(id).buffer.text.to_string(); }

    // The active pane without tabs: no active document.
    void no_document() {
        h.app.tabs.documents.clear();
        h.app.tabs.split_tree = SplitTree{SplitPane{{}, PaneId{2}, 0}};
        h.app.tabs.active_pane = PaneId{2};
    }

    // Documents 1 and 3 as tabs of the one pane, the given one active.
    void two_tabs(uint64_t active_index) {
        h.app.tabs.documents.emplace(DocumentId{3}, init_document(DocumentId{3}));
        h.app.tabs.split_tree =
            SplitTree{SplitPane{{DocumentId{1}, DocumentId{3}}, PaneId{2}, active_index}};
        h.app.tabs.next_id = 4;
    }

    void run(CommandKind kind, uint8_t level = 0) { run_command(h.app, kind, level); }

    ShellHarness h;
};

}  // namespace tsry::commands_test
