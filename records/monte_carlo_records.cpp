// The Monte Carlo records: 10,000 dependent single-block operations each.
//
// These loops are the program's whole running time (48,000,000 operations for
// one report set), so nothing inside the 10,000 steps allocates, formats or
// touches a stream: the CBC chaining value goes to text through the HexPairs
// table, and a failed call ends the record at once.
#include "records/monte_carlo_records.h"

#include <cstring>

#include "cipher_api/cipher_api.h"
#include "text/hex.h"
#include "records/report_set.h"

namespace rijndael {

namespace {

using BlockOperation = std::int32_t (*)(const CipherInstance*, const KeyInstance*,
                                        const std::uint8_t*, std::int32_t, std::uint8_t*);

// Copies a whole block buffer. The bytes after the block (blockLen / 8 bytes)
// are never read, and a fixed size compiles to two moves instead of a call in
// the 10,000-step loops.
inline void copyBlock(std::uint8_t* dst, const std::uint8_t* src) {
    std::memcpy(dst, src, MaxBlockBytes);
}

FailedCall operationCall(std::uint8_t direction) {
    return direction == DIR_ENCRYPT ? FailedCall::BlockEncrypt : FailedCall::BlockDecrypt;
}

// ECB: each output is the next input. `previous` ends as the last input, which
// is the 9999th output.
void ecbSteps(const MonteCarloSection& section, const KeyInstance& key, BlockOperation operation,
              const MonteCarloInput& input, MonteCarloRecord& record) {
    CipherInstance cipher{};
    cipher.blockLen = section.blockLen;
    const std::int32_t initResult = cipherInit(&cipher, MODE_ECB, nullptr);
    if (initResult != RESULT_OK) {
        record.failure = {FailedCall::CipherInit, initResult};
        return;
    }
    std::uint8_t current[MaxBlockBytes];
    copyBlock(current, input.data);
    for (int step = 0; step < MonteCarloSteps; ++step) {
        copyBlock(record.previous, current);
        const std::int32_t result =
            operation(&cipher, &key, record.previous, section.blockLen, current);
        if (result != section.blockLen) {
            record.failure = {operationCall(section.direction), result};
            return;
        }
    }
    copyBlock(record.last, current);
}

// CBC: the chaining value reaches the cipher only as text, set up afresh
// before every block, so the cipher instance carries nothing from one
// operation to the next.
template <bool Encrypting>
void cbcSteps(const MonteCarloSection& section, const KeyInstance& key, BlockOperation operation,
              const MonteCarloInput& input, MonteCarloRecord& record) {
    const std::int32_t blockLen = section.blockLen;
    const int blockBytes = blockLen / 8;
    std::uint8_t data[MaxBlockBytes];
    std::uint8_t chaining[MaxBlockBytes];
    std::uint8_t output[MaxBlockBytes] = {};
    char chainingText[MaxHexText];
    copyBlock(data, input.data);
    copyBlock(chaining, input.iv);
    CipherInstance cipher{};
    for (int step = 0; step < MonteCarloSteps; ++step) {
        bytesToHex(chainingText, chaining, blockBytes);
        cipher.blockLen = blockLen;
        const std::int32_t initResult = cipherInit(&cipher, MODE_CBC, chainingText);
        if (initResult != RESULT_OK) {
            record.failure = {FailedCall::CipherInit, initResult};
            return;
        }
        const std::int32_t result = operation(&cipher, &key, data, blockLen, output);
        if (result != blockLen) {
            record.failure = {operationCall(section.direction), result};
            return;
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

}  // namespace

MonteCarloInput monteCarloStart() {
    return MonteCarloInput{};
}

void monteCarloRecord(const MonteCarloSection& section, const MonteCarloInput& input,
                      MonteCarloRecord& record) {
    record = MonteCarloRecord{};
    char keyText[MaxHexText];
    const int keyBytes = section.keyLen / 8;
    bytesToHex(keyText, input.key,
               keyBytes < 0 ? 0 : (keyBytes > MaxKeyBytes ? MaxKeyBytes : keyBytes));
    KeyInstance key{};
    key.blockLen = section.blockLen;
    const std::int32_t made = makeKey(&key, section.direction, section.keyLen, keyText);
    if (made != RESULT_OK) {
        record.failure = {FailedCall::MakeKey, made};
        return;
    }
    const bool encrypting = section.direction == DIR_ENCRYPT;
    const BlockOperation operation = encrypting ? blockEncrypt : blockDecrypt;
    if (section.mode == ChainingMode::Ecb) {
        ecbSteps(section, key, operation, input, record);
    } else if (encrypting) {
        cbcSteps<true>(section, key, operation, input, record);
    } else {
        cbcSteps<false>(section, key, operation, input, record);
    }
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

void updateKey(std::uint8_t* key, std::int32_t keyLen, std::int32_t blockLen,
               const std::uint8_t* previous, const std::uint8_t* last) {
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
