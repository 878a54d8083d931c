// A program behind a pipe as a cipher implementation: the program's own key
// and cipher instances, key text and IV decoding and result codes (those of
// cipher_api.h, as for a block-function plug-in), over the peer's requests:
// whole messages of ECB blocks (and of CBC with the peer's own modes), round
// states, and the Monte Carlo steps run in the peer when it declares them.
#pragma once

#include <cstdint>

#include "cipher_api/cipher_implementation.h"
#include "plugin_host/peer_link.h"

namespace rijndael::plugin {

// The implementation over the started link, for the pairs and capabilities
// of its hello. blockRounds is null without "rounds", monteCarloSteps null
// without "monte-carlo".
CipherImplementation peerCipher(PeerLink& link, const PeerHello& hello, const char* name);

}  // namespace rijndael::plugin
