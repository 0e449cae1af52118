// label: export_config
// The start-up configuration read: creating settings.toml on first start,
// reading both files, and the settings watch with its reload.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/config_threads/config_threads.h"
#include "core/storage/folder_storage.h"
#include "messages.h"
#include "support/errno_error.h"
#include "support/storage_double.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

using namespace std::chrono_literals;

// Same helper as in the settings tests: the whole file as bytes, or empty if it cannot be opened.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A storage whose writes are refused as in a folder the user may not write.
SharedStorage read_only_storage(const std::string& root) {
    // Reads pass through to the real folder, while every writing operation fails with EACCES. So
    // an existing settings.toml can still be read, but a missing one cannot be created.
    auto storage = std::make_shared<StorageDouble>(std::make_shared<FolderStorage>(root));
    for (StorageOp op : {StorageOp::WriteAtomically, StorageOp::Rename, StorageOp::Delete,
                         StorageOp::Create, StorageOp::SaveIfUnchanged})
        storage->fail(op, errno_error(EACCES));
    return storage;
}

// The ConfigLoaded among the messages (exactly one is expected).
const msg::ConfigLoaded* loaded_in(const std::vector<ConfigMessage>& messages) {
    const msg::ConfigLoaded* found = nullptr;
    for (const ConfigMessage& m : messages) {
        if (const auto* l = std::get_if<msg::ConfigLoaded>(&m)) {
            EXPECT_EQ(found, nullptr) << "two ConfigLoaded messages";
            found = l;
        }
    }
    return found;
}

