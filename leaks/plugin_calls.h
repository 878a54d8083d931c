// The calls a leak search makes on a loaded plug-in, straight through its
// descriptor's table (in the child process only): the key set up for one
// direction, then blocks processed one at a time, and the round functions
// where it has them. A block-function plug-in gets the key as bytes, a
// cipher-interface plug-in as the hexadecimal text that makeKey reads, so
// that a search marks exactly what the plug-in is handed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <rijndael-vectors/plugin.h>

#include "plugin_host/plugin_descriptor.h"

namespace rijndael::leaks {

inline constexpr int MaxKeyBytes = 32;
inline constexpr int MaxBlockBytes = 32;

// A key in the form its plug-in takes it.
struct PluginKey {
    std::uint8_t bytes[MaxKeyBytes] = {};
    char text[2 * MaxKeyBytes + 1] = {};
};

class PluginCalls {
public:
    // Rooms for the instances (zeroed, with the declared alignment) and, for
    // a cipher interface, cipherInit for ECB. `fault` is empty when the calls
    // can be made; otherwise why not (the pair is not declared, cipherInit
    // refused, no room). The descriptor must outlive the calls; the
    // instances are released (where the plug-in has the functions) and freed
    // at the end.
    PluginCalls(const plugin::PluginDescriptor& plugin, std::int32_t keyBits, std::int32_t blockBits,
                bool decrypting);
    ~PluginCalls();
    PluginCalls(const PluginCalls&) = delete;
    PluginCalls& operator=(const PluginCalls&) = delete;

    const std::string& fault() const { return fault_; }
    bool cipherInterface() const { return interface_ != nullptr; }
    bool decrypting() const { return decrypting_; }
    int keyBytes() const { return keyBits_ / 8; }
    int blockBytes() const { return blockBits_ / 8; }

    // `bytes` as the plug-in takes them, and the memory it reads the key from.
    void prepare(const std::uint8_t* bytes, PluginKey& key) const;
    void* keyMemory(PluginKey& key) const;
    std::size_t keyMemorySize() const;

    // The key instance (a block function: its context) and its size: what
    // the key set-up fills in.
    void* keyInstance() { return key_; }
    std::size_t keyInstanceSize() const;

    // The key set up for this direction: 0, or the plug-in's refusal (a
    // result code of makeKey, or what set_key returned).
    int setKey(const PluginKey& key);

    // One block encrypted or decrypted: true, or false with `result` what
    // blockEncrypt or blockDecrypt returned instead of the block's bits.
    bool block(const std::uint8_t* in, std::uint8_t* out, std::int32_t& result);

    // The round functions: whether there are any, the number of rounds, and
    // one call (the state after `rounds` rounds, as plugin.h says).
    bool hasRounds() const;
    int rounds() const;
    void roundState(const std::uint8_t* in, std::uint8_t* out, std::int32_t rounds);

private:
    const rv_cipher_interface* interface_ = nullptr;
    const rv_block_function* function_ = nullptr;
    std::int32_t keyBits_;
    std::int32_t blockBits_;
    bool decrypting_;
    void* key_ = nullptr;     // the key instance or the block function's context
    void* cipher_ = nullptr;  // the cipher instance (cipher interface only)
    std::size_t keySize_ = 0;
    std::string fault_;
};

}  // namespace rijndael::leaks
