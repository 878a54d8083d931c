#include "plugin_host/plugin_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "plugin_host/peer_target.h"

extern char** environ;

namespace rijndael::plugin {

namespace {

constexpr int ChildRequestFd = 3;
constexpr int ChildReplyFd = 4;

bool isExecutable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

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

}  // namespace

std::string pluginFile(const std::string& argument) {
    if (isPeerTarget(argument)) return argument;
    return argument.find('/') == std::string::npos ? "./" + argument : argument;
}

std::string helperExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / "rijndael-vectors-plugin-host",
          folder / ".." / "libexec" / "rijndael-vectors" / "rijndael-vectors-plugin-host"}) {
        if (isExecutable(candidate.string())) return candidate.lexically_normal().string();
    }
    return {};
}

std::string ChildEnd::describe(std::chrono::milliseconds timeout) const {
    switch (kind) {
        case Finished: return "finished";
        case Refused: return text;
        case Crashed: return "crashed with " + signalName(signal);
        case Exited: return "ended with exit status " + std::to_string(status);
        case TimedOut: {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
            return "ran past the time limit of " + std::to_string(seconds) +
                   (seconds == 1 ? " second" : " seconds");
        }
        case Broken: return "sent what the program cannot read (" + text + ")";
        case NotStarted: return text;
        case Overran: return text;
    }
    return text;
}

std::unique_ptr<PluginChild> PluginChild::start(const Launch& launch, ChildEnd& end) {
    int requests[2];
    int replies[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requests) != 0) {
        end = {ChildEnd::NotStarted, 0, 0, std::string("cannot make a socket pair: ") + std::strerror(errno)};
        return nullptr;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, replies) != 0) {
        end = {ChildEnd::NotStarted, 0, 0, std::string("cannot make a socket pair: ") + std::strerror(errno)};
        ::close(requests[0]);
        ::close(requests[1]);
        return nullptr;
    }
    for (int* fd : {&requests[0], &requests[1], &replies[0], &replies[1]}) *fd = highDescriptor(*fd);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, requests[1], ChildRequestFd);
    posix_spawn_file_actions_adddup2(&actions, replies[1], ChildReplyFd);
    // What the plug-in prints goes to standard error, never into the reports' console.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child starts with the default signal dispositions, whatever the program set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::string helper = launch.helper;
    std::string plugin = launch.plugin;
    char* argv[] = {helper.data(), plugin.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, helper.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(requests[1]);
    ::close(replies[1]);
    if (spawned != 0) {
        ::close(requests[0]);
        ::close(replies[0]);
        end = {ChildEnd::NotStarted, 0, 0, "cannot start " + helper + ": " + std::strerror(spawned)};
        return nullptr;
    }

    std::unique_ptr<PluginChild> child(new PluginChild);
    child->pid_ = pid;
    child->requests_ = requests[0];
    child->replies_ = replies[0];
    child->deadline_ = std::chrono::steady_clock::now() + launch.timeout;

    MessageType type{};
    std::vector<unsigned char> payload;
    const ReadStatus status = child->next(type, payload);
    if (status == ReadStatus::Ok && type == MessageType::Hello && payload.size() == sizeof(HelloInfo)) {
        std::memcpy(&child->hello_, payload.data(), sizeof(HelloInfo));
        child->hello_.name[sizeof child->hello_.name - 1] = '\0';
        return child;
    }
    end = child->finish();
    if (status == ReadStatus::Ok && type == MessageType::LoadFailed) {
        end = {ChildEnd::Refused, 0, 0, std::string(payload.begin(), payload.end())};
    } else if (end.kind == ChildEnd::Finished) {
        end = {ChildEnd::Broken, 0, 0, "no greeting"};
    }
    return nullptr;
}

PluginChild::~PluginChild() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        finish();
    }
}

void PluginChild::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
    }
}

bool PluginChild::send(MessageType type, const void* payload, std::size_t size) {
    return writeMessage(requests_, type, payload, size);
}

ReadStatus PluginChild::next(MessageType& type, std::vector<unsigned char>& payload) {
    const ReadStatus status = readMessage(replies_, deadline_, type, payload);
    timedOut_ = timedOut_ || status == ReadStatus::TimedOut;
    return status;
}

ChildEnd PluginChild::finish() {
    ChildEnd end;
    if (pid_ <= 0) return end;
    ::close(requests_);
    requests_ = -1;
    // The child ends when it sees its requests closed; one that does not by
    // the deadline (or is past it already) is killed.
    int status = 0;
    pid_t waited = 0;
    while (!timedOut_ && (waited = ::waitpid(pid_, &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() >= deadline_) {
            timedOut_ = true;
            break;
        }
        ::usleep(2000);
    }
    if (timedOut_) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        end.kind = ChildEnd::TimedOut;
    } else if (waited < 0) {
        end = {ChildEnd::Broken, 0, 0, std::strerror(errno)};
    } else if (WIFSIGNALED(status)) {
        end = {ChildEnd::Crashed, WTERMSIG(status), 0, {}};
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        end = {ChildEnd::Exited, 0, WEXITSTATUS(status), {}};
    }
    ::close(replies_);
    replies_ = -1;
    pid_ = -1;
    return end;
}

ChildEnd runHelper(const std::string& helper, const std::vector<std::string>& args,
                   std::chrono::milliseconds timeout) {
    std::vector<std::string> words{helper};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        return {ChildEnd::NotStarted, 0, 0, "cannot start " + helper + ": " + std::strerror(spawned)};
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const pid_t waited = ::waitpid(pid, &status, WNOHANG);
        if (waited == pid) break;
        if (waited < 0 && errno != EINTR) return {ChildEnd::Broken, 0, 0, std::strerror(errno)};
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return {ChildEnd::TimedOut, 0, 0, {}};
        }
        ::usleep(10000);
    }
    if (WIFSIGNALED(status)) return {ChildEnd::Crashed, WTERMSIG(status), 0, {}};
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return {ChildEnd::Exited, 0, WEXITSTATUS(status), {}};
    return {};
}

}  // namespace rijndael::plugin
