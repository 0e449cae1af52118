// The relative paths a storage watch reported, collected from the watcher's
// thread for a test to wait on.
#pragma once

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/storage_backend.h"

namespace tsry {

struct WatchReports {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> paths;
    size_t missed = 0;  // reports that changes were missed

    WatchCallback callback() {
        return [this](const WatchChange& c) {
            std::lock_guard lock(mutex);
            if (c.kind == WatchChange::Kind::Missed)
                ++missed;
            else
                paths.push_back(c.path);
            changed.notify_all();
        };
    }

    // Waits until a report of missed changes came.
    bool wait_for_missed() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return missed > 0; });
    }

    // Waits (generously, for loaded machines) until path has been reported n times.
    bool wait_for(const std::string& path, size_t n = 1) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return static_cast<size_t>(std::count(paths.begin(), paths.end(), path)) >= n;
        });
    }

    bool any_ends_with(std::string_view tail) {
        std::lock_guard lock(mutex);
        for (const std::string& p : paths)
            if (p.size() >= tail.size() &&
                p.compare(p.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    }
};

#if !defined(_WIN32)
// Makes more changes in folder than the system's watch queue holds
// (fs.inotify.max_queued_events): one-byte writes taking turns between two
// files of its own, so that no two queued events are alike and merged. A
// watch whose thread reads nothing meanwhile loses the later changes.
// Returns false when the files cannot be written.
inline bool overflow_watch_queue(const std::string& folder) {
    long limit = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    const std::string a = folder + "/.flood-a", b = folder + "/.flood-b";
    const int fa = ::open(a.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const int fb = ::open(b.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    bool ok = fa >= 0 && fb >= 0;
    for (long i = 0; ok && i < limit + 64; ++i) ok = ::pwrite(i % 2 ? fb : fa, "x", 1, 0) == 1;
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
    return ok;
}
#endif

}  // namespace tsry
