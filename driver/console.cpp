#include "driver/console.h"

#include <cstdio>
#include <cstdlib>

namespace rijndael {

namespace {

bool quietConsole = false;
bool waitAtEndOfRun = true;
void (*stopHook)() = nullptr;

void stopOtherWork() {
    if (stopHook != nullptr) {
        stopHook();
    }
}

}  // namespace

void setConsoleOptions(bool quiet, bool waitAtEnd) {
    quietConsole = quiet;
    waitAtEndOfRun = waitAtEnd;
}

void setStopHook(void (*hook)()) {
    stopHook = hook;
}

void consoleWrite(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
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
    int c;
    do {
        c = std::getchar();
    } while (c != '\n' && c != EOF);
    consoleWrite("\r\n");
}

void fatalExit() {
    stopOtherWork();
    waitForEnter();
    // _Exit rather than exit: the report being written keeps exactly what was
    // flushed, and no buffered line of a half-written record is added to it.
    std::fflush(stdout);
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
    std::fflush(stdout);
    std::_Exit(1);
}

}  // namespace rijndael
