#include "plugin_host/work_child.h"

#include <fcntl.h>
#include <unistd.h>

#include "driver/console.h"
#include "plugin_host/child_guard.h"
#include "plugin_host/child_process.h"
#include "plugin_host/plugin_loader.h"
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

const rv_plugin* loadForWork(const std::string& path, std::string& why) {
    const int start = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const rv_plugin* plugin = loadPlugin(path, why);
    if (start >= 0) {
        if (::fchdir(start) != 0 && plugin != nullptr) {
            plugin = nullptr;
            why = "changed the current directory while it was loaded, and it cannot be changed back";
        }
        ::close(start);
    }
    return plugin;
}

int endWork(int code) {
    reportEndOfWork(ChildReplyFd, code);
    return code;
}

}  // namespace rijndael::plugin
