// The shell harness with a workspace for the opening and saving tests: the
// workspace is set directly (the workspace operations are tested elsewhere),
// documents are edited through the buffer, and background work is held
// until settle().
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

    // Delivers posted messages (without running held tasks) until pred
    // holds: loads and watches of real folders run on threads of their own.
    template <class Pred>
    bool wait_for(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            deliver_messages();
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Runs held tasks and delivers messages until pred holds.
    template <class Pred>
    bool settle_until(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return wait_for(
            [&] {
                settle();
                return pred();
            },
            limit);
    }

    // Takes the posted messages of kind M, delivering the others.
    template <class M>
    std::vector<M> take_posted() {
        std::vector<M> out;
        for (AppMessage& m : messages.take_all()) {
            if (auto* wanted = std::get_if<M>(&m)) {
                out.push_back(std::move(*wanted));
            } else {
                user_event(app, loop, std::move(m));
            }
        }
        return out;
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
