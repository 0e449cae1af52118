// Starting and timing an outside tool (grep, rg, xclip) beside our own code.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace tsry {

// Starts a tool with its output thrown away; its pid, or -1 when it could
// not start. posix_spawn, not fork: a fork of a benchmark holding hundreds
// of megabytes would copy their page tables and make the next writes
// fault, which is the benchmark's cost, not the program's.
inline pid_t spawn_quiet(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs a tool with its output thrown away; seconds, or -1 when it failed.
inline double time_tool(std::vector<std::string> args) {
    auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn_quiet(std::move(args));
    if (pid == -1) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Both exit 1 when nothing matched; only 2 means trouble.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? seconds : -1;
}

}  // namespace tsry
