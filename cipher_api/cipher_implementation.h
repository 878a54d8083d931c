// A cipher implementation as the record computations see it: the six calls
// of the cipher interface over instances whose layout only the implementation
// knows. The caller allocates each instance (InstanceRoom: zeroed, of the
// declared size and alignment), sets its block length through the
// implementation, and never looks inside it. The project's own cipher
// (builtinCipher), the tests' stand-in and a loaded plug-in are each one of
// these; the program chooses one at the top and hands it down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rijndael {

// The nine key/block pairs as bits of a mask: bit 3 * k + b for key length
// 128, 192, 256 (k = 0, 1, 2) and block length 128, 192, 256 (b = 0, 1, 2).
inline constexpr std::uint16_t AllPairs = 0x1ff;

// The bit of a pair in such a mask; 0 for lengths outside the nine pairs.
constexpr std::uint16_t pairBit(std::int32_t keyLen, std::int32_t blockLen) {
    const int k = keyLen == 128 ? 0 : keyLen == 192 ? 1 : keyLen == 256 ? 2 : -1;
    const int b = blockLen == 128 ? 0 : blockLen == 192 ? 1 : blockLen == 256 ? 2 : -1;
    return k < 0 || b < 0 ? 0 : static_cast<std::uint16_t>(1u << (3 * k + b));
}

// The largest instance an implementation may have, and the strictest
// alignment: room for every layout seen in practice (a plug-in may declare
// 16 KiB, and the program puts a small header of its own before a block
// function's context), small enough for the stack of any thread that
// computes records.
inline constexpr std::size_t MaxInstanceSize = 16384 + 256;
inline constexpr std::size_t MaxInstanceAlignment = 64;

struct CipherImplementation {
    const char* name;  // for messages: "the built-in cipher", a plug-in's path

    std::size_t keyInstanceSize;       // 1 .. MaxInstanceSize
    std::size_t keyInstanceAlignment;  // a power of two up to MaxInstanceAlignment
    std::size_t cipherInstanceSize;
    std::size_t cipherInstanceAlignment;

    // Set the block length (bits) in a zeroed or used instance: before makeKey
    // in the key instance, before cipherInit in the cipher instance.
    void (*setKeyBlockLength)(void* key, std::int32_t blockLen);
    void (*setCipherBlockLength)(void* cipher, std::int32_t blockLen);

    // The cipher interface (cipher_api.h), with the same arguments and result
    // codes; instances are the caller's rooms.
    std::int32_t (*makeKey)(void* key, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial);
    std::int32_t (*cipherInit)(void* cipher, std::uint8_t mode, const char* IV);
    std::int32_t (*blockEncrypt)(const void* cipher, const void* key, const std::uint8_t* input,
                                 std::int32_t inputLen, std::uint8_t* outBuffer);
    std::int32_t (*blockDecrypt)(const void* cipher, const void* key, const std::uint8_t* input,
                                 std::int32_t inputLen, std::uint8_t* outBuffer);
    // Null when the implementation has none: no intermediate values then.
    std::int32_t (*blockRounds)(const void* cipher, const void* key, const std::uint8_t* input,
                                std::int32_t inputLen, std::uint8_t* outBuffer, std::int32_t rounds);

    std::uint16_t pairs;  // the pairs it supports (pairBit); others are never run on it

    // Or null: called once for each instance set up (its block length set)
    // when its room is done with it, whatever it held (InstanceRoom).
    void (*releaseKey)(void* key) = nullptr;
    void (*releaseCipher)(void* cipher) = nullptr;

    // Null, or a Monte Carlo record's operations run by the implementation
    // itself (a program behind a pipe, where one round trip per operation
    // would cost more than the cipher): `steps` operations in `mode` and
    // `direction` with the key made for that direction, from the chaining
    // value `iv` (CBC) and the first input `data`, chained as the Monte Carlo
    // files chain them (records/monte_carlo_records.h). Writes the last
    // output and the one before it, blockLen / 8 bytes each. RESULT_OK, or the
    // code a block operation would have returned.
    std::int32_t (*monteCarloSteps)(const void* key, std::uint8_t mode, std::uint8_t direction,
                                    std::int32_t blockLen, std::int32_t steps, const std::uint8_t* iv,
                                    const std::uint8_t* data, std::uint8_t* last,
                                    std::uint8_t* previous) = nullptr;

    // Null, or the expanded key of a key made for encryption: round keys 0 ..
    // Nr one after the other, each blockLen / 8 bytes laid out as a block,
    // at most outSize bytes written. Returns the bytes of the whole expanded
    // key, or a negative number when the implementation cannot tell.
    std::int32_t (*roundKeys)(const void* key, std::uint8_t* out, std::size_t outSize) = nullptr;
};

// The project's own cipher (cipher_api.h), all nine pairs.
const CipherImplementation& builtinCipher();

