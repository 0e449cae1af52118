// Running the built program from tests: an argument vector, never a shell.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tsry::testing {

struct Child {
    pid_t pid = -1;
    int out_fd = -1;  // the child's standard output
    int err_fd = -1;  // the child's standard error
};

// Starts argv[0] with the given environment changes (NAME=value, or NAME
// alone to remove it).
inline Child spawn(const std::vector<std::string>& argv,
                   const std::vector<std::string>& env_changes = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const std::string& change : env_changes) {
        std::string name = change.substr(0, change.find('='));
        std::erase_if(env, [&](const std::string& kv) { return kv.rfind(name + "=", 0) == 0; });
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    std::vector<char*> cargv, cenv;
    for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (const auto& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    Child c;
    if (posix_spawn(&c.pid, cargv[0], &fa, nullptr, cargv.data(), cenv.data()) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    close(err[1]);
    c.out_fd = out[0];
    c.err_fd = err[0];
    return c;
}

inline std::string read_all(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    close(fd);
    return s;
}

// Waits for the child to end; -1 on time-out (the child is then killed).
inline int wait_exit(pid_t pid, std::chrono::milliseconds limit, int* signal_out = nullptr) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFSIGNALED(status)) {
                if (signal_out) *signal_out = WTERMSIG(status);
                return 128 + WTERMSIG(status);
            }
            return WEXITSTATUS(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Runs a command to its end and returns its standard output.
inline std::string run_output(const std::vector<std::string>& argv, int* code = nullptr) {
    Child c = spawn(argv);
    std::string out = read_all(c.out_fd);
    read_all(c.err_fd);
    int rc = wait_exit(c.pid, std::chrono::seconds(20));
    if (code) *code = rc;
    return out;
}

inline std::string program_path() {
    return std::string(TSRY_BINARY_DIR) + "/tessary";
}

}  // namespace tsry::testing
