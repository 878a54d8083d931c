// The variable-key and variable-text records: every key with exactly one bit
// set under the all-zero block, and every block with exactly one bit set under
// the all-zero key. Bit i is counted from the most significant bit of byte 0;
// in the key text it lies in digit i / 4 with the value 8, 4, 2 or 1.
#include <cstring>

#include "records/known_answer_records.h"

namespace rijndael {

namespace {

int clampedBytes(std::int32_t bits, int most) {
    const int bytes = bits / 8;
    return bytes < 0 ? 0 : (bytes > most ? most : bytes);
}

}  // namespace

void variableKeyText(char* text, std::int32_t keyLen, int index) {
    constexpr char MovingDigits[4] = {'8', '4', '2', '1'};
    int digits = keyLen / 4;
    digits = digits < 0 ? 0 : (digits > MaxKeyTextLength ? MaxKeyTextLength : digits);
    std::memset(text, '0', static_cast<std::size_t>(digits));
    text[digits] = '\0';
    const int bit = index - 1;
    if (bit >= 0 && bit / 4 < digits) {
        text[bit / 4] = MovingDigits[bit % 4];
    }
}

VariableKeyRecord variableKeyRecord(const CipherImplementation& cipher, std::int32_t keyLen,
                                    std::int32_t blockLen, const char* keyText) {
    VariableKeyRecord record;
    Instances in(cipher, blockLen);
    std::int32_t result = cipher.makeKey(in.key(), DIR_ENCRYPT, keyLen, keyText);
    if (result != RESULT_OK) {
        record.failure = {FailedCall::MakeKey, result};
        return record;
    }
    result = cipher.cipherInit(in.instance(), MODE_ECB, nullptr);
    if (result != RESULT_OK) {
        record.failure = {FailedCall::CipherInit, result};
        return record;
    }
    std::uint8_t block[MaxBlockBytes] = {};
    result = cipher.blockEncrypt(in.instance(), in.key(), block, blockLen, block);
    if (result != blockLen) {
        record.failure = {FailedCall::BlockEncrypt, result};
        return record;
    }
    std::memcpy(record.ct, block, sizeof block);

    // A failed key set-up or decryption shows as a block that is not zero.
    cipher.setKeyBlockLength(in.key(), blockLen);
    cipher.makeKey(in.key(), DIR_DECRYPT, keyLen, keyText);
    cipher.blockDecrypt(in.instance(), in.key(), block, blockLen, block);
    const int blockBytes = clampedBytes(blockLen, MaxBlockBytes);
    for (int k = 0; k < blockBytes; ++k) {
        if (block[k] != 0) {
            record.decryptionMismatch = true;
        }
    }
    std::memcpy(record.decrypted, block, sizeof block);
    return record;
}

void makeVariableTextKey(const CipherImplementation& cipher, VariableTextKey& key, std::int32_t keyLen,
                         std::int32_t blockLen, const char* keyText) {
    key.cipher = &cipher;
    key.blockLen = blockLen;
    key.key.freshKey(cipher, blockLen);
    cipher.makeKey(key.key.get(), DIR_ENCRYPT, keyLen, keyText);
}

void variableTextPlaintext(std::uint8_t* pt, std::int32_t blockLen, int index) {
    const int blockBytes = clampedBytes(blockLen, MaxBlockBytes);
    std::memset(pt, 0, static_cast<std::size_t>(blockBytes));
    const int bit = index - 1;
    if (bit >= 0 && bit / 8 < blockBytes) {
        pt[bit / 8] = static_cast<std::uint8_t>(0x80 >> (bit % 8));
    }
}

void variableTextRecord(const VariableTextKey& key, const std::uint8_t* pt, std::uint8_t* ct) {
    const CipherImplementation& cipher = *key.cipher;
    InstanceRoom instance;
    instance.freshCipher(cipher, key.blockLen);
    cipher.cipherInit(instance.get(), MODE_ECB, nullptr);
    cipher.blockEncrypt(instance.get(), key.key.get(), pt, key.blockLen, ct);
}

}  // namespace rijndael
