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

extern char** environ;

namespace rijndael::test {

namespace {

using Clock = std::chrono::steady_clock;

enum Step : int { OpenInput, OpenOutput, Redirect, ChangeDirectory, Limit, Execute };

// Far smaller than PIPE_BUF, so the pipe takes it in one piece and the parent's single read gets
// both ints together.
struct Failure {
    int step;
    int error;
};

// Reads errno before the write can change it. _exit leaves out the exit handlers and stdio buffers
// copied from the test process, which exit would run and flush a second time.
[[noreturn]] void failInChild(int statusFd, int step) {
    const Failure failure{step, errno};
    [[maybe_unused]] const ssize_t ignored = write(statusFd, &failure, sizeof failure);
    _exit(127);
}

// Copies the inherited entries whose names are neither unset nor set, then appends the set ones.
// With HOME=/a inherited and HOME=/b set, only HOME=/b remains, so a lookup cannot find the old
// value first. A name in both lists ends up set, because the appended entries are not filtered.
std::vector<std::string> environmentFor(const Launch& launch) {
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry = *e;
        bool dropped = false;
        for (const std::string& name : launch.unsetEnvironment) dropped = dropped || nameOf(entry) == name;
        for (const std::string& set : launch.setEnvironment)
            dropped = dropped || nameOf(entry) == nameOf(set);
        if (!dropped) result.emplace_back(entry);
    }
    for (const std::string& set : launch.setEnvironment) result.push_back(set);
    return result;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them and stay
// unchanged until exec. The null at the end is what execve needs to find the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    // With -1 stored, a repeated call does nothing, so a number the system has since given to
    // another file is not closed by mistake.
    fd = -1;
}

// Both ends close-on-exec: the child keeps only what it is given by dup2.
bool openPipe(int& readEnd, int& writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

// The child's descriptors besides the status pipe: -1 where it opens or
// closes the stream itself.
struct ChildEnds {
    int input = -1;
    int output = -1;
    int error = -1;
    int status = -1;
};

void arrangeOutput(StandardOutput kind, int fd, int pipeEnd, int statusFd) {
    switch (kind) {
        case StandardOutput::Pipe:
        // A dead pipe needs nothing special here: the parent closed its reading end before the
        // fork.
        case StandardOutput::DeadPipe:
            // The copy made by dup2 is not close-on-exec, so it survives exec while the original
            // pipe end goes.
            if (dup2(pipeEnd, fd) < 0) failInChild(statusFd, Redirect);
            break;
        case StandardOutput::Null:
        case StandardOutput::Full: {
            const int opened = open(kind == StandardOutput::Null ? "/dev/null" : "/dev/full", O_WRONLY);
            if (opened < 0) failInChild(statusFd, OpenOutput);
            if (dup2(opened, fd) < 0) failInChild(statusFd, Redirect);
            close(opened);
            break;
        }
        case StandardOutput::Closed: close(fd); break;
    }
}

// The child's side: from fork to exec.
[[noreturn]] void becomeChild(const Launch& launch, char* const* argv, char* const* envp,
                              const ChildEnds& ends) {
    // The child leads a group numbered like its own pid, which lets killGroup reach its
    // descendants as well.
    setpgid(0, 0);
    // A blocked mask and ignored signals both pass through exec, so whatever the test process
    // inherited is undone here.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s) {
        if (s != SIGKILL && s != SIGSTOP) signal(s, SIG_DFL);
    }
    // Has to follow the loop above, which would otherwise put these signals back to their default.
    for (const int s : launch.ignoredSignals) signal(s, SIG_IGN);

    switch (launch.input) {
        case StandardInput::Null:
        case StandardInput::File: {
            const char* path = launch.input == StandardInput::Null ? "/dev/null" : launch.inputFile.c_str();
            const int fd = open(path, O_RDONLY);
            if (fd < 0) failInChild(ends.status, OpenInput);
            if (dup2(fd, STDIN_FILENO) < 0) failInChild(ends.status, Redirect);
            close(fd);
            break;
        }
        case StandardInput::Pipe:
        case StandardInput::OpenPipe:
            if (dup2(ends.input, STDIN_FILENO) < 0) failInChild(ends.status, Redirect);
            break;
        case StandardInput::Closed: close(STDIN_FILENO); break;
    }
    arrangeOutput(launch.output, STDOUT_FILENO, ends.output, ends.status);
    arrangeOutput(launch.error, STDERR_FILENO, ends.error, ends.status);
    // By now a relative inputFile has been opened from the test's own directory, whereas a
    // relative program path is looked up by execve afterwards, from the new directory.
    if (!launch.workingDirectory.empty() && chdir(launch.workingDirectory.c_str()) != 0) {
        failInChild(ends.status, ChangeDirectory);
    }
    // Limits come after the opens and dup2 calls, so that a low RLIMIT_NOFILE, for example,
    // strikes the program and not this set-up.
    for (const ResourceLimit& limit : launch.limits) {
        const rlimit value{limit.value, limit.value};
        if (setrlimit(limit.resource, &value) != 0) failInChild(ends.status, Limit);
    }
    execve(launch.program.c_str(), argv, envp);
    // Reached only when execve failed, since on success it does not return.
    failInChild(ends.status, Execute);
}

std::string startErrorText(const Launch& launch, const Failure& failure) {
    std::string what;
    switch (failure.step) {
        case OpenInput:
            what = "open " + (launch.input == StandardInput::Null ? "/dev/null" : launch.inputFile);
            break;
        case OpenOutput: what = "open /dev/null or /dev/full"; break;
        case Redirect: what = "dup2"; break;
        case ChangeDirectory: what = "chdir " + launch.workingDirectory; break;
        case Limit: what = "setrlimit"; break;
        default: what = "execve " + launch.program; break;
    }
    return what + ": " + std::strerror(failure.error);
}

// Appends what there is to read; closes the descriptor at the end of the pipe.
void drain(int& fd, std::string& to) {
    char buffer[65536];
    // One read per call: pump comes here after poll has reported the descriptor, so this read does
    // not wait, while a second one might. An interrupted read leaves the descriptor open for the
    // next round.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        to.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        closeIfOpen(fd);
    }
}

