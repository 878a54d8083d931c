// The child's answers to each request (protocol.h), computed through
// records/ on the loaded plug-in.
#pragma once

#include <vector>

#include "cipher_api/cipher_implementation.h"
#include "plugin_host/protocol.h"

namespace rijndael::plugin {

// Answers one request on `out`. False when the request is malformed or the
// reply cannot be written: the child then ends.
bool serveRequest(int out, const CipherImplementation& cipher, MessageType type,
                  const std::vector<unsigned char>& payload);

}  // namespace rijndael::plugin
