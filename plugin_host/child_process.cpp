#include "plugin_host/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace rijndael::plugin {

namespace {

// How often a waiting program looks at its child's use of time and memory.
constexpr std::chrono::milliseconds WatchInterval{20};

// A descriptor of the program's at 10 or above, so that the child's 3 and 4
// are always made by dup2 (which clears close-on-exec).
int highDescriptor(int fd) {
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return high;
}

std::string signalName(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

std::string seconds(std::chrono::milliseconds time) {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(time).count();
    return std::to_string(whole) + (whole == 1 ? " second" : " seconds");
}

// The small /proc file of `pid` named `name`, or "" once the child is gone.
std::string procFile(pid_t pid, const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(pid), name);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char bytes[1024];
    const ssize_t n = ::read(fd, bytes, sizeof bytes - 1);
    ::close(fd);
    return n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : std::string();
}

// The processor time of the child's threads in clock ticks (user and system,
// fields 14 and 15 of /proc/PID/stat, counted after the command's ")").
long long processorTicks(pid_t pid) {
    const std::string stat = procFile(pid, "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    long long user = 0;
    long long system = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &user,
                    &system) != 2) {
        return 0;
    }
    return user + system;
}

// The resident pages of the child (the second field of /proc/PID/statm).
long long residentPages(pid_t pid) {
    long long size = 0;
    long long resident = 0;
    return std::sscanf(procFile(pid, "statm").c_str(), "%lld %lld", &size, &resident) == 2 ? resident : 0;
}

}  // namespace

std::string ChildEnd::describe(std::chrono::milliseconds timeout) const {
    const std::string when = text.empty() ? "" : " " + text;
    switch (kind) {
        case Finished: return "finished";
        case Refused: return text;
        case Crashed: return "crashed with " + signalName(signal) + when;
        case Exited: return "ended with exit status " + std::to_string(status) + when;
        case TimedOut:
            return "ran past the time limit of " + seconds(limit.count() > 0 ? limit : timeout) +
                   (elapsed ? " of elapsed time" : " of processor time") + when;
        case OverMemory: return "used more than " + std::to_string(memoryMiB) + " MiB of memory" + when;
        case Broken: return "sent what the program cannot read (" + text + ")";
        case NotStarted: return text;
        case Overran: return text;
    }
    return text;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        killGroup();
        finish();
    }
}

bool ChildProcess::start(const std::string& helper, const std::vector<std::string>& args,
                         const ChildSetup& setup, const ChildLimits& limits, ChildEnd& end) {
    int requests[2] = {-1, -1};
    int replies[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, replies) != 0 ||
        (setup.requests && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requests) != 0)) {
        end = {ChildEnd::NotStarted, 0, 0, std::string("cannot make a socket pair: ") + std::strerror(errno)};
        for (const int fd : {replies[0], replies[1]}) {
            if (fd >= 0) ::close(fd);
        }
        return false;
    }
    for (int* fd : {&requests[0], &requests[1], &replies[0], &replies[1]}) {
        if (*fd >= 0) *fd = highDescriptor(*fd);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (setup.requests) posix_spawn_file_actions_adddup2(&actions, requests[1], ChildRequestFd);
    posix_spawn_file_actions_adddup2(&actions, replies[1], ChildReplyFd);
    if (setup.stdoutToStderr) posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    if (setup.stdinFromNull)
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child starts with the default signal dispositions, whatever the
    // program set, as the leader of a group that can be killed whole.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> words = setup.wrapper;
    words.insert(words.end(), {helper, "--parent", std::to_string(::getpid())});
    words.insert(words.end(), args.begin(), args.end());
    const std::string& program = words.front();
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (const int fd : {requests[1], replies[1]}) {
        if (fd >= 0) ::close(fd);
    }
    if (spawned != 0) {
        for (const int fd : {requests[0], replies[0]}) {
            if (fd >= 0) ::close(fd);
        }
        end = {ChildEnd::NotStarted, 0, 0, "cannot start " + program + ": " + std::strerror(spawned)};
        return false;
    }
    pid_ = pid;
    requests_ = requests[0];
    replies_ = replies[0];
    limits_ = limits;
    started_ = std::chrono::steady_clock::now();
    reaped_ = false;
    limitHit_ = {};
    pageSize_ = ::sysconf(_SC_PAGESIZE);
    ticksPerSecond_ = ::sysconf(_SC_CLK_TCK);
    return true;
}

bool ChildProcess::send(MessageType type, const void* payload, std::size_t size) {
    return requests_ >= 0 && writeMessage(requests_, type, payload, size);
}

void ChildProcess::killGroup() {
    if (pid_ <= 0) return;
    // The group holds what the plug-in forked; the child itself is killed by
    // its id too, in case a plug-in moved it to another group.
    ::kill(-pid_, SIGKILL);
    if (!reaped_) ::kill(pid_, SIGKILL);
}

void ChildProcess::kill() {
    killGroup();
}

bool ChildProcess::watch() {
    if (pid_ <= 0 || reaped_ || limitHit_.kind != ChildEnd::Finished) return false;
    pid_t waited;
    while ((waited = ::waitpid(pid_, &status_, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (waited == pid_ || waited < 0) {
        reaped_ = waited == pid_;
        if (waited < 0) limitHit_ = {ChildEnd::Broken, 0, 0, std::strerror(errno)};
        return false;
    }
    if (std::chrono::steady_clock::now() - started_ >= limits_.elapsed) {
        limitHit_.kind = ChildEnd::TimedOut;
        limitHit_.elapsed = true;
        limitHit_.limit = limits_.elapsed;
    } else if (processorTicks(pid_) * 1000 >= limits_.processorTime.count() * ticksPerSecond_) {
        limitHit_.kind = ChildEnd::TimedOut;
        limitHit_.limit = limits_.processorTime;
    } else if (residentPages(pid_) * pageSize_ > static_cast<long long>(limits_.memoryMiB) * 1024 * 1024) {
        limitHit_.kind = ChildEnd::OverMemory;
        limitHit_.memoryMiB = limits_.memoryMiB;
    } else {
        return true;
    }
    killGroup();
    return false;
}

ReadStatus ChildProcess::next(MessageType& type, std::vector<unsigned char>& payload) {
    if (replies_ < 0) return ReadStatus::End;
    return readMessage(replies_, type, payload, WatchInterval, [this](bool quiet) {
        if (watch()) return ReadStatus::Ok;
        if (limitHit_.kind != ChildEnd::Finished) return ReadStatus::TimedOut;
        // Ended: what it wrote before is still read; once nothing more comes
        // (a grandchild may hold the socket open) the replies are over.
        return quiet ? ReadStatus::End : ReadStatus::Ok;
    });
}

ChildEnd ChildProcess::finish() {
    if (pid_ <= 0) return {};
    if (requests_ >= 0) {
        ::close(requests_);
        requests_ = -1;
    }
    // The child ends when it sees its requests closed (or its work done);
    // one that does not within its limits is killed.
    while (watch()) {
        ::usleep(2000);
    }
    if (!reaped_) {
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    killGroup();
    ChildEnd end = limitHit_;
    if (end.kind == ChildEnd::Finished) {
        if (WIFSIGNALED(status_)) {
            end = {ChildEnd::Crashed, WTERMSIG(status_), 0, {}};
        } else if (WIFEXITED(status_) && WEXITSTATUS(status_) != 0) {
            end = {ChildEnd::Exited, 0, WEXITSTATUS(status_), {}};
        }
    }
    if (replies_ >= 0) ::close(replies_);
    replies_ = -1;
    pid_ = -1;
    return end;
}

}  // namespace rijndael::plugin
