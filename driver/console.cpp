#include "driver/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace rijndael {

namespace {

bool quietConsole = false;
bool waitAtEndOfRun = true;
void (*stopHook)() = nullptr;
std::FILE* consoleStream = nullptr;  // standard output

std::FILE* console() {
    return consoleStream != nullptr ? consoleStream : stdout;
}

void stopOtherWork() {
    if (stopHook != nullptr) {
        stopHook();
    }
}

}  // namespace

void ensureStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // Every lower descriptor is open by now, so open returns fd itself.
        // Should /dev/null be missing (a bare chroot), the root directory
        // holds the place just as well: it can be neither read nor written.
        int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened < 0) {
            opened = ::open("/", O_RDONLY | O_DIRECTORY);
        }
        if (opened > fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

void setConsoleOptions(bool quiet, bool waitAtEnd) {
    quietConsole = quiet;
    waitAtEndOfRun = waitAtEnd;
}

void setConsoleStream(std::FILE* stream) {
    consoleStream = stream;
}

void setStopHook(void (*hook)()) {
    stopHook = hook;
}

void consoleWrite(const char* text) {
    std::fputs(text, console());
    std::fflush(console());
}

void progressWrite(const char* text) {
    if (!quietConsole) {
        consoleWrite(text);
    }
}

void waitForEnter() {
    if (!waitAtEndOfRun) {
        return;
    }
    consoleWrite("* hit <enter> to exit...");
    // EOF stands for the end of input and for a read error alike.
    for (int count = 0; count < MaxUnendedInput; ++count) {
        const int c = std::getchar();
        if (c == '\n' || c == EOF) {
            break;
        }
    }
    consoleWrite("\r\n");
}

void errorLineWrite(const char* text) {
    std::fputs(text, stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

void fatalExit() {
    stopOtherWork();
    waitForEnter();
    // _Exit rather than exit: the report being written keeps exactly what was
    // flushed, and no buffered line of a half-written record is added to it.
    std::fflush(console());
    std::_Exit(1);
}

void fatalMessage(const char* message) {
    consoleWrite(message);
    consoleWrite("\r\n");
    fatalExit();
}

void exitAtOnce(const char* message) {
    stopOtherWork();
    consoleWrite(message);
    consoleWrite("\r\n");
    std::fflush(console());
    std::_Exit(1);
}

}  // namespace rijndael
