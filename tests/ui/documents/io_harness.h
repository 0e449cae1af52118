// The shell harness with a workspace for the opening and saving tests: the
// workspace is set directly (the workspace operations are tested elsewhere),
// documents are edited through the buffer, and background work is held
// until settle().
#pragma once

#include <gtest/gtest.h>

#include "support/shell_harness.h"
#include "support/storage_double.h"
#include "support/temp_folder.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/documents/save.h"

namespace tsry {

struct IoHarness : ShellHarness {
    IoHarness() = default;

    // A workspace of in-memory files at /ws.
    std::shared_ptr<StorageDouble> use_double_workspace(const std::string& root = "/ws") {
        auto storage = std::make_shared<StorageDouble>();
        use_workspace(root, storage);
        return storage;
    }

    void use_workspace(const std::string& root, std::shared_ptr<const StorageBackend> storage) {
        app.workspace.workspace_root = root;
        app.workspace.workspace_storage = std::move(storage);
    }

    // Runs the oldest held task only.
    void run_one_task() {
        ASSERT_FALSE(services.tasks.empty());
        Task t = std::move(services.tasks.front());
        services.tasks.pop_front();
        t();
    }
};

}  // namespace tsry
