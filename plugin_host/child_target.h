// What the helper's PLUGIN argument names, opened in the helper: a plug-in's
// shared library, loaded, or a program behind a pipe (peer_target.h),
// started and greeted. Either becomes the implementation that the requests
// compute on.
#pragma once

#include <string>

#include "cipher_api/cipher_implementation.h"
#include "plugin_host/peer_link.h"
#include "plugin_host/protocol.h"

namespace rijndael::plugin {

// False, with `why` the end of a line after the target's name, when the
// plug-in is refused or the program cannot be started or greeted. A program's
// later faults go to `onFault` (peer_link.h).
bool openTarget(const char* target, PeerFaultHandler onFault, CipherImplementation& cipher, HelloInfo& hello,
                std::string& why);

}  // namespace rijndael::plugin
