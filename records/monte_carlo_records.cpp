// The Monte Carlo records: 10,000 dependent single-block operations each.
//
// These loops are the program's whole running time (48,000,000 operations for
// one report set), so nothing inside the 10,000 steps allocates, formats or
// touches a stream: the CBC chaining value goes to text through the HexPairs
// table, and a failed call ends the record at once.
#include "records/monte_carlo_records.h"

#include <cstring>

#include "cipher_api/cipher_api.h"
#include "records/report_set.h"
#include "text/hex.h"

namespace rijndael {

namespace {

// How the steps call the cipher. Any implementation is called through its
// pointers; the project's own cipher, the default run's, directly, so that
// the compiler sees its calls in the 10,000-step loops as it did before the
// implementation became an argument (the cost of the seam stays out of the
// default run).
struct ThroughPointers {
    const CipherImplementation& cipher;

    std::size_t cipherSize() const { return cipher.cipherInstanceSize; }
    auto cipherRelease() const { return cipher.releaseCipher; }
    void setBlockLength(void* instance, std::int32_t blockLen) const {
        cipher.setCipherBlockLength(instance, blockLen);
    }
    std::int32_t init(void* instance, std::uint8_t mode, const char* iv) const {
        return cipher.cipherInit(instance, mode, iv);
    }
    std::int32_t run(bool encrypting, const void* instance, const void* key, const std::uint8_t* in,
                     std::int32_t bits, std::uint8_t* out) const {
        return (encrypting ? cipher.blockEncrypt : cipher.blockDecrypt)(instance, key, in, bits, out);
    }
};

struct BuiltinCalls {
    static std::size_t cipherSize() { return sizeof(CipherInstance); }
    static void (*cipherRelease())(void*) { return nullptr; }
    static void setBlockLength(void* instance, std::int32_t blockLen) {
        static_cast<CipherInstance*>(instance)->blockLen = blockLen;
    }
    static std::int32_t init(void* instance, std::uint8_t mode, const char* iv) {
        return cipherInit(static_cast<CipherInstance*>(instance), mode, iv);
    }
    static std::int32_t run(bool encrypting, const void* instance, const void* key, const std::uint8_t* in,
                            std::int32_t bits, std::uint8_t* out) {
        const auto* c = static_cast<const CipherInstance*>(instance);
        const auto* k = static_cast<const KeyInstance*>(key);
        return encrypting ? blockEncrypt(c, k, in, bits, out) : blockDecrypt(c, k, in, bits, out);
    }
};

// Copies a whole block buffer. The bytes after the block (blockLen / 8 bytes)
// are never read, and a fixed size compiles to two moves instead of a call in
// the 10,000-step loops.
inline void copyBlock(std::uint8_t* dst, const std::uint8_t* src) {
    std::memcpy(dst, src, MaxBlockBytes);
}

FailedCall operationCall(std::uint8_t direction) {
    return direction == DIR_ENCRYPT ? FailedCall::BlockEncrypt : FailedCall::BlockDecrypt;
}

// Where a traced record keeps every output; nothing for the reports' records,
// whose loops then compile without it.
struct StepOutputs {
    std::uint8_t (*outputs)[MaxBlockBytes] = nullptr;
    int steps = 0;
};

// ECB: each output is the next input. `previous` ends as the last input, which
// is the 9999th output.
template <bool Tracing, typename Calls>
void ecbSteps(const Calls& calls, const MonteCarloSection& section, const void* key,
              const MonteCarloInput& input, MonteCarloRecord& record, StepOutputs& trace) {
    const bool encrypting = section.direction == DIR_ENCRYPT;
    InstanceRoom room;
    void* cipher = room.fresh(calls.cipherSize());
    room.releaseWith(calls.cipherRelease());
    calls.setBlockLength(cipher, section.blockLen);
    const std::int32_t initResult = calls.init(cipher, MODE_ECB, nullptr);
    if (initResult != RESULT_OK) {
        record.failure = {FailedCall::CipherInit, initResult};
        return;
    }
    std::uint8_t current[MaxBlockBytes];
    copyBlock(current, input.data);
    for (int step = 0; step < section.steps; ++step) {
        copyBlock(record.previous, current);
        const std::int32_t result =
            calls.run(encrypting, cipher, key, record.previous, section.blockLen, current);
        if (result != section.blockLen) {
            record.failure = {operationCall(section.direction), result};
            return;
        }
        if constexpr (Tracing) {
            copyBlock(trace.outputs[trace.steps++], current);
        }
    }
    copyBlock(record.last, current);
}

// CBC: the chaining value reaches the cipher only as text, set up afresh
// before every block, so the cipher instance carries nothing from one
// operation to the next.
template <bool Encrypting, bool Tracing, typename Calls>
void cbcSteps(const Calls& calls, const MonteCarloSection& section, const void* key,
              const MonteCarloInput& input, MonteCarloRecord& record, StepOutputs& trace) {
    const std::int32_t blockLen = section.blockLen;
    const int blockBytes = blockLen / 8;
    std::uint8_t data[MaxBlockBytes];
    std::uint8_t chaining[MaxBlockBytes];
    std::uint8_t output[MaxBlockBytes] = {};
    char chainingText[MaxHexText];
    copyBlock(data, input.data);
    copyBlock(chaining, input.iv);
    InstanceRoom room;
    void* cipher = room.fresh(calls.cipherSize());
    room.releaseWith(calls.cipherRelease());
    for (int step = 0; step < section.steps; ++step) {
        bytesToHex(chainingText, chaining, blockBytes);
        calls.setBlockLength(cipher, blockLen);
        const std::int32_t initResult = calls.init(cipher, MODE_CBC, chainingText);
        if (initResult != RESULT_OK) {
            record.failure = {FailedCall::CipherInit, initResult};
            return;
        }
        const std::int32_t result = calls.run(Encrypting, cipher, key, data, blockLen, output);
        if (result != blockLen) {
            record.failure = {operationCall(section.direction), result};
            return;
        }
        if constexpr (Tracing) {
            copyBlock(trace.outputs[trace.steps++], output);
        }
        if constexpr (Encrypting) {
            // PT(j+1) = IV(j), IV(j+1) = CT(j).
            copyBlock(data, chaining);
            copyBlock(chaining, output);
        } else {
            // IV(j+1) = CT(j), CT(j+1) = PT(j).
            copyBlock(chaining, data);
            copyBlock(data, output);
        }
    }
    copyBlock(record.last, output);
    // The 9999th output is the data block when encrypting, the chaining block
    // (the last ciphertext decrypted) when decrypting.
    copyBlock(record.previous, Encrypting ? data : chaining);
}

template <bool Tracing, typename Calls>
void steps(const Calls& calls, const MonteCarloSection& section, const void* key,
           const MonteCarloInput& input, MonteCarloRecord& record, StepOutputs& trace) {
    if (section.mode == ChainingMode::Ecb) {
        ecbSteps<Tracing>(calls, section, key, input, record, trace);
    } else if (section.direction == DIR_ENCRYPT) {
        cbcSteps<true, Tracing>(calls, section, key, input, record, trace);
    } else {
        cbcSteps<false, Tracing>(calls, section, key, input, record, trace);
    }
}

template <bool Tracing>
void computeRecord(const CipherImplementation& cipher, const MonteCarloSection& section,
                   const MonteCarloInput& input, MonteCarloRecord& record, StepOutputs& trace) {
    record = MonteCarloRecord{};
    char keyText[MaxHexText];
    const int keyBytes = section.keyLen / 8;
    bytesToHex(keyText, input.key, keyBytes < 0 ? 0 : (keyBytes > MaxKeyBytes ? MaxKeyBytes : keyBytes));
    InstanceRoom room;
    void* key = room.freshKey(cipher, section.blockLen);
    const std::int32_t made = cipher.makeKey(key, section.direction, section.keyLen, keyText);
    if (made != RESULT_OK) {
        record.failure = {FailedCall::MakeKey, made};
        return;
    }
    if (!Tracing && cipher.monteCarloSteps != nullptr) {
        const std::int32_t result = cipher.monteCarloSteps(
            key, section.mode == ChainingMode::Cbc ? MODE_CBC : MODE_ECB, section.direction, section.blockLen,
            section.steps, input.iv, input.data, record.last, record.previous);
        if (result != RESULT_OK) record.failure = {operationCall(section.direction), result};
    } else if (&cipher == &builtinCipher()) {
        steps<Tracing>(BuiltinCalls{}, section, key, input, record, trace);
    } else {
        steps<Tracing>(ThroughPointers{cipher}, section, key, input, record, trace);
    }
}

}  // namespace

MonteCarloInput monteCarloStart() {
    return MonteCarloInput{};
}

void monteCarloRecord(const CipherImplementation& cipher, const MonteCarloSection& section,
                      const MonteCarloInput& input, MonteCarloRecord& record) {
    StepOutputs none;
    computeRecord<false>(cipher, section, input, record, none);
}

int monteCarloTrace(const CipherImplementation& cipher, const MonteCarloSection& section,
                    const MonteCarloInput& input, MonteCarloRecord& record,
                    std::uint8_t (*outputs)[MaxBlockBytes]) {
    StepOutputs trace{outputs, 0};
    computeRecord<true>(cipher, section, input, record, trace);
    return trace.steps;
}

void nextMonteCarloInput(const MonteCarloSection& section, const MonteCarloInput& input,
                         const MonteCarloRecord& record, MonteCarloInput& next) {
    if (&next != &input) {
        next = input;
    }
    updateKey(next.key, section.keyLen, section.blockLen, record.previous, record.last);
    if (section.mode == ChainingMode::Ecb) {
        copyBlock(next.data, record.last);
    } else if (section.direction == DIR_ENCRYPT) {
        copyBlock(next.iv, record.last);
        copyBlock(next.data, record.previous);
    } else {
        copyBlock(next.iv, record.previous);
        copyBlock(next.data, record.last);
    }
}

void updateKey(std::uint8_t* key, std::int32_t keyLen, std::int32_t blockLen, const std::uint8_t* previous,
               const std::uint8_t* last) {
    if (!isReportLength(keyLen) || !isReportLength(blockLen)) {
        return;
    }
    const int keyBytes = keyLen / 8;
    const int blockBytes = blockLen / 8;
    // Byte k of the key takes byte k + (2 * blockBytes - keyBytes) of P || L.
    const int offset = 2 * blockBytes - keyBytes;
    for (int k = 0; k < keyBytes; ++k) {
        const int at = offset + k;
        key[k] ^= at < blockBytes ? previous[at] : last[at - blockBytes];
    }
}

}  // namespace rijndael
