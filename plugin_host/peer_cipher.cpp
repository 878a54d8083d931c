// The checks are those of every wrapped cipher (wrapped_instance.h), so
// that a peer that computes the right blocks passes every record and its
// result codes are never what a test looks at.
#include "plugin_host/peer_cipher.h"

#include <cstring>
#include <string>
#include <vector>

#include "cipher_api/cipher_api.h"
#include "plugin_host/wrapped_instance.h"
#include "text/hex.h"

namespace rijndael::plugin {

namespace {

// The functions of the cipher table get no pointer to the peer, so peerCipher leaves it here, and
// the peer has to live as long as the cipher it returned is used.
PeerLink* link = nullptr;
unsigned capabilities = 0;
std::uint16_t declaredPairs = 0;

// One key instance in the program. bytes holds the decoded key, which is what setKey sends;
// blockLen has to be set before makeKey, since the peer gets both lengths with the key.
struct PeerKey {
    std::uint8_t direction = 0;
    bool ready = false;  // the peer accepted the key last made
    std::int32_t keyLen = 0;
    std::int32_t blockLen = 0;
    char keyMaterial[MaxKeyTextLength + 1] = {};
    std::uint8_t bytes[MaxKeyBytes] = {};
};

using PeerCipher = WrappedCipher;

// The key the peer holds: its requests work on the last key set, while the
// program may hold several key instances at once.
struct HeldKey {
    bool valid = false;
    std::int32_t keyLen = 0;
    std::int32_t blockLen = 0;
    std::uint8_t bytes[MaxKeyBytes] = {};
} held;

std::string hexOf(const std::uint8_t* bytes, std::size_t count) {
    return hexString(bytes, static_cast<int>(count));
}

// The lengths are compared first, so memcmp looks at as many bytes as both keys have; the rest of
// the arrays is ignored.
bool holds(const PeerKey& key) {
    return held.valid && held.keyLen == key.keyLen && held.blockLen == key.blockLen &&
           std::memcmp(held.bytes, key.bytes, static_cast<std::size_t>(key.keyLen / 8)) == 0;
}

// Sets the key in the peer; false when the peer refuses it.
bool setKey(const PeerKey& key) {
    std::vector<std::string> fields;
    // Cleared before asking: after a refusal held matches no key, and the next use sends its key
    // again.
    held.valid = false;
    // The one request whose refusal is an answer in itself: makeKey turns it into a key error,
    // while useKey treats it as a failure of the peer.
    const bool accepted = link->ask("key " + std::to_string(key.keyLen) + " " + std::to_string(key.blockLen) +
                                        " " + hexOf(key.bytes, static_cast<std::size_t>(key.keyLen / 8)),
                                    fields, true);
    if (accepted && !fields.empty()) {
        link->fail("answered " + link->requestNamed() + " with more than \"ok\"");
    }
    if (!accepted) return false;
    held.valid = true;
    held.keyLen = key.keyLen;
    held.blockLen = key.blockLen;
    std::memcpy(held.bytes, key.bytes, sizeof held.bytes);
    return true;
}

// Called before every request that works on a key. Two instances used in turn make it send a key
// each time; using one of them repeatedly sends nothing.
void useKey(const PeerKey& key) {
    if (!holds(key) && !setKey(key)) {
        link->fail("refused in " + link->requestNamed() + " a key it accepted before");
    }
}

// One answer of `count` values of `bytes` bytes each into `outputs`.
void readValues(const std::vector<std::string>& fields, std::size_t count, std::size_t bytes,
                std::uint8_t* const* outputs) {
    if (fields.size() != count) {
        link->fail("answered " + link->requestNamed() + " with " + std::to_string(fields.size()) +
                   (fields.size() == 1 ? " value" : " values") + " where " + std::to_string(count) +
                   (count == 1 ? " was" : " were") + " due");
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (!decodeHexField(fields[k], outputs[k], bytes)) {
            // This tells a wrong length from text that is no hexadecimal: 30 digits for a 16-byte
            // block are reported as 30 where 32 were due, and other text is quoted up to 72
            // characters.
            const bool digits = fields[k].find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
            link->fail("answered " + link->requestNamed() + " with " +
                       (digits ? std::to_string(fields[k].size()) + " hexadecimal digits where " +
                                     std::to_string(2 * bytes) + " were due"
                               : "what is no hexadecimal value: \"" + fields[k].substr(0, 72) + "\""));
        }
    }
}

void askBlocks(const std::string& request, std::size_t bytes, std::uint8_t* out) {
    std::vector<std::string> fields;
    link->ask(request, fields);
    std::uint8_t* outputs[] = {out};
    readValues(fields, 1, bytes, outputs);
}

void setKeyBlockLength(void* key, std::int32_t blockLen) {
    static_cast<PeerKey*>(key)->blockLen = blockLen;
}
void setCipherBlockLength(void* cipher, std::int32_t blockLen) {
    static_cast<PeerCipher*>(cipher)->blockLen = blockLen;
}

std::int32_t makeKey(void* keyRoom, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial) {
    if (keyRoom == nullptr) return ERR_KEY_INSTANCE;
    PeerKey& key = *static_cast<PeerKey*>(keyRoom);
    const std::int32_t kept = keepWrappedKeyText(key, direction, keyLen, keyMaterial);
    if (kept != RESULT_OK) return kept;
    // The key's own bytes are decoded into: a bad text leaves no key.
    key.ready = false;
    if (!decodeWrappedKey(key, key.bytes)) return ERR_KEY_MATERIAL;
    // The order spares requests: a pair not declared is never sent, and a key the peer already
    // holds is not sent again. ready ends up false in the first case and when the peer refuses.
    key.ready = (declaredPairs & pairBit(keyLen, key.blockLen)) != 0 && (holds(key) || setKey(key));
    return key.ready ? RESULT_OK : ERR_KEY_MATERIAL;
}

// The blocks of a call, in messages of at most MaxPeerBlocks blocks: ECB,
// CBC in the peer's own mode, or CBC chained here over ECB blocks (one
// block a message when encrypting, each depending on the one before).
std::int32_t process(bool encrypting, const void* cipherRoom, const void* keyRoom, const std::uint8_t* input,
                     std::int32_t inputLen, std::uint8_t* outBuffer) {
    const auto* cipher = static_cast<const PeerCipher*>(cipherRoom);
    const auto* key = static_cast<const PeerKey*>(keyRoom);
    // Refusals are settled here, before the peer is asked for anything.
    const std::int32_t refused = wrappedRefusal(encrypting, cipher, key);
    if (refused != RESULT_OK) return refused;
    // Lengths are in bits and whole blocks count: 300 bits at a block length of 128 make 2 blocks,
    // and the call returns 256. Less than one block returns 0 without a request.
    const std::int32_t blocks = inputLen > 0 ? inputLen / cipher->blockLen : 0;
    if (blocks == 0) return 0;
    useKey(*key);
    const std::size_t B = static_cast<std::size_t>(cipher->blockLen / 8);
    // A copy first: input and outBuffer may be the same buffer.
    const std::vector<std::uint8_t> in(input, input + static_cast<std::size_t>(blocks) * B);
    const bool cbc = cipher->mode == MODE_CBC;
    const bool ownModes = (capabilities & PeerModes) != 0;
    const char* ecbWord = encrypting ? "ecb-enc " : "ecb-dec ";
    // Starts from the IV at each call; cipher is const, so the last block is not carried over to
    // the next call.
    std::vector<std::uint8_t> chain(cipher->IV, cipher->IV + B);
    if (cbc && encrypting && !ownModes) {
        for (std::int32_t b = 0; b < blocks; ++b) {
            std::uint8_t block[MaxBlockBytes];
            for (std::size_t k = 0; k < B; ++k) block[k] = in[b * B + k] ^ chain[k];
            askBlocks(ecbWord + hexOf(block, B), B, outBuffer + b * B);
            chain.assign(outBuffer + b * B, outBuffer + (b + 1) * B);
        }
        return blocks * cipher->blockLen;
    }
    // In CBC, chain links one message to the next: it holds the last ciphertext block, without
    // which the first block of the next message would come out wrong.
    for (std::int32_t first = 0; first < blocks; first += MaxPeerBlocks) {
        const std::int32_t count = blocks - first < MaxPeerBlocks ? blocks - first : MaxPeerBlocks;
        const std::uint8_t* part = in.data() + first * B;
        std::uint8_t* out = outBuffer + first * B;
        const std::size_t bytes = static_cast<std::size_t>(count) * B;
        if (cbc && ownModes) {
            askBlocks(std::string(encrypting ? "cbc-enc " : "cbc-dec ") + hexOf(chain.data(), B) + " " +
                          hexOf(part, bytes),
                      bytes, out);
            // The last ciphertext block is in the output when encrypting and in the input when
            // decrypting; for 3 blocks of 16 bytes it is bytes 32 to 47.
            chain.assign((encrypting ? out : part) + bytes - B, (encrypting ? out : part) + bytes);
            continue;
        }
        // Encrypting in CBC without the peer's own modes has returned above, so cbc below means
        // decrypting.
        askBlocks(ecbWord + hexOf(part, bytes), bytes, out);
        if (cbc) {
            // Decryption chained here: each block XORed with the ciphertext before it.
            for (std::int32_t b = 0; b < count; ++b) {
                // Read from part, a piece of the copy, because out may have overwritten the
                // caller's ciphertext.
                const std::uint8_t* before = b == 0 ? chain.data() : part + (b - 1) * B;
                for (std::size_t k = 0; k < B; ++k) out[b * B + k] ^= before[k];
            }
            chain.assign(part + bytes - B, part + bytes);
        }
    }
    return blocks * cipher->blockLen;
}

std::int32_t blockEncrypt(const void* cipher, const void* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    return process(true, cipher, key, input, inputLen, outBuffer);
}

std::int32_t blockDecrypt(const void* cipher, const void* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    return process(false, cipher, key, input, inputLen, outBuffer);
}

std::int32_t blockRounds(const void* cipherRoom, const void* keyRoom, const std::uint8_t* input, std::int32_t,
                         std::uint8_t* outBuffer, std::int32_t rounds) {
    const auto* cipher = static_cast<const PeerCipher*>(cipherRoom);
    const auto* key = static_cast<const PeerKey*>(keyRoom);
    // One block is computed whatever the input length, so the size comes from the instance alone
    // and has to match the key's.
    if (cipher == nullptr || key == nullptr || cipher->blockLen != key->blockLen ||
        cipher->blockLen > MaxBlockBytes * 8) {
        return ERR_CIPHER_STATE;
    }
    if (key->direction != DIR_ENCRYPT && key->direction != DIR_DECRYPT) return ERR_KEY_DIRECTION;
    if (!key->ready) return ERR_KEY_MATERIAL;
    const std::int32_t Nr = roundsFor(key->keyLen, key->blockLen);
    // Clamped to 0 .. Nr: with Nr 10, a request for 12 rounds runs 10 and one for -1 runs 0.
    const std::int32_t r = rounds < 0 ? 0 : (rounds > Nr ? Nr : rounds);
    useKey(*key);
    const std::size_t B = static_cast<std::size_t>(cipher->blockLen / 8);
    askBlocks(std::string(key->direction == DIR_ENCRYPT ? "rounds enc " : "rounds dec ") + std::to_string(r) +
                  " " + hexOf(input, B),
              B, outBuffer);
    return RESULT_OK;
}

std::int32_t monteCarloSteps(const void* keyRoom, std::uint8_t mode, std::uint8_t direction,
                             std::int32_t blockLen, std::int32_t steps, const std::uint8_t* iv,
                             const std::uint8_t* data, std::uint8_t* last, std::uint8_t* previous) {
    const auto* key = static_cast<const PeerKey*>(keyRoom);
    // No cipher instance takes part, so the block length given has to be the one the key was made
    // with.
    if (key == nullptr || !key->ready || key->blockLen != blockLen) return ERR_KEY_MATERIAL;
    useKey(*key);
    const std::size_t B = static_cast<std::size_t>(blockLen / 8);
    std::vector<std::string> fields;
    // In ECB a dash takes the place of the IV, and iv is not read, so it may be null. A request
    // reads "monte-carlo ecb enc 100 - " and then the data in hexadecimal.
    link->ask(std::string("monte-carlo ") + (mode == MODE_CBC ? "cbc " : "ecb ") +
                  (direction == DIR_ENCRYPT ? "enc " : "dec ") + std::to_string(steps) + " " +
                  (mode == MODE_CBC ? hexOf(iv, B) : std::string("-")) + " " + hexOf(data, B),
              fields);
    // The first value answered goes to last, the second to previous; swapping them would still
    // pass the size checks.
    std::uint8_t* outputs[] = {last, previous};
    readValues(fields, 2, B, outputs);
    return RESULT_OK;
}

// The peer's round keys of the key set, Nr + 1 blocks.
std::int32_t roundKeys(const void* keyRoom, std::uint8_t* out, std::size_t outSize) {
    const auto* key = static_cast<const PeerKey*>(keyRoom);
    if (key == nullptr || !key->ready) return 0;
    const auto B = static_cast<std::size_t>(key->blockLen / 8);
    const auto count = static_cast<std::size_t>(roundsFor(key->keyLen, key->blockLen) + 1);
    // A 128-bit key and 128-bit blocks need 11 blocks of 16 bytes, 176 in all; less room gives -1
    // before the peer is asked, as against 0 for a key not ready.
    if (count * B > outSize) return -1;
    useKey(*key);
    std::vector<std::string> fields;
    link->ask("round-keys", fields);
    std::vector<std::uint8_t*> outputs;
    for (std::size_t r = 0; r < count; ++r) outputs.push_back(out + r * B);
    readValues(fields, count, B, outputs.data());
    return static_cast<std::int32_t>(count * B);
}

}  // namespace

CipherImplementation peerCipher(PeerLink& peer, const PeerHello& hello, const char* name) {
    // Set before the table is handed out, since its functions read all three. They are shared, so
    // one peer is served at a time.
    link = &peer;
    capabilities = hello.capabilities;
    declaredPairs = hello.pairs;
    // Filled by position, so the order has to follow the fields of CipherImplementation. Rounds
    // the peer does not offer are a null pointer.
    CipherImplementation cipher{name,
                                sizeof(PeerKey),
                                alignof(PeerKey),
                                sizeof(PeerCipher),
                                alignof(PeerCipher),
                                setKeyBlockLength,
                                setCipherBlockLength,
                                makeKey,
                                initWrappedCipher,
                                blockEncrypt,
                                blockDecrypt,
                                (hello.capabilities & PeerRounds) != 0 ? blockRounds : nullptr,
                                hello.pairs};
    if ((hello.capabilities & PeerInnerLoop) != 0) cipher.monteCarloSteps = monteCarloSteps;
    if ((hello.capabilities & PeerRoundKeys) != 0) cipher.roundKeys = roundKeys;
    return cipher;
}

}  // namespace rijndael::plugin