// An empty folder must end with settings.toml equal to the golden file, no session, and exactly
// two messages.
TEST(LoadConfigThread, FirstStartCreatesTheDefaultSettingsFile) {
    TempFolder folder;
    Mailbox mail;
    load_config_thread(std::make_shared<FolderStorage>(folder.path), mail.sink());
    std::vector<ConfigMessage> messages = mail.take();
    ASSERT_EQ(messages.size(), 2u);
    // ConfigLoaded comes first, then the watch.
    const auto* loaded = std::get_if<msg::ConfigLoaded>(&messages[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(std::holds_alternative<msg::SettingsWatchStarted>(messages[1]));
    ASSERT_TRUE(loaded->settings.ok()) << loaded->settings.error();
    EXPECT_EQ(*loaded->settings, first_start_settings());
    EXPECT_EQ(loaded->settings->keymap.size(), 56u);
    EXPECT_EQ(loaded->settings->max_width, 920.0f);
    EXPECT_FALSE(loaded->session.has_value());
    EXPECT_EQ(folder.read("settings.toml"),
              read_file(TSRY_SOURCE_DIR "/tests/core/config/data/settings.toml"));
    // The creating write must leave no temporary file behind in the folder.
    EXPECT_EQ(folder.temp_files(), 0);
}

TEST(LoadConfigThread, SettingsFileOutcomes) {
    const std::string invalid = "theme = \"purple\"\n";
    struct Case {
        const char* name;
        std::optional<std::string> file;  // unset: no settings.toml
        bool read_only;
        std::string expected_error;  // empty: settings expected
    };
    // Expected errors come from parse_settings itself, so the thread must pass the parser's
    // message through unchanged. Text that is not UTF-8 gets a fixed message instead. A missing
    // file in a read-only folder reports the creation error's display text, while an existing file
    // there reads normally.
    const std::vector<Case> cases = {
        {"valid file", "font_size = 20.0\n", false, ""},
        {"invalid value", invalid, false, parse_settings(invalid).error()},
        {"syntax error", "theme = \n", false, parse_settings("theme = \n").error()},
        {"not UTF-8", "theme = \"\xff\"\n", false, "This file is not UTF-8"},
        {"missing in a read-only folder", std::nullopt, true, errno_error(EACCES).display()},
        {"present in a read-only folder", "font_size = 20.0\n", true, ""},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.file) folder.write("settings.toml", *c.file);
        SharedStorage storage = c.read_only
                                    ? read_only_storage(folder.path)
                                    : SharedStorage(std::make_shared<FolderStorage>(folder.path));
        Mailbox mail;
        load_config_thread(storage, mail.sink());
        std::vector<ConfigMessage> messages = mail.take();
        const msg::ConfigLoaded* loaded = loaded_in(messages);
        ASSERT_NE(loaded, nullptr) << c.name;
        if (c.expected_error.empty()) {
            ASSERT_TRUE(loaded->settings.ok()) << c.name << ": " << loaded->settings.error();
            EXPECT_EQ(loaded->settings->font_size, 20.0f) << c.name;
        } else {
            ASSERT_FALSE(loaded->settings.ok()) << c.name;
            EXPECT_EQ(loaded->settings.error(), c.expected_error) << c.name;
        }
        // Only an existing file is one a settings change must not replace.
        EXPECT_EQ(loaded->file_invalid, c.file && !c.expected_error.empty()) << c.name;
        // A file that was there, however bad, is left as it was.
        if (c.file) {
            // No outcome may rewrite an existing file, not even an invalid one.
            EXPECT_EQ(folder.read("settings.toml"), *c.file) << c.name;
        } else {
            // When creation fails, nothing is left in its place.
            EXPECT_FALSE(folder.exists("settings.toml")) << c.name;
        }
        // Settings problems are reported in ConfigLoaded only.
        for (const ConfigMessage& m : messages) {
            // No case may post a Status message; errors travel only in ConfigLoaded.
            EXPECT_FALSE(std::holds_alternative<msg::Status>(m)) << c.name;
        }
    }
}

// The storage root is a folder that does not exist, so creating settings.toml fails.
TEST(LoadConfigThread, MissingFolderGivesTheCreationError) {
    TempFolder folder;
    Mailbox mail;
    load_config_thread(std::make_shared<FolderStorage>(folder.at("gone")), mail.sink());
    std::vector<ConfigMessage> messages = mail.take();
    const msg::ConfigLoaded* loaded = loaded_in(messages);
    ASSERT_NE(loaded, nullptr);
    ASSERT_FALSE(loaded->settings.ok());
    EXPECT_EQ(loaded->settings.error(), missing_file_text());
    EXPECT_FALSE(loaded->file_invalid);
    // No watch on a folder that does not exist, and nothing else is said.
    EXPECT_EQ(messages.size(), 1u);
}

// session.toml that is missing, has a syntax error, holds an invalid record or is not UTF-8 leaves
// session unset, with no message. Only a valid record fills it in.
TEST(LoadConfigThread, SessionIsReadOnlyWhenItIsAValidRecord) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        bool has_session;
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, false},
        {"syntax error", "show_tree = [\n", false},
        {"invalid record", "[window]\nx = 1\n", false},
        {"not UTF-8", "workspace = \"\xff\"\n", false},
        {"valid", "show_tree = true\ntree_width = 240.0\n", true},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // An empty settings.toml parses as defaults, so settings always load and no file is
        // created; only the session varies.
        folder.write("settings.toml", "");
        if (c.file) folder.write("session.toml", *c.file);
        Mailbox mail;
        load_config_thread(std::make_shared<FolderStorage>(folder.path), mail.sink());
        std::vector<ConfigMessage> messages = mail.take();
        const msg::ConfigLoaded* loaded = loaded_in(messages);
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_TRUE(loaded->settings.ok()) << c.name;
        EXPECT_EQ(loaded->session.has_value(), c.has_session) << c.name;
        if (c.has_session) {
            EXPECT_TRUE(loaded->session->show_tree);
            EXPECT_EQ(loaded->session->tree_width, 240.0f);
        }
        // Nothing but ConfigLoaded and the watch: a bad session is not reported.
        EXPECT_EQ(messages.size(), 2u) << c.name;
    }
}

