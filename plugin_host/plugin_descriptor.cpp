/*
 * Judges a plug-in's descriptor and turns a usable one into the CipherImplementation the rest of
 * the program computes with. descriptorFault() goes from the general to the particular (version,
 * pairs, kind, then the kind's own table) and returns the first fault as text, an empty string
 * meaning none. implementationOf() relies on that having been done: it follows the table pointer
 * without testing it.
 */
#include "plugin_host/plugin_descriptor.h"

#include <cstdio>

#include "plugin_host/block_function_cipher.h"

namespace rijndael::plugin {

namespace {

std::string sizeFault(const char* what, std::size_t size, std::size_t alignment) {
    if (size < 1 || size > RV_MAX_INSTANCE_SIZE) {
        return std::string("gives a ") + what + " size " + std::to_string(size) + " out of range (1 to " +
               std::to_string(RV_MAX_INSTANCE_SIZE) + " bytes)";
    }
    // A power of two has a single bit, which subtracting 1 clears: 16 & 15 is 0, while 24 & 23 is
    // 16 and is refused. Zero would pass the bit test, so it is ruled out first.
    if (alignment < 1 || alignment > RV_MAX_INSTANCE_ALIGNMENT || (alignment & (alignment - 1)) != 0) {
        return std::string("gives a ") + what + " alignment " + std::to_string(alignment) +
               " that is no power of two up to " + std::to_string(RV_MAX_INSTANCE_ALIGNMENT);
    }
    return {};
}

std::string missing(const char* function) {
    return std::string("gives no ") + function + " function";
}

// block_rounds is not among the functions required here; implementationOf() hands it on as it is,
// null included.
std::string interfaceFault(const rv_cipher_interface& c) {
    std::string fault = sizeFault("key instance", c.key_size, c.key_alignment);
    if (fault.empty()) fault = sizeFault("cipher instance", c.cipher_size, c.cipher_alignment);
    if (!fault.empty()) return fault;
    if (c.set_key_block_length == nullptr) return missing("set_key_block_length");
    if (c.set_cipher_block_length == nullptr) return missing("set_cipher_block_length");
    if (c.make_key == nullptr) return missing("make_key");
    if (c.cipher_init == nullptr) return missing("cipher_init");
    if (c.block_encrypt == nullptr) return missing("block_encrypt");
    if (c.block_decrypt == nullptr) return missing("block_decrypt");
    return {};
}

std::string blockFunctionFault(const rv_block_function& f) {
    std::string fault = sizeFault("context", f.context_size, f.context_alignment);
    if (!fault.empty()) return fault;
    if (f.set_key == nullptr) return missing("set_key");
    if (f.encrypt_block == nullptr) return missing("encrypt_block");
    if (f.decrypt_block == nullptr) return missing("decrypt_block");
    // Comparing the two null tests is true when exactly one function is given; both or neither is
    // accepted.
    if ((f.encrypt_rounds == nullptr) != (f.decrypt_rounds == nullptr)) {
        return "gives one of encrypt_rounds and decrypt_rounds without the other";
    }
    return {};
}

}  // namespace

std::string descriptorFault(const rv_plugin& plugin) {
    // The version comes first because the other fields can be relied on to mean what is read here
    // only in a descriptor of this version.
    if (plugin.version != RV_PLUGIN_VERSION) {
        return "has a descriptor of version " + std::to_string(plugin.version) +
               "; this program reads version " + std::to_string(RV_PLUGIN_VERSION);
    }
    if (plugin.pairs == 0) return "declares no key/block pair";
    // Clears the known pair bits; whatever remains names a pair the program does not have.
    if ((plugin.pairs & ~static_cast<std::uint32_t>(RV_ALL_PAIRS)) != 0) {
        // std::to_string would give decimal, so a small function called on the spot formats the
        // bits in hexadecimal.
        return "declares a key/block pair outside the nine (pairs 0x" + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(plugin.pairs));
            return std::string(hex);
        }() + ")";
    }
    switch (plugin.kind) {
        case RV_KIND_CIPHER_INTERFACE:
            // The table pointer is tested before the reference to it is formed, here and for the
            // block function.
            if (plugin.cipher_interface == nullptr) return "is a cipher interface but gives no table of it";
            return interfaceFault(*plugin.cipher_interface);
        case RV_KIND_BLOCK_FUNCTION:
            if (plugin.block_function == nullptr) return "is a block function but gives no table of it";
            return blockFunctionFault(*plugin.block_function);
        default: return "is of an unknown kind " + std::to_string(plugin.kind);
    }
}

CipherImplementation implementationOf(const rv_plugin& plugin, const char* name) {
    // The narrowing to 16 bits comes after descriptorFault() has refused bits outside
    // RV_ALL_PAIRS.
    const auto pairs = static_cast<std::uint16_t>(plugin.pairs);
    if (plugin.kind == RV_KIND_BLOCK_FUNCTION) {
        return blockFunctionCipher(*plugin.block_function, pairs, name);
    }
    const rv_cipher_interface& c = *plugin.cipher_interface;
    // The values are given by position, so their order has to stay that of CipherImplementation.
    return {name,
            c.key_size,
            c.key_alignment,
            c.cipher_size,
            c.cipher_alignment,
            c.set_key_block_length,
            c.set_cipher_block_length,
            c.make_key,
            c.cipher_init,
            c.block_encrypt,
            c.block_decrypt,
            c.block_rounds,
            pairs};
}

}  // namespace rijndael::plugin
