/*
 * Turns the descriptor a plug-in exports into one common PluginDescriptor, judges it, and builds
 * the CipherImplementation that runs on it. readDescriptor takes the version first, hands the rest
 * to the reader for that layout, and passes the common form to contentFault, which checks kind,
 * pairs, name, sizes and required functions. A check returns an empty string for no fault, or the
 * end of a sentence whose subject the caller writes. implementationOf comes after a reading
 * without fault and tests nothing again. The compile-time checks at the top hold the plug-in
 * header and the program to the same numbers.
 */
#include "plugin_host/plugin_descriptor.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "cipher_api/cipher_api.h"
#include "plugin_host/block_function_cipher.h"
#include "plugin_host/guarded_interface.h"
#include "plugin_host/plugin_version_1.h"

namespace rijndael::plugin {

namespace {

// What the header spells for plug-ins and the program spells for itself
// must be the same values.
static_assert(RV_RESULT_OK == RESULT_OK && RV_ERR_KEY_DIRECTION == ERR_KEY_DIRECTION &&
              RV_ERR_KEY_MATERIAL == ERR_KEY_MATERIAL && RV_ERR_KEY_INSTANCE == ERR_KEY_INSTANCE &&
              RV_ERR_CIPHER_MODE == ERR_CIPHER_MODE && RV_ERR_CIPHER_STATE == ERR_CIPHER_STATE &&
              RV_ERR_CIPHER_INSTANCE == ERR_CIPHER_INSTANCE);
// The plug-in's function pointers go into CipherImplementation as they are, with no translation of
// directions or modes, so a value changed on one side only must stop the build.
static_assert(RV_DIR_ENCRYPT == DIR_ENCRYPT && RV_DIR_DECRYPT == DIR_DECRYPT && RV_MODE_ECB == MODE_ECB &&
              RV_MODE_CBC == MODE_CBC && RV_MODE_RESERVED == MODE_RESERVED);
// The first argument is the key length, the second the block length. Equal bits let
// implementationOf pass the plug-in's mask on unchanged.
static_assert(RV_ALL_PAIRS == AllPairs && RV_PAIR(128, 128) == pairBit(128, 128) &&
              RV_PAIR(192, 128) == pairBit(192, 128) && RV_PAIR(256, 128) == pairBit(256, 128) &&
              RV_PAIR(128, 192) == pairBit(128, 192) && RV_PAIR(192, 192) == pairBit(192, 192) &&
              RV_PAIR(256, 192) == pairBit(256, 192) && RV_PAIR(128, 256) == pairBit(128, 256) &&
              RV_PAIR(192, 256) == pairBit(192, 256) && RV_PAIR(256, 256) == pairBit(256, 256));
// The size limit is strictly below the program's own, so even the largest size that sizeFault lets
// through stays under MaxInstanceSize.
static_assert(RV_MAX_INSTANCE_ALIGNMENT == MaxInstanceAlignment && RV_MAX_INSTANCE_SIZE < MaxInstanceSize);

// The fields every version-2 table holds: those before the first optional one.
constexpr std::size_t RequiredInterfaceSize = offsetof(rv_cipher_interface, release_key);
// A table must reach past encrypt_rounds and decrypt_rounds, though both may be null in it; one
// that ends just before destroy_context is accepted.
constexpr std::size_t RequiredBlockFunctionSize = offsetof(rv_block_function, destroy_context);

std::string sizeFault(const char* what, std::size_t size, std::size_t alignment) {
    if (size < 1 || size > RV_MAX_INSTANCE_SIZE) {
        return std::string("gives a ") + what + " size " + std::to_string(size) + " out of range (1 to " +
               std::to_string(RV_MAX_INSTANCE_SIZE) + " bytes)";
    }
    // A power of two has a single bit set, so 16 & 15 is 0, while 12 & 11 is 8 and is refused.
    // Zero would pass the bit test, hence the separate check for less than 1.
    if (alignment < 1 || alignment > RV_MAX_INSTANCE_ALIGNMENT || (alignment & (alignment - 1)) != 0) {
        return std::string("gives a ") + what + " alignment " + std::to_string(alignment) +
               " that is no power of two up to " + std::to_string(RV_MAX_INSTANCE_ALIGNMENT);
    }
    return {};
}

std::string missing(const char* function) {
    return std::string("gives no ") + function + " function";
}

// Reports the first fault found, sizes before functions. block_rounds, release_key, release_cipher
// and round_keys are not looked at, so a table with those null passes.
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
    // Two null tests that disagree mean that exactly one was given; both or neither is accepted.
    if ((f.encrypt_rounds == nullptr) != (f.decrypt_rounds == nullptr)) {
        return "gives one of encrypt_rounds and decrypt_rounds without the other";
    }
    return {};
}

std::string tooSmall(const char* what, std::size_t size, std::size_t required) {
    return std::string("gives a ") + what + " of " + std::to_string(size) + " bytes, smaller than the " +
           std::to_string(required) + " of version " + std::to_string(RV_PLUGIN_VERSION);
}

// A table of the plug-in's own size into this header's layout: the fields
// within that size copied, the rest left null.
template <typename Table>
void copyTable(const Table* table, Table& into) {
    into = Table{};
    // A table longer than this header's is cut at the fields known here, and a shorter one is
    // copied only as far as it goes, so nothing is read past its stated size.
    const std::size_t size = table->size < sizeof(Table) ? table->size : sizeof(Table);
    std::memcpy(static_cast<void*>(&into), table, size);
    // The copy brought the plug-in's own size along; this replaces it with the number of bytes
    // really taken over.
    into.size = size;
}

// Takes the fields one by one, with no size to test, and finds no fault of its own: the empty
// string sends the descriptor on to contentFault.
std::string readVersion1(const version1::Descriptor& old, PluginDescriptor& d) {
    d.kind = old.kind;
    d.pairs = old.pairs;
    d.name = old.name;
    d.hasCipherInterface = old.cipher_interface != nullptr;
    d.hasBlockFunction = old.block_function != nullptr;
    if (const version1::CipherInterface* c = old.cipher_interface) {
        // Filled by position, so the order must follow rv_cipher_interface. The three nulls at the
        // end stand for the optional fields, release_key first.
        d.cipherInterface = {sizeof(rv_cipher_interface),
                             c->key_size,
                             c->key_alignment,
                             c->cipher_size,
                             c->cipher_alignment,
                             c->set_key_block_length,
                             c->set_cipher_block_length,
                             c->make_key,
                             c->cipher_init,
                             c->block_encrypt,
                             c->block_decrypt,
                             c->block_rounds,
                             nullptr,
                             nullptr,
                             nullptr};
    }
    if (const version1::BlockFunction* f = old.block_function) {
        d.blockFunction = {
            sizeof(rv_block_function), f->context_size,   f->context_alignment, f->set_key, f->encrypt_block,
            f->decrypt_block,          f->encrypt_rounds, f->decrypt_rounds,    nullptr,    nullptr};
    }
    return {};
}

std::string readVersion2(const rv_plugin& plugin, PluginDescriptor& d) {
    // Tested before any field after the size is read, since a shorter descriptor would be read
    // past its end.
    if (plugin.size < sizeof(rv_plugin)) return tooSmall("descriptor", plugin.size, sizeof(rv_plugin));
    d.kind = plugin.kind;
    d.pairs = plugin.pairs;
    d.name = plugin.name;
    d.hasCipherInterface = plugin.cipher_interface != nullptr;
    d.hasBlockFunction = plugin.block_function != nullptr;
    if (plugin.cipher_interface != nullptr) {
        // Only the required part must be there; optional fields the table does not reach stay null
        // through copyTable.
        if (plugin.cipher_interface->size < RequiredInterfaceSize) {
            return tooSmall("cipher interface table", plugin.cipher_interface->size, RequiredInterfaceSize);
        }
        copyTable(plugin.cipher_interface, d.cipherInterface);
    }
    if (plugin.block_function != nullptr) {
        if (plugin.block_function->size < RequiredBlockFunctionSize) {
            return tooSmall("block function table", plugin.block_function->size, RequiredBlockFunctionSize);
        }
        copyTable(plugin.block_function, d.blockFunction);
    }
    return {};
}

std::string contentFault(const PluginDescriptor& d) {
    if (d.hasCipherInterface && d.hasBlockFunction) {
        return "gives both a cipher interface and a block function table; a plug-in gives the table of "
               "its kind only";
    }
    if (d.name == nullptr) return "gives no name (name is NULL)";
    if (d.pairs == 0) return "declares no key/block pair";
    // Any bit left once the known pairs are masked out is refused. implementationOf narrows the
    // mask to 16 bits later and depends on this.
    if ((d.pairs & ~static_cast<std::uint32_t>(RV_ALL_PAIRS)) != 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(d.pairs));
        return std::string("declares a key/block pair outside the nine (pairs 0x") + hex + ")";
    }
    // A table of the other kind given alone ends here as the kind's own table missing, since
    // giving both was refused above.
    switch (d.kind) {
        case RV_KIND_CIPHER_INTERFACE:
            if (!d.hasCipherInterface) return "is a cipher interface but gives no table of it";
            return interfaceFault(d.cipherInterface);
        case RV_KIND_BLOCK_FUNCTION:
            if (!d.hasBlockFunction) return "is a block function but gives no table of it";
            return blockFunctionFault(d.blockFunction);
        default: return "is of an unknown kind " + std::to_string(d.kind);
    }
}

}  // namespace

