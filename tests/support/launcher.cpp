// Between fork and exec the child calls async-signal-safe functions only (the
// test process may have threads): everything it needs, argv and the
// environment included, is built before the fork. A set-up step that fails is
// reported through a close-on-exec pipe as two ints, the step and errno, so the
// parent can word the message; a successful exec closes that pipe empty.
#include "tests/support/launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

extern char** environ;

namespace rijndael::test {

namespace {

using Clock = std::chrono::steady_clock;

enum Step : int { OpenInput, Redirect, ChangeDirectory, Limit, Execute };

struct Failure {
    int step;
    int error;
};

[[noreturn]] void failInChild(int statusFd, int step) {
    const Failure failure{step, errno};
    [[maybe_unused]] const ssize_t ignored = write(statusFd, &failure, sizeof failure);
    _exit(127);
}

std::vector<std::string> environmentFor(const Launch& launch) {
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry = *e;
        bool dropped = false;
        for (const std::string& name : launch.unsetEnvironment) dropped = dropped || nameOf(entry) == name;
        for (const std::string& set : launch.setEnvironment) dropped = dropped || nameOf(entry) == nameOf(set);
        if (!dropped) result.emplace_back(entry);
    }
    for (const std::string& set : launch.setEnvironment) result.push_back(set);
    return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

struct Pipe {
    int read = -1;
    int write = -1;
    bool open() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    ~Pipe() {
        closeIfOpen(read);
        closeIfOpen(write);
    }
};

// The child's side: from fork to exec.
[[noreturn]] void becomeChild(const Launch& launch, char* const* argv, char* const* envp, Pipe& in,
                              Pipe& out, Pipe& err, int statusFd) {
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s) {
        if (s != SIGKILL && s != SIGSTOP) signal(s, SIG_DFL);
    }
    for (const int s : launch.ignoredSignals) signal(s, SIG_IGN);