// Caller-allocated room for one instance of any implementation. An instance
// stays where it was made, never copied or moved (an implementation may keep
// pointers into it); it is released, when its implementation asks for that,
// once: when the room is made fresh again or ends.
class InstanceRoom {
public:
    InstanceRoom() = default;
    InstanceRoom(const InstanceRoom&) = delete;
    InstanceRoom& operator=(const InstanceRoom&) = delete;
    ~InstanceRoom() { release(); }

    // The room, zeroed for `size` bytes (a fresh instance), what it held released.
    void* fresh(std::size_t size) {
        release();
        std::memset(bytes_, 0, size);
        return bytes_;
    }
    // A fresh key or cipher instance of `cipher` set to blockLen, released as
    // the implementation asks.
    void* freshKey(const CipherImplementation& cipher, std::int32_t blockLen) {
        cipher.setKeyBlockLength(fresh(cipher.keyInstanceSize), blockLen);
        release_ = cipher.releaseKey;
        return bytes_;
    }
    void* freshCipher(const CipherImplementation& cipher, std::int32_t blockLen) {
        cipher.setCipherBlockLength(fresh(cipher.cipherInstanceSize), blockLen);
        release_ = cipher.releaseCipher;
        return bytes_;
    }
    // The release of an instance made here by other means; null: none.
    void releaseWith(void (*release)(void*)) { release_ = release; }
    void* get() { return bytes_; }
    const void* get() const { return bytes_; }

private:
    void release() {
        if (release_ != nullptr) release_(bytes_);
        release_ = nullptr;
    }

    void (*release_)(void*) = nullptr;
    alignas(MaxInstanceAlignment) unsigned char bytes_[MaxInstanceSize];
};

// A fresh key instance and cipher instance of `cipher`, both set to blockLen.
struct Instances {
    Instances(const CipherImplementation& cipher, std::int32_t blockLen) {
        keyRoom.freshKey(cipher, blockLen);
        cipherRoom.freshCipher(cipher, blockLen);
    }
    void* key() { return keyRoom.get(); }
    void* instance() { return cipherRoom.get(); }

    InstanceRoom keyRoom;
    InstanceRoom cipherRoom;
};

// The functions of an implementation written in C++ against typed instances
// (a KeyInstance and CipherInstance of its own, each with a blockLen member)
// as a CipherImplementation: the project's cipher and the stand-in use it.
template <
    typename Key, typename Cipher, std::int32_t (*MakeKey)(Key*, std::uint8_t, std::int32_t, const char*),
    std::int32_t (*CipherInit)(Cipher*, std::uint8_t, const char*),
    std::int32_t (*BlockEncrypt)(const Cipher*, const Key*, const std::uint8_t*, std::int32_t, std::uint8_t*),
    std::int32_t (*BlockDecrypt)(const Cipher*, const Key*, const std::uint8_t*, std::int32_t, std::uint8_t*),
    std::int32_t (*BlockRounds)(const Cipher*, const Key*, const std::uint8_t*, std::int32_t, std::uint8_t*,
                                std::int32_t)>
struct TypedImplementation {
    static void setKeyBlockLength(void* key, std::int32_t blockLen) {
        static_cast<Key*>(key)->blockLen = blockLen;
    }
    static void setCipherBlockLength(void* cipher, std::int32_t blockLen) {
        static_cast<Cipher*>(cipher)->blockLen = blockLen;
    }
    static std::int32_t makeKey(void* key, std::uint8_t direction, std::int32_t keyLen,
                                const char* keyMaterial) {
        return MakeKey(static_cast<Key*>(key), direction, keyLen, keyMaterial);
    }
    static std::int32_t cipherInit(void* cipher, std::uint8_t mode, const char* IV) {
        return CipherInit(static_cast<Cipher*>(cipher), mode, IV);
    }
    static std::int32_t blockEncrypt(const void* cipher, const void* key, const std::uint8_t* input,
                                     std::int32_t inputLen, std::uint8_t* outBuffer) {
        return BlockEncrypt(static_cast<const Cipher*>(cipher), static_cast<const Key*>(key), input, inputLen,
                            outBuffer);
    }
    static std::int32_t blockDecrypt(const void* cipher, const void* key, const std::uint8_t* input,
                                     std::int32_t inputLen, std::uint8_t* outBuffer) {
        return BlockDecrypt(static_cast<const Cipher*>(cipher), static_cast<const Key*>(key), input, inputLen,
                            outBuffer);
    }
    static std::int32_t blockRounds(const void* cipher, const void* key, const std::uint8_t* input,
                                    std::int32_t inputLen, std::uint8_t* outBuffer, std::int32_t rounds) {
        return BlockRounds(static_cast<const Cipher*>(cipher), static_cast<const Key*>(key), input, inputLen,
                           outBuffer, rounds);
    }

    static constexpr CipherImplementation describe(const char* name, std::uint16_t pairs) {
        return {name,
                sizeof(Key),
                alignof(Key),
                sizeof(Cipher),
                alignof(Cipher),
                setKeyBlockLength,
                setCipherBlockLength,
                makeKey,
                cipherInit,
                blockEncrypt,
                blockDecrypt,
                blockRounds,
                pairs};
    }
};

}  // namespace rijndael
