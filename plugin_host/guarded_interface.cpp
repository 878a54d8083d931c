/*
 * Puts a checking layer between the caller and one plug-in's table of functions. guardedInterface
 * saves the plug-in's table in inner and returns a copy with larger instances and the wrappers
 * from here. The block-length setters fill the guard behind an instance, so they have to run
 * before the other calls on it, whose wrappers call through inner and then look at that guard.
 * Block operations also go through onRoom, which guards the output. Result codes pass through
 * unchanged.
 */
#include "plugin_host/guarded_interface.h"

#include <cstdint>
#include <cstring>

#include "plugin_host/guard_bytes.h"
#include "records/record_values.h"

namespace rijndael::plugin {

namespace {

CipherImplementation inner{};

// After a cipher instance's guard: the block length it was set to, which
// says how many bytes of output a call is due to write.
constexpr std::size_t BlockLengthAt = GuardBytes;
// With an instance of 100 bytes the guard takes bytes 100 to 115 and the block length 116 to 119;
// four more stay unused, 124 in all. Key instances grow by the same amount but use the guard
// alone.
constexpr std::size_t Extra = GuardBytes + 2 * sizeof(std::int32_t);

std::uint8_t* keyGuard(const void* key) {
    return const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(key)) + inner.keyInstanceSize;
}
std::uint8_t* cipherGuard(const void* cipher) {
    return const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(cipher)) + inner.cipherInstanceSize;
}
std::int32_t blockLengthOf(const void* cipher) {
    std::int32_t blockLen = 0;
    // Copied bytewise, since the instance size may put this place off a 4-byte boundary.
    std::memcpy(&blockLen, cipherGuard(cipher) + BlockLengthAt, sizeof blockLen);
    return blockLen;
}

void checkInstances(const void* cipher, const void* key, const char* call) {
    if (key != nullptr) checkGuard(keyGuard(key), inner.keyInstanceSize, "its key instance (key_size)", call);
    if (cipher != nullptr) {
        checkGuard(cipherGuard(cipher), inner.cipherInstanceSize, "its cipher instance (cipher_size)", call);
    }
}

void setKeyBlockLength(void* key, std::int32_t blockLen) {
    fillGuard(keyGuard(key));
    inner.setKeyBlockLength(key, blockLen);
    checkInstances(nullptr, key, "the key's block-length setter");
}

void setCipherBlockLength(void* cipher, std::int32_t blockLen) {
    fillGuard(cipherGuard(cipher));
    // Stored before the plug-in runs and beyond the guard, so a write of up to 16 bytes too many
    // leaves it readable.
    std::memcpy(cipherGuard(cipher) + BlockLengthAt, &blockLen, sizeof blockLen);
    inner.setCipherBlockLength(cipher, blockLen);
    checkInstances(cipher, nullptr, "the cipher's block-length setter");
}

std::int32_t makeKey(void* key, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial) {
    const std::int32_t result = inner.makeKey(key, direction, keyLen, keyMaterial);
    checkInstances(nullptr, key, "makeKey");
    return result;
}

std::int32_t cipherInit(void* cipher, std::uint8_t mode, const char* IV) {
    const std::int32_t result = inner.cipherInit(cipher, mode, IV);
    checkInstances(cipher, nullptr, "cipherInit");
    return result;
}

using Operation = std::int32_t (*)(const void*, const void*, const std::uint8_t*, std::int32_t,
                                   std::uint8_t*);

// The largest message guarded; a longer one (none of the program's) is passed through.
constexpr std::size_t RoomBytes = 4096;

// One call whose output is due `due` bytes, made on the room: the input
// copied there too when the call is in place.
template <typename Call>
std::int32_t onRoom(const std::uint8_t* input, std::size_t given, std::uint8_t* out, std::size_t due,
                    const char* what, const char* name, Call&& call) {
    alignas(64) static thread_local std::uint8_t room[RoomBytes + 64 + GuardBytes];
    // For 300 bits at a block length of 128, given is 38 bytes and due 32; the room has to hold
    // the larger.
    const std::size_t held = given > due ? given : due;
    if (input == nullptr || out == nullptr || held > RoomBytes) return call(input, out);
    // The offset is at most 63, which the 64 spare bytes of the room cover; an out at address 200
    // lands at room + 8.
    std::uint8_t* here = room + reinterpret_cast<std::uintptr_t>(out) % 64;
    const bool inPlace = input == out;
    // Out of place, the caller's old output goes in first, so that bytes the plug-in leaves
    // unwritten come back unchanged.
    std::memcpy(here, out, inPlace ? given : due);
    fillGuard(here + due);
    const std::int32_t result = call(inPlace ? here : input, here);
    checkGuard(here + due, due, what, name);
    std::memcpy(out, here, due);
    return result;
}

