// The intermediate-value KAT: the state after every round of one encryption,
// and after every round of the matching decryption, through blockRounds.
// Every call of a half starts again from the same input block.
#include <cstdio>

#include "cipher_api/cipher_api.h"
#include "driver/hex_text.h"
#include "driver/limits.h"
#include "driver/tests.h"

namespace rijndael {

namespace {

// Rounds for the larger of the two lengths, or 0 for an unsupported one.
int roundCount(std::int32_t keyLen, std::int32_t blockLen) {
    switch (keyLen >= blockLen ? keyLen : blockLen) {
        case 128:
            return 10;
        case 192:
            return 12;
        case 256:
            return 14;
        default:
            return 0;
    }
}

}  // namespace

void intermediateValueKAT(ReportStream& report, std::int32_t keyLen, std::int32_t blockLen) {
    char text[128];
    std::snprintf(text, sizeof text, "Executing Intermediate value KAT (key %d): ", keyLen);
    consoleWrite(text);
    const int Nr = roundCount(keyLen, blockLen);
    if (Nr == 0) {
        return;
    }
    std::snprintf(text, sizeof text, "\r\n==========\r\n\r\nKEYSIZE=%d", keyLen);
    writeLine(report, text);
    flushReport(report);

    // Key bytes and plaintext bytes both count 0, 1, 2, ...
    std::uint8_t counting[MaxKeyBytes];
    for (int k = 0; k < MaxKeyBytes; ++k) {
        counting[k] = static_cast<std::uint8_t>(k);
    }
    char keyText[MaxKeyTextLength + 1];
    bytesToHex(keyText, counting, keyLen / 8);

    // No result is examined in this section.
    KeyInstance key{};
    CipherInstance cipher{};
    std::uint8_t PT[MaxBlockBytes];
    std::uint8_t CT[MaxBlockBytes] = {};
    char name[16];

    key.blockLen = blockLen;
    makeKey(&key, DIR_ENCRYPT, keyLen, keyText);
    std::snprintf(text, sizeof text, "KEY=%s", keyText);
    writeLine(report, text);
    writeLine(report, "\r\nIntermediate Ciphertext Values (Encryption)\r\n");
    for (int k = 0; k < MaxBlockBytes; ++k) {
        PT[k] = static_cast<std::uint8_t>(k);
    }
    writeBlockLine(report, PT, blockLen, "PT");
    cipher.blockLen = blockLen;
    cipherInit(&cipher, MODE_ECB, nullptr);
    for (int r = 1; r < Nr; ++r) {
        blockRounds(&cipher, &key, PT, blockLen, CT, r);
        std::snprintf(name, sizeof name, "CT%d", r);
        writeBlockLine(report, CT, blockLen, name);
    }
    blockRounds(&cipher, &key, PT, blockLen, CT, Nr);
    writeBlockLine(report, CT, blockLen, "CT");

    key.blockLen = blockLen;
    makeKey(&key, DIR_DECRYPT, keyLen, keyText);
    writeLine(report, "\r\nIntermediate Ciphertext Values (Decryption)\r\n");
    writeBlockLine(report, CT, blockLen, "CT");
    cipher.blockLen = blockLen;
    cipherInit(&cipher, MODE_ECB, nullptr);
    // PTd is the decryption stopped at round Nr - d: the same state as CT(Nr - d).
    for (int d = 1; d < Nr; ++d) {
        blockRounds(&cipher, &key, CT, blockLen, PT, Nr - d);
        std::snprintf(name, sizeof name, "PT%d", d);
        writeBlockLine(report, PT, blockLen, name);
    }
    blockRounds(&cipher, &key, CT, blockLen, PT, 0);
    writeBlockLine(report, PT, blockLen, "PT");
    consoleWrite(" done.\r\n");
}

}  // namespace rijndael
