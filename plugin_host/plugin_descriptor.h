// The descriptor a plug-in exports (<rijndael-vectors/plugin.h>): read in the
// layout of its version, whether it can be used, and the implementation the
// record computations run on. Used in the child process that loaded the
// plug-in, never in the program itself.
#pragma once

#include <string>

#include <rijndael-vectors/plugin.h>

#include "cipher_api/cipher_implementation.h"

namespace rijndael::plugin {

// A descriptor as this program uses it, of whichever version it was read:
// the tables in this header's layout, every field the plug-in's table does
// not hold (an optional field of a later version, or every optional field of
// a version-1 table) null.
struct PluginDescriptor {
    std::uint32_t version = 0;
    std::uint32_t kind = 0;
    std::uint32_t pairs = 0;
    const char* name = nullptr;
    bool hasCipherInterface = false;  // the plug-in gave the table (not null)
    bool hasBlockFunction = false;
    rv_cipher_interface cipherInterface{};
    rv_block_function blockFunction{};
};

// Reads the descriptor at `exported` (the plug-in's RV_PLUGIN_SYMBOL) into
// `descriptor`. Empty when it can be used; otherwise what is wrong with it,
// as the end of one line ("declares no key/block pair"): an unknown version,
// a descriptor or table smaller than its version's, an unknown kind, both
// tables or not the kind's, no name, no pair or a pair outside the nine, an
// instance size or alignment out of range, a required function missing.
std::string readDescriptor(const void* exported, PluginDescriptor& descriptor);

// readDescriptor's verdict alone.
std::string descriptorFault(const rv_plugin& plugin);

// The implementation over a descriptor without fault, called `name`. A block
// function is wrapped so that the program does the ECB and CBC chaining
// (block_function_cipher.h); only one block function per process, and the
// descriptor must outlive the implementation.
CipherImplementation implementationOf(const PluginDescriptor& plugin, const char* name);

}  // namespace rijndael::plugin