std::int32_t operate(bool encrypting, const void* cipher, const void* key, const std::uint8_t* input,
                     std::int32_t inputLen, std::uint8_t* out) {
    const Operation operation = encrypting ? inner.blockEncrypt : inner.blockDecrypt;
    const char* name = encrypting ? "blockEncrypt" : "blockDecrypt";
    const std::int32_t blockLen = cipher != nullptr ? blockLengthOf(cipher) : 0;
    // A trailing part of a block counts for nothing: 300 / 128 is 2 blocks of 16 bytes. Without a
    // whole block due is 0, and the guard then starts at the first output byte.
    const std::size_t due =
        inputLen > 0 && blockLen > 0 ? static_cast<std::size_t>(inputLen / blockLen) * (blockLen / 8) : 0;
    const std::size_t given = inputLen > 0 ? static_cast<std::size_t>(inputLen + 7) / 8 : 0;
    const std::int32_t result = onRoom(
        input, given, out, due, "its output (the whole blocks of the input)", name,
        [&](const std::uint8_t* in, std::uint8_t* to) { return operation(cipher, key, in, inputLen, to); });
    checkInstances(cipher, key, name);
    return result;
}

std::int32_t blockEncrypt(const void* cipher, const void* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* out) {
    return operate(true, cipher, key, input, inputLen, out);
}
std::int32_t blockDecrypt(const void* cipher, const void* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* out) {
    return operate(false, cipher, key, input, inputLen, out);
}

std::int32_t blockRounds(const void* cipher, const void* key, const std::uint8_t* input,
                         std::int32_t inputLen, std::uint8_t* out, std::int32_t rounds) {
    const std::int32_t blockLen = cipher != nullptr ? blockLengthOf(cipher) : 0;
    const std::size_t due =
        blockLen > 0 && blockLen <= MaxBlockBytes * 8 ? static_cast<std::size_t>(blockLen / 8) : 0;
    const std::int32_t result = onRoom(input, due, out, due, "its output (one block)", "blockRounds",
                                       [&](const std::uint8_t* in, std::uint8_t* to) {
                                           return inner.blockRounds(cipher, key, in, inputLen, to, rounds);
                                       });
    checkInstances(cipher, key, "blockRounds");
    return result;
}

void releaseKey(void* key) {
    // The instance's memory has to outlast this call, because its guard is read afterwards.
    inner.releaseKey(key);
    checkInstances(nullptr, key, "release_key");
}
void releaseCipher(void* cipher) {
    inner.releaseCipher(cipher);
    checkInstances(cipher, nullptr, "release_cipher");
}

}  // namespace

CipherImplementation guardedInterface(const CipherImplementation& plugin) {
    // Shared by all wrappers: a second call would redirect the interfaces returned earlier as
    // well.
    inner = plugin;
    // Fields not replaced below stay the plug-in's own; they take the same instance addresses, as
    // the guard lies behind the instance.
    CipherImplementation guarded = plugin;
    guarded.keyInstanceSize = plugin.keyInstanceSize + Extra;
    guarded.cipherInstanceSize = plugin.cipherInstanceSize + Extra;
    guarded.setKeyBlockLength = setKeyBlockLength;
    guarded.setCipherBlockLength = setCipherBlockLength;
    guarded.makeKey = makeKey;
    guarded.cipherInit = cipherInit;
    guarded.blockEncrypt = blockEncrypt;
    guarded.blockDecrypt = blockDecrypt;
    // A missing optional function stays null, so that a caller testing for it sees what the
    // plug-in offers.
    guarded.blockRounds = plugin.blockRounds != nullptr ? blockRounds : nullptr;
    guarded.releaseKey = plugin.releaseKey != nullptr ? releaseKey : nullptr;
    guarded.releaseCipher = plugin.releaseCipher != nullptr ? releaseCipher : nullptr;
    return guarded;
}

}  // namespace rijndael::plugin
