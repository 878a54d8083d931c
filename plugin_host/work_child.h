// What the helper's --write-reports and --respond runs share: the console
// kept apart from the plug-in's printing, the plug-in loaded where the run
// was started even when its constructors change the current directory, and
// the end of the work reported to the program (reportEndOfWork), also from
// a run that ends inside the driver (fatalExit).
#pragma once

#include <cstdio>
#include <string>

#include "cipher_api/cipher_implementation.h"
#include "plugin_host/peer_link.h"
#include "plugin_host/protocol.h"

namespace rijndael::plugin {

// keepConsoleApart(), the console of the driver set to it; returns it. Then
// every end of the process through fatalExit or exitAtOnce reports the end of
// the work with exit code 1 first.
std::FILE* beginWork();

// openTarget (child_target.h), then back to the directory the helper was
// started in. The run's own paths do not depend on it: they are taken from
// --paths-from (pathsFromHere in plugin_child.h), which no later change of
// the current directory by the plug-in can move.
bool openForWork(const char* target, PeerFaultHandler onFault, CipherImplementation& cipher, HelloInfo& hello,
                 std::string& why);

// Reports the end of the work with `code` and returns it, for main to return.
int endWork(int code);

}  // namespace rijndael::plugin
