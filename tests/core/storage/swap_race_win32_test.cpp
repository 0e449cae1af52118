// label: storage
// links: tsry_files
// timeout: 300
// A folder of the workspace swapped again and again for a link to a folder
// outside it while the storage works in that folder, on Windows: no
// operation creates, changes, reads or lists anything outside the
// root, and every failure is an error value. Under wine the swapper is a
// Linux process (perl's renameat2 RENAME_EXCHANGE, as another program on
// the machine would swap them), so wine's handles and share modes cannot
// hold it back: what keeps the storage inside is the check of each opened
// handle (its final path, and each name's entry in its folder).
//
// Two cannot be held to the root under wine, and are reported skipped with
// the reason (Operation::wine_limit): a rename, which wine's server makes by
// the path it took after the open, and a delete, which goes to the Recycle
// Bin through the shell by path.
//
// By hand: TSRY_SWAP_ROUNDS sets the rounds per operation (2000; some 200
// take 5 s an operation). Unset, the cases are reported skipped: one run in
// several of the load case was seen to stop for good inside wine (its one
// thread left waiting on the server), which CI cannot afford until that is
// understood.
#include <gtest/gtest.h>
#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "core/storage/folder_storage.h"
#include "platform/files/files_win32.h"
#include "support/system_errors.h"
#include "support/temp_folder.h"
#include "support/unix_program.h"
#include "support/windows_link.h"
#include "support/wine.h"

namespace tsry {
namespace {

namespace fs = std::filesystem;
using testing::shell_quoted;
using testing::unix_path_of;

int rounds() {
    const char* set = std::getenv("TSRY_SWAP_ROUNDS");
    return set ? std::atoi(set) : 0;
}

// Every file and folder below a folder, with the files' contents.
std::map<std::string, std::string> tree_of(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string rel = path_text(fs::relative(e.path(), folder));
        if (e.is_directory()) {
            out[rel + "/"] = "";
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            out[rel] = ss.str();
        }
    }
    return out;
}

// The workspace: race\ is a real folder, race-swap a link to the folder
// outside; a Linux process exchanges the two names while it runs.
struct SwapRace {
    TempFolder root;
    TempFolder outside;
    HANDLE real = INVALID_HANDLE_VALUE;  // the real folder, wherever it stands
    std::map<std::string, std::string> outside_before;
    std::unique_ptr<testing::UnixCommand> swapper;