// SIGPIPE blocked in this thread while it writes to a child that may have
// ended; a signal raised meanwhile is taken off before the mask returns.
class SigpipeBlocked {
public:
    SigpipeBlocked() {
        sigemptyset(&pipeOnly_);
        sigaddset(&pipeOnly_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeOnly_, &saved_);
    }
    ~SigpipeBlocked() {
        // A zero timeout makes sigtimedwait return at once when no SIGPIPE is pending, which ends
        // the loop.
        const timespec now{0, 0};
        while (sigtimedwait(&pipeOnly_, nullptr, &now) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    SigpipeBlocked(const SigpipeBlocked&) = delete;
    SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

private:
    sigset_t pipeOnly_;
    sigset_t saved_;
};

int millisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    // 250 ms left gives 250, a moment already past gives 0, and 20 s gives 1000, so callers look
    // at the clock again at least about once a second.
    return left <= 0 ? 0 : left > 1000 ? 1000 : static_cast<int>(left);
}

}  // namespace

std::string Outcome::describe() const {
    std::string text;
    if (!started) {
        // The order of the tests matters: a child killed at the deadline also has a signal, yet is
        // to read as timed out.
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

// Prepares argv and the environment, opens the pipes, forks, and then waits on the status pipe
// until the child has either executed the program or reported a failure. On return either started_
// is true or startError_ says why not, and in the second case no descriptor or child is left over.
RunningProgram::RunningProgram(const Launch& launch) : launch_(launch) {
    std::vector<std::string> argvStrings{launch.program};
    argvStrings.insert(argvStrings.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv = pointersTo(argvStrings);
    std::vector<std::string> environment = environmentFor(launch);
    std::vector<char*> envp = pointersTo(environment);

    ChildEnds ends;
    int statusRead = -1;
    const bool piped = launch.input == StandardInput::Pipe || launch.input == StandardInput::OpenPipe;
    const auto outputPipe = [](StandardOutput kind, int& parentEnd, int& childEnd) {
        if (kind != StandardOutput::Pipe && kind != StandardOutput::DeadPipe) return true;
        if (!openPipe(parentEnd, childEnd)) return false;
        if (kind == StandardOutput::DeadPipe) closeIfOpen(parentEnd);
        return true;
    };
    // The chain stops at the first pipe that fails; the ends opened before it are closed in the
    // failure branch below.
    const bool pipesOpen =
        (!piped || openPipe(ends.input, inputFd_)) && outputPipe(launch.output, outputFd_, ends.output) &&
        outputPipe(launch.error, errorFd_, ends.error) && openPipe(statusRead, ends.status);
    // Taken before the fork, so the child's set-up counts towards the timeout.
    deadline_ = Clock::now() + launch.timeout;
    if (pipesOpen) pid_ = fork();
    // pid_ is still -1 when the pipes failed, so 0 here means the child.
    if (pid_ == 0) becomeChild(launch_, argv.data(), envp.data(), ends);
    // Also here, so that a kill of the group cannot come before the child's own call.
    if (pid_ > 0) setpgid(pid_, pid_);

    // Saved at once, because the closes below may overwrite errno.
    const int forkError = errno;
    // The parent must give up its copies of the child's ends: while it held a writing end, the
    // reads on that pipe, the status read below included, would not come to an end.
    closeIfOpen(ends.input);
    closeIfOpen(ends.output);
    closeIfOpen(ends.error);
    closeIfOpen(ends.status);
    if (pid_ <= 0) {
        startError_ = pipesOpen ? std::string("fork: ") + std::strerror(forkError) : "cannot open the pipes";
        closeIfOpen(statusRead);
        closeIfOpen(inputFd_);
        closeIfOpen(outputFd_);
        closeIfOpen(errorFd_);
        return;
    }
    Failure failure{};
    ssize_t got;
    while ((got = read(statusRead, &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    closeIfOpen(statusRead);
    started_ = got == 0;
    if (!started_) {
        startError_ = startErrorText(launch_, failure);
        // The child is already on its way out through _exit. Reaping it here leaves no zombie, and
        // reaped_ keeps the destructor from signalling a pid that may be reused.
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        closeIfOpen(inputFd_);
        closeIfOpen(outputFd_);
        closeIfOpen(errorFd_);
        return;
    }
    if (inputFd_ >= 0) {
        // poll reports room for some bytes, not for all of them; a blocking write of a long text
        // could stall here while the child waits for its output to be read.
        fcntl(inputFd_, F_SETFL, O_NONBLOCK);
        pendingInput_ = launch_.inputText;
        // pump watches the input only while text is pending, so with an empty text it would not
        // get round to this close and the child would wait for an end of input.
        if (pendingInput_.empty() && launch_.input == StandardInput::Pipe) closeIfOpen(inputFd_);
    }
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0 && !reaped_) {
        killGroup();
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
    }
    closeIfOpen(inputFd_);
    closeIfOpen(outputFd_);
    closeIfOpen(errorFd_);
}

// Call only before the child is reaped, while its pid cannot belong to another process. The second
// kill reaches the child itself should the group not hold it, and killed_ later becomes
// Outcome::timedOut.
void RunningProgram::killGroup() {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    killed_ = true;
}

void RunningProgram::pump(int waitMs) {
    pollfd fds[3];
    nfds_t count = 0;
    if (outputFd_ >= 0) fds[count++] = {outputFd_, POLLIN, 0};
    if (errorFd_ >= 0) fds[count++] = {errorFd_, POLLIN, 0};
    // An idle pipe is nearly always writable, so polling it with nothing to send would make each
    // wait return at once.
    if (inputFd_ >= 0 && !pendingInput_.empty()) fds[count++] = {inputFd_, POLLOUT, 0};
    if (count == 0) {
        // With nothing to poll, sleeps 1 ms at most, even for a waitMs of 100, so that wait() soon
        // sees the child's end.
        usleep(static_cast<useconds_t>(waitMs > 1 ? 1000 : waitMs * 1000));
        return;
    }
    if (poll(fds, count, waitMs) <= 0) return;
    for (nfds_t k = 0; k < count; ++k) {
        if (fds[k].revents == 0) continue;
        if (fds[k].fd == outputFd_) {
            drain(outputFd_, out_);
        } else if (fds[k].fd == errorFd_) {
            drain(errorFd_, err_);
        } else {
            const SigpipeBlocked blocked;
            const ssize_t n = write(inputFd_, pendingInput_.data(), pendingInput_.size());
            // The pipe may take only part of the text; the rest stays for a later round.
            if (n > 0) pendingInput_.erase(0, static_cast<std::size_t>(n));
            if (n < 0 && errno != EAGAIN && errno != EINTR) pendingInput_.clear();  // no reader any more
            if (pendingInput_.empty() && launch_.input == StandardInput::Pipe) closeIfOpen(inputFd_);
        }
    }
}

bool RunningProgram::readUntil(std::string_view text, std::chrono::milliseconds deadline) {
    const Clock::time_point end = Clock::now() + deadline;
    // Searches everything read since the start, so a text that came earlier returns true at once
    // instead of waiting for a second occurrence.
    while (out_.find(text) == std::string::npos && outputFd_ >= 0 && Clock::now() < end) {
        pump(millisecondsUntil(end));
    }
    return out_.find(text) != std::string::npos;
}

void RunningProgram::writeInput(std::string_view bytes) {
    pendingInput_.append(bytes);
    // pump also reads the outputs, so a child stuck on a full output pipe can go on and come back
    // to reading its input. The loop gives up at the launch's deadline, not at one of its own.
    while (!pendingInput_.empty() && inputFd_ >= 0 && Clock::now() < deadline_) {
        pump(millisecondsUntil(deadline_));
    }
}

void RunningProgram::closeInput() {
    // Flushes text still pending before the close; what the deadline leaves unwritten is lost.
    writeInput("");
    closeIfOpen(inputFd_);
}

void RunningProgram::closeOutput() {
    closeIfOpen(outputFd_);
}

bool RunningProgram::running() {
    if (reaped_ || pid_ <= 0) return false;
    siginfo_t info{};
    // WNOWAIT leaves the exit status for wait() to collect. With WNOHANG the call also succeeds
    // while the child runs, and si_pid then stays 0.
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

// Alternates between checking for the child's end and pumping the pipes, since a child whose
// output pipe is full could not finish. A second call skips the loop and reports the same status
// again.
Outcome RunningProgram::wait() {
    Outcome outcome;
    outcome.started = started_;
    outcome.startError = startError_;
    if (started_) {
        Clock::time_point quietSince = Clock::now();
        while (!reaped_) {
            if (!killed_ && Clock::now() >= deadline_) {
                killGroup();
                quietSince = Clock::now();
            }
            reaped_ = waitpid(pid_, &status_, WNOHANG) == pid_;
            const std::size_t before = out_.size() + err_.size();
            // Once the outputs are closed only the exit is awaited, so the rounds are 1 ms.
            // Otherwise a round lasts a tenth of the time left: 500 ms gives 51, and the cap of
            // 1000 gives at most 101, which bounds the delay when another process keeps a pipe
            // open after the child ends.
            pump(reaped_                           ? 0
                 : killed_                         ? 100
                 : (outputFd_ < 0 && errorFd_ < 0) ? 1
                                                   : millisecondsUntil(deadline_) / 10 + 1);
            if (out_.size() + err_.size() != before) quietSince = Clock::now();
            // Killed, and still the pipes stay open: something outside the group holds them.
            if (killed_ && Clock::now() - quietSince > std::chrono::seconds(1)) {
                closeIfOpen(outputFd_);
                closeIfOpen(errorFd_);
            }
        }
        // All the child wrote is in the pipes now; what is left there is read,
        // whatever else may still hold them open.
        for (;;) {
            // One round reads at most 65536 bytes from each pipe, so it repeats until a round adds
            // nothing.
            const std::size_t before = out_.size() + err_.size();
            pump(0);
            if (out_.size() + err_.size() == before) break;
        }
        closeIfOpen(inputFd_);
        outcome.timedOut = killed_;
        outcome.exited = WIFEXITED(status_);
        if (outcome.exited) outcome.exitCode = WEXITSTATUS(status_);
        if (WIFSIGNALED(status_)) outcome.signal = WTERMSIG(status_);
    }
    outcome.out = out_;
    outcome.err = err_;
    return outcome;
}

Outcome run(const Launch& launch) {
    RunningProgram program(launch);
    return program.wait();
}

}  // namespace rijndael::test
