// The descriptor a plug-in exports (<rijndael-vectors/plugin.h>): whether it
// can be used, and the implementation the record computations run on. Used
// in the child process that loaded the plug-in, never in the program itself.
#pragma once

#include <string>

#include <rijndael-vectors/plugin.h>

#include "cipher_api/cipher_implementation.h"

namespace rijndael::plugin {

// Empty when the descriptor can be used; otherwise what is wrong with it, as
// the end of one line ("declares no key/block pair"): another version, an
// unknown kind, the kind's table missing, no pair or a pair outside the nine,
// an instance size or alignment out of range, a required function missing.
std::string descriptorFault(const rv_plugin& plugin);

// The implementation over a descriptor without fault, called `name`. A block
// function is wrapped so that the program does the ECB and CBC chaining
// (block_function_cipher.h); only one block function per process.
CipherImplementation implementationOf(const rv_plugin& plugin, const char* name);

}  // namespace rijndael::plugin
