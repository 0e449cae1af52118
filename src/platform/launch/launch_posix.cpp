#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "base/check.h"
#include "platform/launch/launch.h"

extern char** environ;

namespace tsry {

bool launch_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // The opener may run for a while (a browser it starts can outlive it);
    // only this thread waits for it.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        invariant_failed("cannot start a thread");
    }
    return true;
}

bool open_url_with_desktop(const std::string& url) {
    return launch_detached({"xdg-open", url});
}

}  // namespace tsry