TEST(SettingsPath, OnlyTheRootSettingsFileCounts) {
    struct Case {
        const char* path;
        bool matches;
    };
    // Only the root file matches, with or without a leading "./". The match is case-sensitive; a
    // subfolder, an added suffix or path part, a temporary name, a parent path and the empty path
    // do not count.
    const std::vector<Case> cases = {
        {"settings.toml", true},      {"./settings.toml", true},
        {"session.toml", false},      {"notes/settings.toml", false},
        {"settings.toml/x", false},   {"Settings.toml", false},
        {"settings.toml.tmp", false}, {".tmpAb12cd", false},
        {"../settings.toml", false},  {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_settings_path(c.path), c.matches) << c.path;
}

TEST(LoadConfigThread, WatchReportsSettingsChangesAndTheReloadSeesADeletion) {
    TempFolder folder;
    folder.write("settings.toml", "");
    SharedStorage storage = std::make_shared<FolderStorage>(folder.path);
    Mailbox mail;
    // The watch reports changes through this mailbox for as long as its handle lives.
    load_config_thread(storage, mail.sink());
    // The handle keeps the watch alive for the rest of the test.
    std::vector<ConfigMessage> first = mail.take();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<msg::SettingsWatchStarted>(first[1]));

    // Other files, also one named settings.toml in a subfolder, are ignored.
    folder.write("session.toml", "show_tree = true\n");
    folder.make_folder("notes");
    folder.write("notes/settings.toml", "x");
    // A negative check by waiting: 300 ms gives the watch time to report, so a count of zero means
    // these writes were ignored.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(mail.count<msg::SettingsFileChanged>(), 0u);

    folder.write("settings.toml", "font_size = 30.0\n");
    ASSERT_TRUE(mail.wait_for<msg::SettingsFileChanged>(1));
    Mailbox reload;
    // A reload is a separate call that posts exactly one SettingsReloaded read from storage.
    reload_settings_thread(storage, reload.sink());
    std::vector<ConfigMessage> reloaded = reload.take();
    ASSERT_EQ(reloaded.size(), 1u);
    const auto& r = std::get<msg::SettingsReloaded>(reloaded[0]);
    ASSERT_TRUE(r.settings.ok()) << r.settings.error();
    EXPECT_EQ(r.settings->font_size, 30.0f);

    // Deleted by another program: reported, and the reload does not recreate it.
    size_t before = mail.count<msg::SettingsFileChanged>();
    // Waiting for one more than the count seen so far keeps events left over from the earlier
    // write from satisfying the wait.
    std::filesystem::remove(folder.at("settings.toml"));
    ASSERT_TRUE(mail.wait_for<msg::SettingsFileChanged>(before + 1));
    // Unlike the first start, a reload of a missing file reports missing_file_text and does not
    // create the file.
    reload_settings_thread(storage, reload.sink());
    reloaded = reload.take();
    ASSERT_EQ(reloaded.size(), 1u);
    const auto& gone = std::get<msg::SettingsReloaded>(reloaded[0]);
    ASSERT_FALSE(gone.settings.ok());
    EXPECT_EQ(gone.settings.error(), missing_file_text());
    EXPECT_FALSE(gone.file_invalid) << "a file that is gone has nothing to protect";
    EXPECT_FALSE(folder.exists("settings.toml"));

    // Dropping the handle ends the watch.
    first.clear();
    // Clearing first destroyed the SettingsWatchStarted holding the handle. A later write must
    // therefore add no change within the same 300 ms wait.
    size_t seen = mail.count<msg::SettingsFileChanged>();
    folder.write("settings.toml", "");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(mail.count<msg::SettingsFileChanged>(), seen);
}

// An out-of-range font_size on reload gives the parser's own message, and file_invalid marks the
// existing file as one a settings change must not replace.
TEST(ReloadSettingsThread, ReportsTheValidationMessage) {
    TempFolder folder;
    folder.write("settings.toml", "font_size = 99.0\n");
    Mailbox mail;
    reload_settings_thread(std::make_shared<FolderStorage>(folder.path), mail.sink());
    std::vector<ConfigMessage> messages = mail.take();
    ASSERT_EQ(messages.size(), 1u);
    const auto& r = std::get<msg::SettingsReloaded>(messages[0]);
    ASSERT_FALSE(r.settings.ok());
    EXPECT_EQ(r.settings.error(), parse_settings("font_size = 99.0\n").error());
    EXPECT_TRUE(r.file_invalid);
}

}  // namespace
}  // namespace tsry
