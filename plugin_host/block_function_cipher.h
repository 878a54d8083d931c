// A block-function plug-in as a cipher implementation: the program's own
// key and cipher instances around the plug-in's key context, its own key
// text and IV decoding and result codes (those of cipher_api.h), and its own
// ECB and CBC chaining over the plug-in's single-block calls. Guard bytes
// (guard_bytes.h) follow the context and every output block the plug-in is
// given.
#pragma once

#include <cstdint>

#include <rijndael-vectors/plugin.h>

#include "cipher_api/cipher_implementation.h"

namespace rijndael::plugin {

// The implementation over `functions` for the pairs given. The functions are
// kept for the process: a later call replaces them for every implementation
// made before (a child process loads one plug-in). blockRounds is null when
// the plug-in has no round functions.
CipherImplementation blockFunctionCipher(const rv_block_function& functions, std::uint16_t pairs,
                                         const char* name);

// How the implementation calls encrypt_block and decrypt_block from now on:
// both in place (in == out) or both apart. The reset gives the records'
// arrangement: encryption in place, decryption apart.
void setBlockCallArrangement(bool inPlace);
void resetBlockCallArrangement();

}  // namespace rijndael::plugin
