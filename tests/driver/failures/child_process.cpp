/*
 * Starts a program with posix_spawn, feeds and reads it through pipes, and turns its wait status
 * into a result. Output gathers in read_, which grows only while readUntil or wait polls the pipe.
 * A descriptor of -1 means closed, and reaped_ records that the pid has been waited for and must
 * not be signalled again. A child that reads its input to the end needs closeInput before wait, or
 * it runs into the deadline.
 */
#include "tests/driver/failures/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace rijndael::test {

namespace {

using Clock = std::chrono::steady_clock;

// The reset to -1 makes a second call harmless: a number the system has since given to another
// file is not closed.
void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Sets up `stream` as descriptor `target` of the child; `parentEnd` gets the
// test's end of a pipe. False when a pipe or file could not be opened.
bool arrange(posix_spawn_file_actions_t& actions, ChildStream stream, int target, int& parentEnd,
             std::vector<int>& toClose) {
    switch (stream) {
        case ChildStream::Null:
        case ChildStream::Full: {
            const char* path = stream == ChildStream::Null ? "/dev/null" : "/dev/full";
            // Only recorded here; the path is opened during posix_spawn, so a failure to open it
            // shows there and not in this function's result.
            posix_spawn_file_actions_addopen(&actions, target, path, target == 0 ? O_RDONLY : O_WRONLY, 0);
            return true;
        }
        case ChildStream::Closed:
            posix_spawn_file_actions_addclose(&actions, target);
            return true;
        case ChildStream::Pipe:
        case ChildStream::DeadPipe: {
            int ends[2];
            // Close-on-exec, so the child holds only the end it is given.
            if (pipe2(ends, O_CLOEXEC) != 0) return false;
            const bool reads = target == 0;
            posix_spawn_file_actions_adddup2(&actions, reads ? ends[0] : ends[1], target);
            toClose.push_back(reads ? ends[0] : ends[1]);
            if (stream == ChildStream::DeadPipe) {
                // parentEnd keeps its -1, so the test later treats this stream as closed.
                close(ends[0]);
            } else {
                parentEnd = reads ? ends[1] : ends[0];
            }
            return true;
        }
    }
    return false;
}

}  // namespace

std::string ChildEnd::describe() const {
    // Tested first, because the SIGKILL sent at the deadline also sets signal.
    if (timedOut) return "timed out";
    if (exited) return "exit " + std::to_string(exitCode);
    if (signal != 0) return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "not ended";
}

Child::Child(const ChildSetup& setup) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::vector<int> toClose;
    int unusedEnd = -1;
    const bool arranged = arrange(actions, setup.input, 0, inputFd_, toClose) &&
                          arrange(actions, setup.output, 1, outputFd_, toClose) &&
                          arrange(actions, setup.error, 2, unusedEnd, toClose);
    // Nothing reads standard error, so a Pipe there acts like a DeadPipe.
    closeIfOpen(unusedEnd);
    posix_spawn_file_actions_addchdir_np(&actions, setup.directory.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    // A signal in this set is reset to its default at the spawn, which would undo the inherited
    // SIG_IGN.
    if (setup.ignorePipeSignal) sigdelset(&all, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> strings{setup.program};
    strings.insert(strings.end(), setup.args.begin(), setup.args.end());
    std::vector<char*> argv;
    // The pointers are taken once strings is complete; a later insertion could move the texts and
    // leave them dangling.
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    // An ignored SIGPIPE reaches the child only if the test ignores it when
    // spawning; its old disposition comes back at once.
    struct sigaction previous {};
    if (setup.ignorePipeSignal) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &previous);
    }
    pid_t pid = -1;
    if (arranged && posix_spawn(&pid, setup.program.c_str(), &actions, &attributes, argv.data(), environ) == 0) {
        pid_ = pid;
    }
    if (setup.ignorePipeSignal) sigaction(SIGPIPE, &previous, nullptr);

    // While the test held a writing end itself, reading the child's output would never meet its
    // end.
    for (int& fd : toClose) closeIfOpen(fd);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ <= 0) {
        closeIfOpen(inputFd_);
        closeIfOpen(outputFd_);
    }
}

Child::~Child() {
    if (started() && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    closeIfOpen(inputFd_);
    closeIfOpen(outputFd_);
}

bool Child::readAvailable(int timeoutMs) {
    if (outputFd_ < 0) {
        // Sleeping in place of poll keeps the loop in wait from spinning once the output is
        // closed.
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return false;
    }
    pollfd p{outputFd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(outputFd_, buffer, sizeof buffer);
    if (n > 0) {
        read_.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        closeIfOpen(outputFd_);  // the end of the output
    }
    return true;
}

bool Child::readUntil(std::string_view text, Seconds deadline) {
    const auto end = Clock::now() + deadline;
    while (read_.find(text) == std::string::npos) {
        // Checked after the search, so a text in the last bytes before the end still counts.
        if (outputFd_ < 0 || Clock::now() >= end) return false;
        readAvailable(50);
    }
    return true;
}

void Child::writeInput(std::string_view bytes) {
    while (inputFd_ >= 0 && !bytes.empty()) {
        const ssize_t n = write(inputFd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // Any other error drops the remaining bytes without a report.
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Child::closeInput() { closeIfOpen(inputFd_); }

void Child::closeOutput() { closeIfOpen(outputFd_); }

bool Child::running() {
    if (!started() || reaped_) return false;
    siginfo_t info{};
    // WNOWAIT: the child stays to be reaped by wait().
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    // With WNOHANG, waitid also succeeds when nothing has ended, and then si_pid stays 0.
    return info.si_pid == 0;
}

ChildEnd Child::wait(Seconds deadline) {
    ChildEnd end;
    if (!started()) return end;
    const auto last = Clock::now() + deadline;
    while (!reaped_) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            reaped_ = true;
            break;
        }
        if (Clock::now() >= last) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            reaped_ = true;
            end.timedOut = true;
            break;
        }
        // Emptying the pipe here keeps a child with much output from blocking on a full pipe and
        // never ending.
        readAvailable(20);
    }
    // What the child wrote last; a descendant that still holds the pipe
    // cannot keep the test waiting.
    while (readAvailable(100)) {
    }
    // Exit code 1 gives exited, 1 and signal 0; death by SIGKILL gives not exited, -1 and signal
    // 9. As status_ is kept, a second wait decodes the same end, but without timedOut.
    end.exited = WIFEXITED(status_);
    end.exitCode = end.exited ? WEXITSTATUS(status_) : -1;
    end.signal = WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
    return end;
}

}  // namespace rijndael::test
