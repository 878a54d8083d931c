/*
 * Frames a helper run: beginWork first, then openForWork, then endWork. The stop hook covers runs
 * that end before endWork, so the reply descriptor gets an exit code either way.
 */
#include "plugin_host/work_child.h"

#include <fcntl.h>
#include <unistd.h>

#include "driver/console.h"
#include "plugin_host/child_guard.h"
#include "plugin_host/child_process.h"
#include "plugin_host/child_target.h"
#include "plugin_host/protocol.h"

namespace rijndael::plugin {

namespace {

void endedInsideTheDriver() {
    reportEndOfWork(ChildReplyFd, 1);
}

}  // namespace

std::FILE* beginWork() {
    std::FILE* console = keepConsoleApart();
    setConsoleStream(console);
    setStopHook(endedInsideTheDriver);
    return console;
}

bool openForWork(const char* target, PeerFaultHandler onFault, CipherImplementation& cipher, HelloInfo& hello,
                 std::string& why) {
    // A descriptor still leads back if the directory is renamed meanwhile, as a stored path would
    // not.
    const int start = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    bool opened = openTarget(target, onFault, cipher, hello, why);
    if (start >= 0) {
        // The return is tried even after a failed load, but then `why` keeps the loader's reason.
        if (::fchdir(start) != 0 && opened) {
            opened = false;
            why = "changed the current directory while it was loaded, and it cannot be changed back";
        }
        ::close(start);
    }
    return opened;
}

int endWork(int code) {
    reportEndOfWork(ChildReplyFd, code);
    return code;
}

}  // namespace rijndael::plugin
