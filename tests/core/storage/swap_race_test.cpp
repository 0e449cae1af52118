// label: storage
// timeout: 300
// A folder of the workspace swapped again and again for a link to a folder
// outside it (an atomic rename exchange, as another program would make it)
// while the storage works in that folder: no operation creates, changes,
// reads, lists, trashes or watches anything outside the root, and every
// failure is an error value. The watch cases start a watcher for each of
// their 2000 rounds: about a minute on two cores, hence the longer limit.
// Linux only: the swap is renameat2's RENAME_EXCHANGE.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "core/storage/folder_storage.h"
#include "platform/files/beneath_resolver.h"
#include "support/trash_home.h"
#include "support/watch_reports.h"

namespace tsry {
namespace {

namespace fs = std::filesystem;

constexpr int kIterations = 2000;
constexpr uint64_t kWatchSwaps = 500;  // exchanges at most in a watch round
// A watch round starts a watcher and waits for its reports: under the
// sanitizers that is many times slower, so their build runs a tenth of the
// rounds; the release build runs them all.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kWatchIterations = kIterations / 10;
#else
constexpr int kWatchIterations = kIterations;
#endif

// Every file and folder below a folder, with the files' contents.
std::map<std::string, std::string> tree_of(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        std::string rel = e.path().string().substr(folder.size());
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

// The workspace: race/ is a real folder, race-swap a link to the folder
// outside; a thread exchanges the two names while it runs.
struct SwapRace {
    TempFolder root;
    TempFolder outside;
    int root_fd = -1;
    int real_fd = -1;  // the real folder, wherever it stands
    std::mutex mutex;
    std::condition_variable wake;
    bool run = false;    // the swapper is to swap
    bool quit = false;   // the swapper is to end
    bool parked = true;  // the swapper waits and is not inside an exchange
    std::atomic<bool> swapping{false};
    std::atomic<uint64_t> swaps{0};
    std::atomic<uint64_t> swaps_until{UINT64_MAX};  // the swapper parks itself here
    std::thread swapper;
    std::map<std::string, std::string> outside_before;

    SwapRace() {
        root.make_folder("race/sub");
        root.make_folder("control");
        root.write("race/x.md", "inside\n");
        root.link(outside.path, "race-swap");
        // What a write, a create or a rename through the link would change,
        // and what a read or listing through it would find.
        outside.make_folder("sub");
        outside.write("x.md", "outside\n");
        outside.write("bait.md", "outside only\n");
        outside.write("r.md", "outside r\n");
        outside.write("d.md", "outside d\n");
        outside_before = tree_of(outside.path);
        root_fd = ::open(root.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        real_fd = ::open(root.at("race").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        swapper = std::thread([this] {
            for (;;) {
                {
                    std::unique_lock lock(mutex);
                    parked = true;
                    wake.notify_all();
                    wake.wait(lock,
                              [&] { return quit || (run && swaps.load() < swaps_until.load()); });
                    if (quit) return;
                    parked = false;
                }
                while (swapping.load() && swaps.load() < swaps_until.load()) {
                    ::renameat2(root_fd, "race", root_fd, "race-swap", RENAME_EXCHANGE);
                    swaps.fetch_add(1);
                }
            }
        });
    }
    ~SwapRace() {
        {
            std::lock_guard lock(mutex);
            quit = true;
            wake.notify_all();
        }
        swapper.join();
        ::close(real_fd);
        ::close(root_fd);
    }

    // At most `most` exchanges from here (unbounded by default).
    void start(uint64_t most = UINT64_MAX) {
        std::lock_guard lock(mutex);
        swaps_until = most == UINT64_MAX ? UINT64_MAX : swaps.load() + most;
        run = true;
        swapping = true;
        wake.notify_all();
    }
    // Stops the swapping with race/ the real folder again.
    void stop() {
        std::unique_lock lock(mutex);
        run = false;
        swapping = false;
        wake.wait(lock, [&] { return parked; });
        struct stat st;
        if (::fstatat(root_fd, "race", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            ::renameat2(root_fd, "race", root_fd, "race-swap", RENAME_EXCHANGE);
    }
    // Waits for n more exchanges, or fewer where the bound of start() ends them.
    void wait_for_swaps(uint64_t n) {
        const uint64_t until = std::min(swaps.load() + n, swaps_until.load());
        while (swaps.load() < until) std::this_thread::yield();
    }

    // Whether anything outside changed since the start; puts it back if so.
    bool outside_changed() {
        if (tree_of(outside.path) == outside_before) return false;
        for (const auto& e : fs::directory_iterator(outside.path)) fs::remove_all(e.path());
        for (const auto& [rel, text] : outside_before) {
            if (rel.back() == '/') {
                fs::create_directories(outside.path + rel);
            } else {
                outside.write(rel.substr(1), text);
            }
        }
        return true;
    }

    // Makes a file in the real folder, wherever it stands.
    void put_inside(const char* name, const std::string& text) const {
        int fd = ::openat(real_fd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        [[maybe_unused]] ssize_t w = ::write(fd, text.data(), text.size());
        ::close(fd);
    }
    void remove_inside(const char* name, bool folder = false) const {
        ::unlinkat(real_fd, name, folder ? AT_REMOVEDIR : 0);
    }
    bool inside_has(const char* name) const {
        struct stat st;
        return ::fstatat(real_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
};

// What the iterations of one operation came to.
struct Tally {
    int rounds = kIterations;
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
// was not where the folder stood at that moment.
bool clean_failure(const std::string& text) {
    return text == "Path leaves the workspace" || text == "Symlink leaves the workspace" ||
           text.rfind("No such file or directory", 0) == 0 ||
           text.rfind("Not a directory", 0) == 0 ||
           text.rfind("Too many levels of symbolic links", 0) == 0;
}

struct Operation {
    const char* name;
    // One iteration; true when it reached outside the root.
    std::function<bool(SwapRace&, const FolderStorage&, Tally&)> run;
};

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
         r.remove_inside("c.md");
         return status_escapes(s.create("race/c.md", NewItem::File), r, t);
     }},
    {"create folder",
     [](SwapRace& r, const FolderStorage& s, Tally& t) {
         r.remove_inside("cf", true);
         return status_escapes(s.create("race/cf", NewItem::Folder), r, t);
     }},
    {"rename",
     [](SwapRace& r, const FolderStorage& s, Tally& t) {
         r.remove_inside("r2.md");
         r.put_inside("r.md", "inside r\n");
         return status_escapes(s.rename("race/r.md", "race/r2.md"), r, t);
     }},
    {"delete",
     [](SwapRace& r, const FolderStorage& s, Tally& t) {
         if (!r.inside_has("d.md")) r.put_inside("d.md", "inside d\n");
         return status_escapes(s.delete_path("race/d.md"), r, t);
     }},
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

// Runs with the kernel's resolver, or with the component walk that kernels
// without openat2 get.
struct Resolver {
    explicit Resolver(bool walk) { force_beneath_walk(walk); }
    ~Resolver() { force_beneath_walk(false); }
};

void run_operations() {
    (void)test_home();  // the trash of delete
    for (const Operation& op : kOperations) {
        SwapRace race;
        FolderStorage storage(race.root.path);
        Tally tally;
        race.start();
        for (int i = 0; i < kIterations; ++i)
            if (op.run(race, storage, tally)) ++tally.escaped;
        race.stop();
        std::printf("%-18s %s\n", op.name, tally.describe().c_str());
        EXPECT_EQ(tally.escaped, 0) << op.name << ": " << tally.describe();
        for (const auto& [text, n] : tally.failures)
            EXPECT_TRUE(clean_failure(text)) << op.name << ": " << text;
        EXPECT_FALSE(race.outside_changed()) << op.name;
    }
}

// Watches are added as folders appear, by the watcher's own thread, while
// the folder keeps being swapped; a probe written outside afterwards must
// not be reported, one written inside must.
void run_watch() {
    SwapRace race;
    FolderStorage storage(race.root.path);
    Tally tally;
    tally.rounds = kWatchIterations;
    int started = 0;
    for (int i = 0; i < kWatchIterations; ++i) {
        WatchReports reports;  // every path one watch reported
        // Bounded: four events an exchange, and a test thread kept off the
        // processor on a busy machine let an unbounded swapper fill the
        // kernel's queue of 16384 events before the stop, so the control
        // probe's event was dropped with the overflow.
        race.start(kWatchSwaps);
        auto handle = storage.watch(reports.callback());
        race.wait_for_swaps(20);
        race.stop();
        if (!handle) {
            tally.fail(handle.error());
            continue;
        }
        ++started;
        const std::string probe = "probe" + std::to_string(i) + ".md";
        race.outside.write("sub/outside-" + probe, "x");
        race.outside.write("outside-" + probe, "x");
        race.root.write("control/" + probe, "x");
        EXPECT_TRUE(reports.wait_for("control/" + probe)) << i;
        if (reports.any_ends_with("outside-" + probe)) ++tally.escaped;
        std::filesystem::remove(race.outside.at("sub/outside-" + probe));
        std::filesystem::remove(race.outside.at("outside-" + probe));
    }
    std::printf("%-18s %s\n", "watch", tally.describe().c_str());
    EXPECT_EQ(tally.escaped, 0) << tally.describe();
    EXPECT_EQ(started, kWatchIterations) << tally.describe();
}

TEST(SwapRace, NoOperationReachesOutsideTheRoot_LinuxOnly) {
    Resolver kernel(false);
    run_operations();
}

TEST(SwapRace, NoOperationReachesOutsideTheRootOnTheComponentWalk_LinuxOnly) {
    Resolver walk(true);
    run_operations();
}

TEST(SwapRace, NoWatchIsAddedOutsideTheRoot_LinuxOnly) {
    Resolver kernel(false);
    run_watch();
}

TEST(SwapRace, NoWatchIsAddedOutsideTheRootOnTheComponentWalk_LinuxOnly) {
    Resolver walk(true);
    run_watch();
}

}  // namespace
}  // namespace tsry
#endif
