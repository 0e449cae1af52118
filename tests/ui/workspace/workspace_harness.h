// The shell harness over a real workspace folder: background tasks are held
// until settle() (listings, scans and file operations then run on the test's
// thread), while the real inotify watch and the loader post from threads of
// their own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/entry.h"
#include "support/shell_harness.h"
#include "support/temp_folder.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/gui/rows.h"
#include "ui/workspace/workspace.h"

namespace tsry {

struct WorkspaceHarness : ShellHarness {
    TempFolder dir;

    // A file (its folders made) with the given text.
    void file(const std::string& relative, const std::string& text = "") {
        std::filesystem::path p(dir.at(relative));
        std::filesystem::create_directories(p.parent_path());
        dir.write(relative, text);
    }
    void folder(const std::string& relative) { dir.make_folder(relative); }

    // Opens the folder as the workspace and lets its listing and scan land.
    void open(const std::string& folder = {}) {
        ASSERT_TRUE(open_workspace(app.workspace, app.modal, app.services, enter(app).fx(),
                                   folder.empty() ? dir.path : folder));
        settle();
    }

    // The whole visible tree as paths.
    std::vector<std::string> tree() const {
        std::vector<TreeRow> rows;
        uint64_t counter = 0;
        const TreeView view{app.workspace.folder_listings, app.workspace.expanded_folders, 0};
        tree_rows(view, ".", 0, counter, rows, 100000);
        std::vector<std::string> out;
        for (const TreeRow& r : rows) out.push_back(r.path);
        return out;
    }

    // Opens a workspace file and waits for its load.
    DocumentId open_file(const std::string& path) {
        EXPECT_TRUE(open_document(app.tabs, app.workspace, app.services, enter(app).fx(), path, 0));
        Document* d = doc_at(path);
        EXPECT_NE(d, nullptr);
        if (!d) return DocumentId{};
        DocumentId id = d->id;
        EXPECT_TRUE(settle_until([&] { return !is_loading(app.tabs.documents.at(id)); }));
        return id;
    }

    // Runs the held tasks one at a time, delivering what each posts, and
    // counts the posted messages of kind M.
    template <class M>
    size_t settle_counting() {
        size_t n = 0;
        for (int i = 0; i < 10000; ++i) {
            auto pending = messages.take_all();
            if (pending.empty() && services.tasks.empty()) break;
            for (AppMessage& m : pending) {
                if (std::holds_alternative<M>(m)) ++n;
                user_event(app, loop, std::move(m));
            }
            if (!services.tasks.empty()) {
                Task t = std::move(services.tasks.front());
                services.tasks.pop_front();
                t();
            }
        }
        return n;
    }
};

}  // namespace tsry
