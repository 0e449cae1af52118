// Running programs from tests: an argument vector, never a shell. No process
// a test starts outlives it: each child is killed when the thread that
// started it ends (however the test ends: a failed assertion, a crash, the
// time limit of ctest), and leads a process group of its own, so that
// ending it ends what it started as well (the editor's zenity, say).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The environment of the test process with these changes (NAME=value, or
// NAME alone to remove it).
inline std::vector<std::string> environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(env, [&](const std::string& kv) { return kv.rfind(name + "=", 0) == 0; });
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    return env;
}

// What a child gets besides its arguments and environment.
struct ChildSetup {
    int in = -1;   // its standard input (-1: /dev/null)
    int out = -1;  // its standard output (-1: /dev/null)
    int err = -1;  // its standard error (-1: /dev/null)
    int fd3 = -1;  // passed on as its descriptor 3 (-1: none)
};

// Forks and runs argv[0], found on PATH, with exactly this environment; the
// child's pid, -1 when it could not be forked (a child that cannot run its
// program ends with 127).
inline pid_t start_child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const ChildSetup& setup) {
    std::vector<char*> cargv, cenv;
    for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (const auto& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls from here on.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    const int null_in = ::open("/dev/null", O_RDONLY);
    const int null_out = ::open("/dev/null", O_WRONLY);
    if (null_in < 0 || null_out < 0) ::_exit(127);
    if (setup.fd3 == 3)
        ::fcntl(3, F_SETFD, 0);
    else if (setup.fd3 >= 0)
        ::dup2(setup.fd3, 3);
    ::dup2(setup.in >= 0 ? setup.in : null_in, 0);
    ::dup2(setup.out >= 0 ? setup.out : null_out, 1);
    ::dup2(setup.err >= 0 ? setup.err : null_out, 2);
    ::execvpe(cargv[0], cargv.data(), cenv.data());
    ::_exit(127);
}

// Starts argv[0] with the given environment changes, its output and error
// on pipes the test reads.
inline Child spawn(const std::vector<std::string>& argv,
                   const std::vector<std::string>& env_changes = {}) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {};
    }
    Child c;
    c.pid = start_child(argv, environment(env_changes), ChildSetup{-1, out[1], err[1], -1});
    ::close(out[1]);
    ::close(err[1]);
    c.out_fd = out[0];
    c.err_fd = err[0];
    return c;
}

inline std::string read_all(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return s;
}

// Kills the child and its process group (what it started with it), and
// reaps the child.
inline void kill_group(pid_t pid) {
    if (pid <= 0) return;
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Waits for the child to end; -1 on time-out (the child and its process
// group are then killed). A child that ends by itself may leave processes
// behind on purpose (xclip serving a selection): they are left alone.
inline int wait_exit(pid_t pid, std::chrono::milliseconds limit, int* signal_out = nullptr) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFSIGNALED(status)) {
                if (signal_out) *signal_out = WTERMSIG(status);
                return 128 + WTERMSIG(status);
            }
            return WEXITSTATUS(status);
        }
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill_group(pid);
    return -1;
}

// Runs a command to its end and returns its standard output; after the
// limit (20 s unless given) it is killed (the code is then -1), so a tool
// that hangs cannot hang the test.
inline std::string run_output(const std::vector<std::string>& argv, int* code = nullptr,
                              std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    Child c = spawn(argv);
    std::string out, err;
    pollfd fds[2] = {{c.out_fd, POLLIN, 0}, {c.err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (c.pid > 0 && open > 0 && std::chrono::steady_clock::now() < until) {
        if (::poll(fds, 2, 50) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, size_t(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;  // poll skips negative descriptors
                --open;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    const int rc = c.pid > 0 ? wait_exit(c.pid, std::max(left, std::chrono::milliseconds(0))) : -1;
    if (code) *code = rc;
    return out;
}

inline std::string program_path() {
    return std::string(TSRY_BINARY_DIR) + "/tessary";
}

}  // namespace tsry::testing
