/*
 * Starts a program through posix_spawnp with its standard output and standard error sent to two
 * pipes and its standard input read from /dev/null, collects both streams, then reaps the child
 * into a ProgramOutput. run_program makes the pipes, spawns, closes its own write ends, drains
 * both read ends with read_both, and only then waits. Draining before waiting matters: a child
 * that fills a pipe would block forever while this process sat in waitpid.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dialogs/run_program.h"

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace tsry {

namespace {

std::string errno_text(int err) {
    char buf[256];
    return strerror_r(err, buf, sizeof buf);
}

// Both ends close on exec, so no other child started meanwhile (another
// dialog, a link opener) keeps a pipe open and delays our end of file.
bool make_pipe(int fds[2]) {
    return ::pipe2(fds, O_CLOEXEC) == 0;
}

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads both pipes until each reports its end; reading one at a time could
// stall a child that fills the other.
void read_both(int out_fd, int err_fd, std::string& out, std::string& err) {
    struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    // Counts the streams not yet at end; the loop ends once both have hit end of file or a read
    // error.
    int open = 2;
    char buf[4096];
    while (open > 0) {
        // A timeout of -1 waits with no limit, so a child that stays alive without writing keeps
        // this call blocked.
        int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up also sets revents, so the read that follows returns 0 and retires that
            // stream.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[i]->append(buf, static_cast<size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                fds[i].fd = -1;  // poll skips negative descriptors
                --open;
            }
        }
    }
}

}  // namespace

Result<ProgramOutput, std::string> run_program(const std::vector<std::string>& argv) {
    if (argv.empty()) return Err{std::string("no program given")};
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    if (!make_pipe(out_pipe)) return Err{"cannot make a pipe: " + errno_text(errno)};
    if (!make_pipe(err_pipe)) {
        // Saved first, because the closes below may overwrite errno.
        int e = errno;
        close_fd(out_pipe[0]);
        close_fd(out_pipe[1]);
        return Err{"cannot make a pipe: " + errno_text(e)};
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // posix_spawnp takes char* const[], but the strings stay owned by argv throughout the call;
    // the trailing nullptr ends the vector.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // These must close in this process, or read_both would never see end of file while our own
    // write ends stayed open.
    close_fd(out_pipe[1]);
    close_fd(err_pipe[1]);
    if (spawned != 0) {
        close_fd(out_pipe[0]);
        close_fd(err_pipe[0]);
        // posix_spawnp returns the error number itself rather than setting errno; ENOENT means no
        // such program was found on PATH.
        if (spawned == ENOENT) return Err{argv[0] + " is not installed"};
        return Err{"cannot start " + argv[0] + ": " + errno_text(spawned)};
    }

    ProgramOutput result;
    read_both(out_pipe[0], err_pipe[0], result.out, result.err);
    close_fd(out_pipe[0]);
    close_fd(err_pipe[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return Err{"cannot wait for " + argv[0] + ": " + errno_text(errno)};
    }
    // A status that is neither an exit nor a signal leaves exit_status at 0; a child killed by
    // signal 9 gives 128 + 9 = 137.
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exit_status = 128 + WTERMSIG(status);
    }
    return result;
}

}  // namespace tsry
