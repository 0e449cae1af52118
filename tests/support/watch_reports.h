// The relative paths a storage watch reported, collected from the watcher's
// thread for a test to wait on.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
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

    WatchCallback callback() {
        return [this](const std::string& p) {
            std::lock_guard lock(mutex);
            paths.push_back(p);
            changed.notify_all();
        };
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

}  // namespace tsry
