// The helper's announcement of the calls it makes into a plug-in: the first
// call of each kind in a record is said on the replies (CallBegins) before it
// is made, so that a crash or hang is placed at its call ("in makeKey").
#pragma once

#include <cstdint>

#include "cipher_api/cipher_implementation.h"

namespace rijndael::plugin {

// `cipher` with each call announced on `fd` first. One per process.
CipherImplementation announcingCalls(const CipherImplementation& cipher, int fd);

// A new record begins (RecordBegins, `index`, is written on the replies):
// each kind of call is announced again.
bool beginRecord(int fd, std::int32_t index);

}  // namespace rijndael::plugin