std::string readDescriptor(const void* exported, PluginDescriptor& descriptor) {
    // Starts from an empty descriptor, so no field of an earlier read survives into this one.
    descriptor = PluginDescriptor{};
    // The version is the first field of every version's descriptor.
    std::uint32_t version = 0;
    // Copied as bytes, because the type to cast to is known only once the version is.
    std::memcpy(&version, exported, sizeof version);
    descriptor.version = version;
    std::string fault;
    if (version == 1) {
        fault = readVersion1(*static_cast<const version1::Descriptor*>(exported), descriptor);
    } else if (version == RV_PLUGIN_VERSION) {
        fault = readVersion2(*static_cast<const rv_plugin*>(exported), descriptor);
    } else {
        return "has a descriptor of version " + std::to_string(version) + "; this program reads versions 1 " +
               (RV_PLUGIN_VERSION == 2 ? "and " : "to ") + std::to_string(RV_PLUGIN_VERSION);
    }
    // A layout fault wins: after one, a table may not have been copied, and contentFault would
    // judge empty fields.
    return fault.empty() ? contentFault(descriptor) : fault;
}

std::string descriptorFault(const rv_plugin& plugin) {
    PluginDescriptor descriptor;
    // The version field still picks the layout, although the parameter has the current type.
    return readDescriptor(&plugin, descriptor);
}

CipherImplementation implementationOf(const PluginDescriptor& plugin, const char* name) {
    const auto pairs = static_cast<std::uint16_t>(plugin.pairs);
    if (plugin.kind == RV_KIND_BLOCK_FUNCTION) {
        return blockFunctionCipher(plugin.blockFunction, pairs, name);
    }
    const rv_cipher_interface& c = plugin.cipherInterface;
    CipherImplementation cipher{name,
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
    // Null when the plug-in's table is of version 1 or ends before these fields.
    cipher.releaseKey = c.release_key;
    cipher.releaseCipher = c.release_cipher;
    // Called on the key instance as it is: the guards follow it.
    cipher.roundKeys = c.round_keys;
    return guardedInterface(cipher);
}

}  // namespace rijndael::plugin
