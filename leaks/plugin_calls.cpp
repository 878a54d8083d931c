/*
 * Drives one plug-in for one key size, block size and direction through whichever of its two
 * function tables it offers. The constructor selects the table and allocates the instances, and
 * the other methods branch on whether interface_ is set. Callers have to look at fault() first,
 * then call prepare and setKey before block or roundState, since these work on the key instance
 * that setKey fills.
 */
#include "leaks/plugin_calls.h"

#include <cstdlib>
#include <cstring>

namespace rijndael::leaks {

namespace {

// aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes at alignment 16
// become 112. Alignments below that of a pointer, zero included, are raised to it, which also
// keeps the division valid.
void* room(std::size_t size, std::size_t alignment) {
    const std::size_t a = alignment < sizeof(void*) ? sizeof(void*) : alignment;
    const std::size_t rounded = (size + a - 1) / a * a;
    void* p = std::aligned_alloc(a, rounded);
    if (p != nullptr) std::memset(p, 0, rounded);
    return p;
}

constexpr char Digits[] = "0123456789ABCDEF";

}  // namespace

PluginCalls::PluginCalls(const plugin::PluginDescriptor& plugin, std::int32_t keyBits, std::int32_t blockBits,
                         bool decrypting)
    : keyBits_(keyBits), blockBits_(blockBits), decrypting_(decrypting) {
    // Returns with neither table selected, so methods that call the plug-in must not be used after
    // this fault.
    if ((plugin.pairs & RV_PAIR(keyBits, blockBits)) == 0) {
        fault_ = "the plug-in does not declare this pair";
        return;
    }
    if (plugin.kind == RV_KIND_CIPHER_INTERFACE) {
        interface_ = &plugin.cipherInterface;
        keySize_ = interface_->key_size;
        key_ = room(interface_->key_size, interface_->key_alignment);
        cipher_ = room(interface_->cipher_size, interface_->cipher_alignment);
        if (key_ == nullptr || cipher_ == nullptr) {
            fault_ = "no memory for the instances";
            return;
        }
        // The block lengths go into both instances before cipher_init and make_key are called on
        // them.
        interface_->set_key_block_length(key_, blockBits);
        interface_->set_cipher_block_length(cipher_, blockBits);
        const std::int32_t result = interface_->cipher_init(cipher_, RV_MODE_ECB, nullptr);
        if (result != RV_RESULT_OK) fault_ = "cipherInit refused ECB with result " + std::to_string(result);
    } else {
        function_ = &plugin.blockFunction;
        keySize_ = function_->context_size;
        key_ = room(function_->context_size, function_->context_alignment);
        if (key_ == nullptr) fault_ = "no memory for the context";
    }
}

PluginCalls::~PluginCalls() {
    // The plug-in's release functions run before the memory is freed. They also run when
    // cipher_init refused or setKey was never called, and then get an instance that no key set-up
    // has filled.
    if (interface_ != nullptr) {
        if (key_ != nullptr && interface_->release_key != nullptr) interface_->release_key(key_);
        if (cipher_ != nullptr && interface_->release_cipher != nullptr) interface_->release_cipher(cipher_);
    } else if (function_ != nullptr && key_ != nullptr && function_->destroy_context != nullptr) {
        function_->destroy_context(key_);
    }
    std::free(key_);
    std::free(cipher_);
}

void PluginCalls::prepare(const std::uint8_t* bytes, PluginKey& key) const {
    std::memcpy(key.bytes, bytes, static_cast<std::size_t>(keyBytes()));
    // High half first: the byte 0x3A becomes "3A". A 16-byte key fills 32 characters, with the
    // terminator at index 32.
    for (int k = 0; k < keyBytes(); ++k) {
        key.text[2 * k] = Digits[bytes[k] >> 4];
        key.text[2 * k + 1] = Digits[bytes[k] & 15];
    }
    key.text[2 * keyBytes()] = '\0';
}

std::size_t PluginCalls::keyInstanceSize() const {
    return keySize_;
}

void* PluginCalls::keyMemory(PluginKey& key) const {
    return interface_ != nullptr ? static_cast<void*>(key.text) : static_cast<void*>(key.bytes);
}

// The terminator is not counted: a 128-bit key is 32 bytes of text or 16 raw bytes.
std::size_t PluginCalls::keyMemorySize() const {
    return static_cast<std::size_t>(interface_ != nullptr ? 2 * keyBytes() : keyBytes());
}

int PluginCalls::setKey(const PluginKey& key) {
    if (interface_ != nullptr) {
        const std::int32_t result =
            interface_->make_key(key_, decrypting_ ? RV_DIR_DECRYPT : RV_DIR_ENCRYPT, keyBits_, key.text);
        return result == RV_RESULT_OK ? 0 : result;
    }
    return function_->set_key(key_, key.bytes, keyBits_, blockBits_);
}

bool PluginCalls::block(const std::uint8_t* in, std::uint8_t* out, std::int32_t& result) {
    // The block functions return nothing, so for them result stays at the full block and the call
    // counts as done.
    result = blockBits_;
    if (interface_ != nullptr) {
        result = decrypting_ ? interface_->block_decrypt(cipher_, key_, in, blockBits_, out)
                             : interface_->block_encrypt(cipher_, key_, in, blockBits_, out);
        return result == blockBits_;
    }
    if (decrypting_) {
        function_->decrypt_block(key_, in, out);
    } else {
        function_->encrypt_block(key_, in, out);
    }
    return true;
}

bool PluginCalls::hasRounds() const {
    // A block function must have both directions, even though this object uses just one.
    return interface_ != nullptr
               ? interface_->block_rounds != nullptr
               : function_->encrypt_rounds != nullptr && function_->decrypt_rounds != nullptr;
}

int PluginCalls::rounds() const {
    // Rijndael's round count follows the larger of key and block: 128 and 128 give 10, a 128-bit
    // key with 256-bit blocks gives 14.
    const std::int32_t larger = keyBits_ > blockBits_ ? keyBits_ : blockBits_;
    return larger / 32 + 6;
}

// Calls the pointers unchecked, so hasRounds() must be true. A cipher interface is told no
// direction here; it got that in make_key.
void PluginCalls::roundState(const std::uint8_t* in, std::uint8_t* out, std::int32_t rounds) {
    if (interface_ != nullptr) {
        interface_->block_rounds(cipher_, key_, in, blockBits_, out, rounds);
    } else if (decrypting_) {
        function_->decrypt_rounds(key_, in, out, rounds);
    } else {
        function_->encrypt_rounds(key_, in, out, rounds);
    }
}

}  // namespace rijndael::leaks
