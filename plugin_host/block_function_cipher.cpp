// The chaining and the checks follow cipher_api/ call for call, so that a
// block function that computes the right blocks passes every record and its
// result codes are never what a test looks at.
#include "plugin_host/block_function_cipher.h"

#include <cstring>

#include "cipher_api/cipher_api.h"
#include "plugin_host/guard_bytes.h"
#include "plugin_host/wrapped_instance.h"

namespace rijndael::plugin {

namespace {

// The callbacks below have no parameter for the plug-in, so they find its function table here.
// They use the pointer without a test, so blockFunctionCipher must have run before any of them.
const rv_block_function* active = nullptr;
// One bit for each supported pair of key and block length, tested with pairBit in makeKey.
std::uint16_t activePairs = 0;
// How encrypt_block and decrypt_block are called: in place (in == out) or
// apart. The records call encryption in place and decryption apart; the
// multi-block cases call both both ways.
bool encryptInPlace = true;
bool decryptInPlace = false;

// The plug-in's context follows the header, at an offset that keeps its
// alignment (at most RV_MAX_INSTANCE_ALIGNMENT).
constexpr std::size_t ContextOffset = 128;

// The program's own header at the start of the key room. The room holds this header, then the
// plug-in's context at ContextOffset, then the guard bytes directly after context_size bytes.
struct BlockKey {
    std::uint8_t direction = 0;
    bool ready = false;         // the plug-in accepted the key last set
    bool contextGiven = false;  // the context went to set_key: destroy_context is due
    std::int32_t keyLen = 0;
    std::int32_t blockLen = 0;
    char keyMaterial[MaxKeyTextLength + 1] = {};
};
// A header larger than the offset would overlap the context, and a new field counts towards that
// limit. The next two checks keep the context aligned whenever the room is, and make the largest
// permitted context fit with its guard into MaxInstanceSize.
static_assert(sizeof(BlockKey) <= ContextOffset);
static_assert(ContextOffset % RV_MAX_INSTANCE_ALIGNMENT == 0);
static_assert(ContextOffset + RV_MAX_INSTANCE_SIZE + GuardBytes <= MaxInstanceSize);

using BlockCipher = WrappedCipher;

BlockKey* keyOf(void* key) {
    return static_cast<BlockKey*>(key);
}
const BlockKey* keyOf(const void* key) {
    return static_cast<const BlockKey*>(key);
}
void* contextOf(void* key) {
    return static_cast<unsigned char*>(key) + ContextOffset;
}
const void* contextOf(const void* key) {
    return static_cast<const unsigned char*>(key) + ContextOffset;
}

// The guard after the context, and after an output block of B bytes.
const std::uint8_t* contextGuard(const void* key) {
    return static_cast<const std::uint8_t*>(contextOf(key)) + active->context_size;
}
void checkContext(const void* key, const char* call) {
    // The guard's place depends on context_size of the active table, so filling and checking agree
    // only while the same plug-in stays active.
    checkGuard(contextGuard(key), active->context_size, "its context (context_size)", call);
}
void checkBlock(const std::uint8_t* block, std::size_t B, const char* call) {
    checkGuard(block + B, B, "an output block", call);
}

// Has to run before makeKey, which reads the block length from the header and checks the guard
// right after set_key; a guard not yet filled would look like an overrun by the plug-in.
void setKeyBlockLength(void* key, std::int32_t blockLen) {
    keyOf(key)->blockLen = blockLen;
    fillGuard(const_cast<std::uint8_t*>(contextGuard(key)));
}
void setCipherBlockLength(void* cipher, std::int32_t blockLen) {
    static_cast<BlockCipher*>(cipher)->blockLen = blockLen;
}

std::int32_t makeKey(void* keyRoom, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial) {
    if (keyRoom == nullptr) return ERR_KEY_INSTANCE;
    BlockKey& key = *keyOf(keyRoom);
    // The text is stored in the header first, because decodeWrappedKey takes the key from there
    // and not from the argument.
    const std::int32_t kept = keepWrappedKeyText(key, direction, keyLen, keyMaterial);
    if (kept != RESULT_OK) return kept;
    std::uint8_t bytes[MaxKeyBytes];
    if (!decodeWrappedKey(key, bytes)) return ERR_KEY_MATERIAL;
    key.ready = false;
    // A pair outside the mask never reaches the plug-in: ready stays false and the caller gets
    // ERR_KEY_MATERIAL, the same code as for a key that set_key turns down.
    if ((activePairs & pairBit(keyLen, key.blockLen)) != 0) {
        // Set before the call and whatever its result, so that a context whose key was turned down
        // is still handed to destroy_context.
        key.contextGiven = true;
        key.ready = active->set_key(contextOf(keyRoom), bytes, keyLen, key.blockLen) == 0;
        checkContext(keyRoom, "set_key");
    }
    return key.ready ? RESULT_OK : ERR_KEY_MATERIAL;
}

std::int32_t blockEncrypt(const void* cipherRoom, const void* keyRoom, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    const auto* cipher = static_cast<const BlockCipher*>(cipherRoom);
    const std::int32_t refused = wrappedRefusal(true, cipher, keyOf(keyRoom));
    if (refused != RESULT_OK) return refused;
    // Lengths are in bits and a partial block at the end is left out: 300 bits with 128-bit blocks
    // give 2 blocks and a return value of 256. Zero or negative lengths give no blocks and return
    // 0.
    const std::int32_t blocks = inputLen > 0 ? inputLen / cipher->blockLen : 0;
    const std::size_t B = static_cast<std::size_t>(cipher->blockLen / 8);
    const void* context = contextOf(keyRoom);
    std::uint8_t chain[MaxBlockBytes];
    // The chaining value is a local copy, so the IV in the cipher instance is unchanged and a
    // second call starts from it again.
    std::memcpy(chain, cipher->IV, B);
    for (std::int32_t b = 0; b < blocks; ++b) {
        std::uint8_t in[MaxBlockBytes + GuardBytes];
        std::uint8_t block[MaxBlockBytes + GuardBytes];
        // In place, the input is prepared in the output block itself; apart, it is prepared in a
        // buffer of its own. The XOR below works on either, and never on the caller's input.
        std::uint8_t* source = encryptInPlace ? block : in;
        std::memcpy(source, input + b * B, B);
        if (cipher->mode == MODE_CBC) {
            for (std::size_t k = 0; k < B; ++k) source[k] ^= chain[k];
        }
        fillGuard(block + B);
        active->encrypt_block(context, source, block);
        checkBlock(block, B, "encrypt_block");
        checkContext(keyRoom, "encrypt_block");
        // Only the B bytes of the block are copied, so the plug-in never writes to outBuffer
        // itself and the guard stays in the local buffer.
        std::memcpy(outBuffer + b * B, block, B);
        std::memcpy(chain, block, B);
    }
    return blocks * cipher->blockLen;
}

// CBC from the last block to the first, so that in place every block still
// reads the ciphertext before it.
std::int32_t blockDecrypt(const void* cipherRoom, const void* keyRoom, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    const auto* cipher = static_cast<const BlockCipher*>(cipherRoom);
    const std::int32_t refused = wrappedRefusal(false, cipher, keyOf(keyRoom));
    if (refused != RESULT_OK) return refused;
    const std::int32_t blocks = inputLen > 0 ? inputLen / cipher->blockLen : 0;
    const std::size_t B = static_cast<std::size_t>(cipher->blockLen / 8);
    const void* context = contextOf(keyRoom);
    for (std::int32_t b = blocks - 1; b >= 0; --b) {
        std::uint8_t block[MaxBlockBytes + GuardBytes];
        // In place needs a copy first, since the plug-in overwrites its source. Apart, it reads
        // the caller's input directly and writes to the local block.
        if (decryptInPlace) std::memcpy(block, input + b * B, B);
        fillGuard(block + B);
        active->decrypt_block(context, decryptInPlace ? block : input + b * B, block);
        checkBlock(block, B, "decrypt_block");
        checkContext(keyRoom, "decrypt_block");
        if (cipher->mode == MODE_CBC) {
            // With three blocks, block 2 is XORed with ciphertext block 1, block 1 with block 0,
            // and block 0 with the IV. Going forwards with outBuffer equal to input, block 0 would
            // already be plaintext when block 1 needs it.
            const std::uint8_t* chain = b == 0 ? cipher->IV : input + (b - 1) * B;
            for (std::size_t k = 0; k < B; ++k) block[k] ^= chain[k];
        }
        std::memcpy(outBuffer + b * B, block, B);
    }
    return blocks * cipher->blockLen;
}

std::int32_t blockRounds(const void* cipherRoom, const void* keyRoom, const std::uint8_t* input, std::int32_t,
                         std::uint8_t* outBuffer, std::int32_t rounds) {
    const auto* cipher = static_cast<const BlockCipher*>(cipherRoom);
    const BlockKey* key = keyOf(keyRoom);
    // The upper limit on the block length protects the local block buffer below, which has room
    // for MaxBlockBytes and the guard.
    if (cipher == nullptr || key == nullptr || cipher->blockLen != key->blockLen ||
        cipher->blockLen > MaxBlockBytes * 8) {
        return ERR_CIPHER_STATE;
    }
    if (key->direction != DIR_ENCRYPT && key->direction != DIR_DECRYPT) return ERR_KEY_DIRECTION;
    if (!key->ready) return ERR_KEY_MATERIAL;
    const std::int32_t Nr = roundsFor(key->keyLen, key->blockLen);
    // Out-of-range counts are clamped, not refused: with a 128-bit key and block Nr is 10, so 12
    // becomes 10 and -1 becomes 0.
    const std::int32_t r = rounds < 0 ? 0 : (rounds > Nr ? Nr : rounds);
    const std::size_t B = static_cast<std::size_t>(cipher->blockLen / 8);
    std::uint8_t block[MaxBlockBytes + GuardBytes];
    fillGuard(block + B);
    const char* call = key->direction == DIR_ENCRYPT ? "encrypt_rounds" : "decrypt_rounds";
    // The key's direction chooses the function, as the call has no direction of its own. Exactly
    // one block is computed, without chaining, and the input length is ignored.
    if (key->direction == DIR_ENCRYPT) {
        active->encrypt_rounds(contextOf(keyRoom), input, block, r);
    } else {
        active->decrypt_rounds(contextOf(keyRoom), input, block, r);
    }
    checkBlock(block, B, call);
    checkContext(keyRoom, call);
    std::memcpy(outBuffer, block, static_cast<std::size_t>(cipher->blockLen / 8));
    return RESULT_OK;
}

void releaseKey(void* keyRoom) {
    // Without a set_key call there is no context to destroy, for example when the pair was not
    // supported. The guard lies in the key room, outside the context, so it can still be checked
    // after the context is destroyed.
    if (!keyOf(keyRoom)->contextGiven) return;
    active->destroy_context(contextOf(keyRoom));
    checkContext(keyRoom, "destroy_context");
}

std::int32_t roundKeys(const void* keyRoom, std::uint8_t* out, std::size_t outSize) {
    // Returns 0 for a key that is not ready, without calling the plug-in. Otherwise the plug-in's
    // own result is passed on unchanged, and outSize tells it how much room out has.
    if (!keyOf(keyRoom)->ready) return 0;
    const std::int32_t bytes = active->round_keys(contextOf(keyRoom), out, outSize);
    checkContext(keyRoom, "round_keys");
    return bytes;
}

}  // namespace

CipherImplementation blockFunctionCipher(const rv_block_function& functions, std::uint16_t pairs,
                                         const char* name) {
    // Only the address is kept, so the table must outlive every use of the returned
    // implementation.
    active = &functions;
    activePairs = pairs;
    const std::size_t alignment =
        functions.context_alignment > alignof(BlockKey) ? functions.context_alignment : alignof(BlockKey);
    CipherImplementation cipher{name,
                                ContextOffset + functions.context_size + GuardBytes,
                                alignment,
                                sizeof(BlockCipher),
                                alignof(BlockCipher),
                                setKeyBlockLength,
                                setCipherBlockLength,
                                makeKey,
                                initWrappedCipher,
                                blockEncrypt,
                                blockDecrypt,
                                functions.encrypt_rounds != nullptr ? blockRounds : nullptr,
                                pairs};
    if (functions.destroy_context != nullptr) cipher.releaseKey = releaseKey;
    if (functions.round_keys != nullptr) cipher.roundKeys = roundKeys;
    return cipher;
}

void setBlockCallArrangement(bool inPlace) {
    encryptInPlace = inPlace;
    decryptInPlace = inPlace;
}

void resetBlockCallArrangement() {
    encryptInPlace = true;
    decryptInPlace = false;
}

}  // namespace rijndael::plugin
