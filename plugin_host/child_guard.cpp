/*
 * Start-up steps for a helper process, one for its signals and one for its output; each leaves
 * things as they were when it cannot act.
 */
#include "plugin_host/child_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace rijndael::plugin {

namespace {

// Process id 0 means the caller's own group, so the helper must lead a group of its own, as
// ChildProcess::start arranges, or the program would be killed too.
void killGroup(int) {
    ::kill(0, SIGKILL);
}

}  // namespace

void guardChild(int& argc, char**& argv) {
    if (argc < 3 || std::strcmp(argv[1], "--parent") != 0) return;
    const long parent = std::strtol(argv[2], nullptr, 10);
    // The program name moves up two places: "host --parent 42 plugin" becomes "host plugin", with
    // argc going from 4 to 2.
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
    struct sigaction action {};
    action.sa_handler = killGroup;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The program may have ended before the request above took effect.
    if (::getppid() != static_cast<pid_t>(parent)) killGroup(SIGTERM);
}

std::FILE* keepConsoleApart() {
    // Text still buffered must reach the console before descriptor 1 changes its target.
    std::fflush(stdout);
    const int console = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
    if (console < 0) return stdout;
    std::FILE* stream = ::fdopen(console, "w");
    if (stream == nullptr) {
        ::close(console);
        return stdout;
    }
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fclose(stream);
        return stdout;
    }
    return stream;
}

}  // namespace rijndael::plugin
