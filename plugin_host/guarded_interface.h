// A cipher-interface plug-in with guard bytes (guard_bytes.h) after its key
// and cipher instances and after every output it writes: the instances are
// declared larger by the guards, and each output is given to the plug-in in
// a room of the program's at the same offset from an alignment of 64 as the
// caller's buffer, in place when the caller's call was, then copied out.
#pragma once

#include "cipher_api/cipher_implementation.h"

namespace rijndael::plugin {

// The implementation over `plugin` (kept for the process: one plug-in per
// child).
CipherImplementation guardedInterface(const CipherImplementation& plugin);

}  // namespace rijndael::plugin