    switch (launch.input) {
        case StandardInput::Null:
        case StandardInput::File: {
            const char* path = launch.input == StandardInput::Null ? "/dev/null" : launch.inputFile.c_str();
            const int fd = open(path, O_RDONLY);
            if (fd < 0) failInChild(statusFd, OpenInput);
            if (dup2(fd, STDIN_FILENO) < 0) failInChild(statusFd, Redirect);
            close(fd);
            break;
        }
        case StandardInput::Pipe:
        case StandardInput::OpenPipe:
            if (dup2(in.read, STDIN_FILENO) < 0) failInChild(statusFd, Redirect);
            break;
        case StandardInput::Closed:
            close(STDIN_FILENO);
            break;
    }
    if (dup2(out.write, STDOUT_FILENO) < 0 || dup2(err.write, STDERR_FILENO) < 0) {
        failInChild(statusFd, Redirect);
    }
    if (!launch.workingDirectory.empty() && chdir(launch.workingDirectory.c_str()) != 0) {
        failInChild(statusFd, ChangeDirectory);
    }
    for (const ResourceLimit& limit : launch.limits) {
        const rlimit value{limit.value, limit.value};
        if (setrlimit(limit.resource, &value) != 0) failInChild(statusFd, Limit);
    }
    execve(launch.program.c_str(), argv, envp);
    failInChild(statusFd, Execute);
}

std::string startErrorText(const Launch& launch, const Failure& failure) {
    std::string what;
    switch (failure.step) {
        case OpenInput: what = "open " + (launch.input == StandardInput::Null ? "/dev/null" : launch.inputFile); break;
        case Redirect: what = "dup2"; break;
        case ChangeDirectory: what = "chdir " + launch.workingDirectory; break;
        case Limit: what = "setrlimit"; break;
        default: what = "execve " + launch.program; break;
    }
    return what + ": " + std::strerror(failure.error);
}

// Appends what is there to read; false at the end of the pipe.
bool drain(int fd, std::string& to) {
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        to.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

// SIGPIPE blocked in this thread while it writes to a child that may have
// ended; a signal raised meanwhile is taken off before the mask returns.
class SigpipeBlocked {
public:
    SigpipeBlocked() {
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeOnly, &saved_);
    }
    ~SigpipeBlocked() {
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        const timespec now{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &now) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    SigpipeBlocked(const SigpipeBlocked&) = delete;
    SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

private:
    sigset_t saved_;
};

}  // namespace

std::string Outcome::describe() const {
    std::string text;
    if (!started) {
        text = "not started: " + startError;
    } else if (timedOut) {
        text = "timed out";
    } else if (exited) {
        text = "exit " + std::to_string(exitCode);
    } else {
        text = "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    if (!err.empty()) text += "; standard error:\n" + err;
    return text;
}

Outcome run(const Launch& launch) {
    Outcome outcome;
    std::vector<std::string> argvStrings{launch.program};
    argvStrings.insert(argvStrings.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv = pointersTo(argvStrings);
    std::vector<std::string> environment = environmentFor(launch);
    std::vector<char*> envp = pointersTo(environment);

    const bool piped = launch.input == StandardInput::Pipe || launch.input == StandardInput::OpenPipe;
    Pipe in, out, err, status;
    if ((piped && !in.open()) || !out.open() || !err.open() || !status.open()) {
        outcome.startError = std::string("pipe: ") + std::strerror(errno);
        return outcome;
    }
    SigpipeBlocked sigpipeBlocked;
    const Clock::time_point deadline = Clock::now() + launch.timeout;
    const pid_t child = fork();
    if (child < 0) {
        outcome.startError = std::string("fork: ") + std::strerror(errno);
        return outcome;
    }
    if (child == 0) becomeChild(launch, argv.data(), envp.data(), in, out, err, status.write);
    // Also here, so that a kill of the group cannot come before the child's own call.
    setpgid(child, child);

    closeIfOpen(in.read);
    closeIfOpen(out.write);
    closeIfOpen(err.write);
    closeIfOpen(status.write);
    Failure failure{};
    ssize_t got;
    while ((got = read(status.read, &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    outcome.started = got == 0;
    if (!outcome.started) outcome.startError = startErrorText(launch, failure);

    std::size_t written = 0;
    if (piped) {
        fcntl(in.write, F_SETFL, O_NONBLOCK);
        if (launch.inputText.empty() && launch.input == StandardInput::Pipe) closeIfOpen(in.write);
    }
    bool outOpen = true;
    bool errOpen = true;
    bool killed = false;
    bool reaped = false;
    int waitStatus = 0;
    for (;;) {
        const bool writing = in.write >= 0 && written < launch.inputText.size();
        if (!outOpen && !errOpen) {
            // Both outputs are closed: only the end of the child is left to wait for.
            reaped = waitpid(child, &waitStatus, WNOHANG) == child;
            if (reaped) break;
            if (Clock::now() >= deadline && !killed) {
                kill(-child, SIGKILL);
                kill(child, SIGKILL);
                killed = true;
            }
            usleep(1000);
            continue;
        }
        pollfd fds[3];
        nfds_t count = 0;
        if (outOpen) fds[count++] = {out.read, POLLIN, 0};
        if (errOpen) fds[count++] = {err.read, POLLIN, 0};
        if (writing) fds[count++] = {in.write, POLLOUT, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int waitMs = killed ? 1000 : static_cast<int>(left.count() > 0 ? left.count() : 0);
        const int ready = poll(fds, count, waitMs);
        if (ready < 0 && errno != EINTR) break;
        if (ready == 0) {
            if (killed) break;  // something outside the group holds the pipes open
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            killed = true;
            continue;
        }
        for (nfds_t k = 0; k < count && ready > 0; ++k) {
            if (fds[k].revents == 0) continue;
            if (fds[k].fd == out.read) {
                outOpen = drain(out.read, outcome.out);
            } else if (fds[k].fd == err.read) {
                errOpen = drain(err.read, outcome.err);
            } else {
                const ssize_t n = write(in.write, launch.inputText.data() + written,
                                        launch.inputText.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                if (n < 0 && errno != EAGAIN && errno != EINTR) written = launch.inputText.size();
                if (written == launch.inputText.size() && launch.input == StandardInput::Pipe) {
                    closeIfOpen(in.write);
                }
            }
        }
    }
    while (!reaped) {
        reaped = waitpid(child, &waitStatus, 0) == child;
        if (!reaped && errno != EINTR) break;
    }
    closeIfOpen(in.write);
    outcome.timedOut = killed;
    outcome.exited = WIFEXITED(waitStatus);
    if (outcome.exited) outcome.exitCode = WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) outcome.signal = WTERMSIG(waitStatus);
    return outcome;
}

}  // namespace rijndael::test
