// The state after every round of one encryption, and after every round of the
// matching decryption, through blockRounds. Every call of a half starts again
// from the same input block.
#include "records/known_answer_records.h"
#include "text/hex.h"

namespace rijndael {

int intermediateRounds(std::int32_t keyLen, std::int32_t blockLen) {
    return roundsFor(keyLen, blockLen);
}

void intermediateValueInputs(char* keyText, std::uint8_t* pt, std::int32_t keyLen, std::int32_t blockLen) {
    std::uint8_t counting[MaxBlockBytes];
    for (int k = 0; k < MaxBlockBytes; ++k) {
        counting[k] = static_cast<std::uint8_t>(k);
    }
    const int keyBytes = keyLen / 8;
    bytesToHex(keyText, counting, keyBytes > MaxKeyBytes ? MaxKeyBytes : keyBytes);
    for (int k = 0; k < MaxBlockBytes && k < blockLen / 8; ++k) {
        pt[k] = counting[k];
    }
}

IntermediateValues intermediateValues(const CipherImplementation& cipher, std::int32_t keyLen,
                                      std::int32_t blockLen, const char* keyText, const std::uint8_t* pt) {
    IntermediateValues values;
    values.Nr = intermediateRounds(keyLen, blockLen);
    if (values.Nr == 0 || cipher.blockRounds == nullptr) {
        values.Nr = 0;
        return values;
    }
    const int Nr = values.Nr;
    Instances in(cipher, blockLen);

    cipher.makeKey(in.key(), DIR_ENCRYPT, keyLen, keyText);
    cipher.cipherInit(in.instance(), MODE_ECB, nullptr);
    for (int r = 1; r <= Nr; ++r) {
        cipher.blockRounds(in.instance(), in.key(), pt, blockLen, values.encryption[r - 1], r);
    }
    const std::uint8_t* ct = values.encryption[Nr - 1];

    cipher.setKeyBlockLength(in.key(), blockLen);
    cipher.makeKey(in.key(), DIR_DECRYPT, keyLen, keyText);
    cipher.setCipherBlockLength(in.instance(), blockLen);
    cipher.cipherInit(in.instance(), MODE_ECB, nullptr);
    // PTd is the decryption stopped at round Nr - d: the same state as CT(Nr - d).
    for (int d = 1; d <= Nr; ++d) {
        cipher.blockRounds(in.instance(), in.key(), ct, blockLen, values.decryption[d - 1], Nr - d);
    }
    return values;
}

IntermediateHalfValues intermediateHalf(const IntermediateValues& values, const std::uint8_t* pt, int half) {
    const std::uint8_t* ct = values.encryption[values.Nr - 1];
    if (half == 0) {
        return {pt, values.encryption, values.Nr - 1, ct};
    }
    return {ct, values.decryption, values.Nr - 1, values.decryption[values.Nr - 1]};
}

}  // namespace rijndael