    SwapRace() {
        root.make_folder("race/sub");
        root.write("race/x.md", "inside\n");
        outside.make_folder("sub");
        outside.write("x.md", "outside\n");
        outside.write("bait.md", "outside only\n");
        outside.write("r.md", "outside r\n");
        outside.write("d.md", "outside d\n");
        outside_before = tree_of(outside.plain_at(""));
        if (!testing::make_link(outside.path, root.at("race-swap"), true)) std::abort();
        real = CreateFileW(win32::system_path(root.at("race")).c_str(), FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (real == INVALID_HANDLE_VALUE) std::abort();
    }
    ~SwapRace() {
        stop();
        CloseHandle(real);
        // Whichever name the link stands at (the other is the real folder).
        testing::remove_link(root.at("race-swap"), true);
        testing::remove_link(root.at("race"), true);
    }

    // Starts the swapper and waits until it is swapping (false when it
    // could not: it ended first). 316 is renameat2 on x86-64, 2 its
    // RENAME_EXCHANGE.
    bool start() {
        const std::string dir = unix_path_of(root.path);
        root.remove("stop");
        swapper = std::make_unique<testing::UnixCommand>("perl -e " + shell_quoted(R"(
                chdir $ARGV[0] or die "chdir: $!";
                my ($here, $there) = ("race", "race-swap");  # writable, as syscall needs
                my $n = 0;
                until (-e "stop") {
                    syscall(316, -100, $here, -100, $there, 2) == 0 or die "exchange: $!";
                    if (++$n == 100) { open(my $f, ">", "swapping") or die; close $f }
                }
                syscall(316, -100, $here, -100, $there, 2) if -l $here;
                open(my $f, ">", "swaps") or die; print $f $n; close $f;
            )") + " " + shell_quoted(dir));
        for (int i = 0; i < 6000 && !root.exists("swapping"); ++i) {
            if (swapper->wait(10)) return false;
        }
        return root.exists("swapping");
    }
    // Stops the swapper with race\ the real folder again; the exchanges made.
    long stop() {
        if (!swapper) return 0;
        root.write("stop", "");
        const bool ended = swapper->wait(60000);
        const int status = ended ? swapper->status() : -1;
        swapper.reset();
        EXPECT_EQ(status, 0) << "the swapper failed";
        const long swaps = std::atol(root.read("swaps").c_str());
        root.remove("swapping");
        root.remove("swaps");
        return swaps;
    }

    // Whether anything outside changed since the start; puts it back if so.
    bool outside_changed() {
        const fs::path at = outside.plain_at("");
        if (tree_of(at) == outside_before) return false;
        for (const auto& e : fs::directory_iterator(at)) fs::remove_all(e.path());
        for (const auto& [rel, text] : outside_before) {
            if (rel.back() == '/') {
                fs::create_directories(at / system_path(rel));
            } else {
                outside.write(rel, text);
            }
        }
        return true;
    }

    // Items in the real folder, wherever it stands (opened relative to its
    // handle).
    void put_inside(const wchar_t* name, const std::string& text) const {
        auto h = win32::open_relative(real, name, GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL,
                                      FILE_OVERWRITE_IF, FILE_NON_DIRECTORY_FILE);
        if (!h) return;
        DWORD n = 0;
        WriteFile(*h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
        CloseHandle(*h);
    }
    void remove_inside(const wchar_t* name, bool folder = false) const {
        auto h = win32::open_relative(
            real, name, DELETE, 0, FILE_OPEN,
            FILE_DELETE_ON_CLOSE | (folder ? FILE_DIRECTORY_FILE : FILE_NON_DIRECTORY_FILE));
        if (h) CloseHandle(*h);
    }
    bool inside_has(const wchar_t* name) const {
        auto h = win32::open_relative(real, name, FILE_READ_ATTRIBUTES, 0, FILE_OPEN, 0);
        if (!h) return false;
        CloseHandle(*h);
        return true;
    }
};

// What the rounds of one operation came to.
struct Tally {
    int rounds = 0;
    int escaped = 0;                      // reached outside the root
    std::map<std::string, int> failures;  // error text -> count
    void fail(const IoError& e) { ++failures[e.display()]; }
    std::string describe() const {
        std::string out =
            std::to_string(escaped) + " of " + std::to_string(rounds) + " escaped; failures:";
        for (const auto& [text, n] : failures) out += " [" + text + "] x" + std::to_string(n);
        return out;
    }
};

// Failures a swapped folder may cause: the path was refused, or the item
// was not where the folder stood at that moment (a create finds the name
// taken when the test's own removal of it went astray: under wine a
// handle's delete-on-close removes it by a path), or wine could not name a
// handle whose path had changed between its open and wine's look at it.
bool clean_failure(const std::string& text) {
    for (const std::string& allowed :
         {std::string("Path leaves the workspace"), std::string("Symlink leaves the workspace"),
          missing_file_text(), missing_folder_text(), system_text(ERROR_ALREADY_EXISTS),
          system_text(ERROR_FILE_EXISTS), system_text(ERROR_INVALID_HANDLE)}) {
        if (text == allowed) return true;
    }
    return false;
}

struct Operation {
    const char* name;
    // One round; true when it reached outside the root.
    std::function<bool(SwapRace&, const FolderStorage&, Tally&)> run;
    // Why wine cannot hold this one to the root, when it cannot: the case
    // is then reported skipped with that reason.
    const char* wine_limit = nullptr;
};

// A case by its name in the test's output.
void PrintTo(const Operation& op, std::ostream* out) {
    *out << op.name;
}

bool status_escapes(const Status<>& st, SwapRace& race, Tally& t) {
    if (!st) t.fail(st.error());
    return race.outside_changed();
}

const Operation kOperations[] = {
    {"load",
     [](SwapRace&, const FolderStorage& s, Tally& t) {
         auto got = load_blocking(s, "race/x.md");
         if (!got) {
             t.fail(got.error());
             return false;
         }
         return got->to_string() != "inside\n";
     }},
    {"write_atomically",
     [](SwapRace& r, const FolderStorage& s, Tally& t) {
         return status_escapes(s.write_atomically("race/x.md", Rope::from_text("inside\n")), r, t);
     }},
    {"save_if_unchanged",
     [](SwapRace& r, const FolderStorage& s, Tally& t) {
         const Rope text = Rope::from_text("inside\n");
         auto got = s.save_if_unchanged("race/x.md", text, text);
         if (!got) t.fail(got.error());
         // A disk text that differs can only be the outside file's.
         const bool read_outside = got && got->has_value();
         return r.outside_changed() || read_outside;
     }},
    {"create file",
     [](SwapRace& r, const FolderStorage& s, Tally& t) {
         r.remove_inside(L"c.md");
         return status_escapes(s.create("race/c.md", NewItem::File), r, t);
     }},
    {"create folder",
     [](SwapRace& r, const FolderStorage& s, Tally& t) {
         r.remove_inside(L"cf", true);
         return status_escapes(s.create("race/cf", NewItem::Folder), r, t);
     }},
    {"rename",
     [](SwapRace& r, const FolderStorage& s, Tally& t) {
         r.remove_inside(L"r2.md");
         r.put_inside(L"r.md", "inside r\n");
         return status_escapes(s.rename("race/r.md", "race/r2.md"), r, t);
     },
     // Measured: 11 of 2000 rounds moved the outside file.
     "wine renames a handle's file by the path it took after the open, so a folder swapped "
     "in between redirects it (Windows renames the file the handle holds)"},
    {"delete",
     [](SwapRace& r, const FolderStorage& s, Tally& t) {
         if (!r.inside_has(L"d.md")) r.put_inside(L"d.md", "inside d\n");
         return status_escapes(s.delete_path("race/d.md"), r, t);
     },
     // Measured: about 1 round in 200 sent the outside file to the Trash.
     "the shell's Recycle Bin takes paths only: a folder swapped between the check of its "
     "handle and the shell's move redirects the move"},
    {"list_dir",
     [](SwapRace&, const FolderStorage& s, Tally& t) {
         auto got = s.list_dir("race");
         if (!got) {
             t.fail(got.error());
             return false;
         }
         for (const FolderEntry& e : *got)
             if (e.path == "race/bait.md") return true;
         return false;
     }},
};

class SwapRaceTest : public ::testing::TestWithParam<Operation> {
  protected:
    void SetUp() override {
        if (!running_under_wine())
            GTEST_SKIP() << "the swapper is a Linux process, started through wine";
    }
};

TEST_P(SwapRaceTest, NoOperationReachesOutsideTheRoot_WineOnly) {
    const Operation& op = GetParam();
    if (op.wine_limit) GTEST_SKIP() << op.wine_limit;
    if (rounds() <= 0) GTEST_SKIP() << "by hand: set TSRY_SWAP_ROUNDS (e.g. 2000)";
    SwapRace race;
    FolderStorage storage(race.root.path);
    Tally tally;
    tally.rounds = rounds();
    ASSERT_TRUE(race.start()) << "the swapper did not start";
    for (int i = 0; i < tally.rounds; ++i)
        if (op.run(race, storage, tally)) ++tally.escaped;
    const long swaps = race.stop();
    std::printf("%-18s %s (%ld exchanges)\n", op.name, tally.describe().c_str(), swaps);
    EXPECT_EQ(tally.escaped, 0) << op.name << ": " << tally.describe();
    for (const auto& [text, n] : tally.failures)
        EXPECT_TRUE(clean_failure(text)) << op.name << ": " << text;
    EXPECT_FALSE(race.outside_changed()) << op.name;
    // The rounds ran while the folder was being swapped, not after.
    EXPECT_GT(swaps, tally.rounds) << op.name;
}

INSTANTIATE_TEST_SUITE_P(Operations, SwapRaceTest, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& p) {
                             std::string name;
                             for (const char* c = p.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace tsry
