// The variable-key and variable-text KATs: every key with exactly one bit set
// under the all-zero block, and every block with exactly one bit set under the
// all-zero key. Bit i is counted from the most significant bit of byte 0; in
// the key text it lies in digit i / 4 with the value 8, 4, 2 or 1.
#include <cstdio>
#include <cstring>

#include "cipher_api/cipher_api.h"
#include "driver/hex_text.h"
#include "driver/limits.h"
#include "driver/tests.h"

namespace rijndael {

namespace {

[[noreturn]] void resultErrorExit(const char* operation, std::int32_t result) {
    char message[64];
    std::snprintf(message, sizeof message, "%s error %d", operation, result);
    fatalMessage(message);
}

// The decryption that closes each record must give back the all-zero block.
[[noreturn]] void decryptionMismatchExit(int record, const std::uint8_t* block, int blockBytes) {
    char digits[2 * MaxBlockBytes + 1];
    bytesToHex(digits, block, blockBytes);
    char message[160];
    std::snprintf(message, sizeof message,
                  "record %d: decryption gives %s, not the all-zero plaintext", record, digits);
    fatalMessage(message);
}

// '8', '4', '2', '1', then '8' again in the next digit.
char nextMovingDigit(char digit) {
    switch (digit) {
        case '8':
            return '4';
        case '4':
            return '2';
        case '2':
            return '1';
        default:
            return '8';
    }
}

int clampedKeyDigits(std::int32_t keyLen) {
    const int digits = keyLen / 4;
    return digits < 0 ? 0 : (digits > MaxKeyTextLength ? MaxKeyTextLength : digits);
}

int clampedBlockBytes(std::int32_t blockLen) {
    const int bytes = blockLen / 8;
    return bytes < 0 ? 0 : (bytes > MaxBlockBytes ? MaxBlockBytes : bytes);
}

}  // namespace

void variableKeyKAT(ReportStream& report, std::int32_t keyLen, std::int32_t blockLen) {
    char text[128];
    std::snprintf(text, sizeof text, "Executing Variable-Key KAT (key %d): ", keyLen);
    consoleWrite(text);
    std::snprintf(text, sizeof text, "\r\n==========\r\n\r\nKEYSIZE=%d\r\n\r\n", keyLen);
    writeText(report, text);
    flushReport(report);

    const int blockBytes = clampedBlockBytes(blockLen);
    std::uint8_t block[MaxBlockBytes] = {};
    writeBlockLine(report, block, blockLen, "PT");

    const int keyDigits = clampedKeyDigits(keyLen);
    char keyText[MaxKeyTextLength + 1];
    std::memset(keyText, '0', static_cast<std::size_t>(keyDigits));
    keyText[keyDigits] = '\0';
    char movingDigit = '8';

    KeyInstance key{};
    CipherInstance cipher{};
    for (int i = 0; i < keyDigits * 4; ++i) {
        const int record = i + 1;
        keyText[i / 4] = movingDigit;

        key.blockLen = blockLen;
        std::int32_t result = makeKey(&key, DIR_ENCRYPT, keyLen, keyText);
        if (result != RESULT_OK) {
            resultErrorExit("makeKey", result);
        }
        std::snprintf(text, sizeof text, "\r\nI=%d", record);
        writeLine(report, text);
        std::snprintf(text, sizeof text, "KEY=%s", keyText);
        writeLine(report, text);

        std::memset(block, 0, sizeof block);
        cipher.blockLen = blockLen;
        result = cipherInit(&cipher, MODE_ECB, nullptr);
        if (result != RESULT_OK) {
            resultErrorExit("cipherInit", result);
        }
        result = blockEncrypt(&cipher, &key, block, blockLen, block);
        if (result != blockLen) {
            resultErrorExit("blockEncrypt", result);
        }
        writeBlockLine(report, block, blockLen, "CT");

        // A failed key set-up or decryption shows as a block that is not zero.
        key.blockLen = blockLen;
        makeKey(&key, DIR_DECRYPT, keyLen, keyText);
        blockDecrypt(&cipher, &key, block, blockLen, block);
        for (int k = 0; k < blockBytes; ++k) {
            if (block[k] != 0) {
                decryptionMismatchExit(record, block, blockBytes);
            }
        }

        keyText[i / 4] = '0';
        movingDigit = nextMovingDigit(movingDigit);
    }
    consoleWrite(" done.\r\n");
}

void variableTextKAT(ReportStream& report, std::int32_t keyLen, std::int32_t blockLen) {
    char text[128];
    std::snprintf(text, sizeof text, "Executing Variable-Text KAT (key %d): ", keyLen);
    consoleWrite(text);
    std::snprintf(text, sizeof text, "\r\n==========\r\n\r\nKEYSIZE=%d\r\n", keyLen);
    writeLine(report, text);
    flushReport(report);

    const int keyDigits = clampedKeyDigits(keyLen);
    char keyText[MaxKeyTextLength + 1];
    std::memset(keyText, '0', static_cast<std::size_t>(keyDigits));
    keyText[keyDigits] = '\0';

    // No result is examined in this section: a failing call would show in the
    // blocks written.
    KeyInstance key{};
    key.blockLen = blockLen;
    makeKey(&key, DIR_ENCRYPT, keyLen, keyText);
    std::snprintf(text, sizeof text, "KEY=%s", keyText);
    writeLine(report, text);

    CipherInstance cipher{};
    std::uint8_t block[MaxBlockBytes];
    for (int i = 0; i < clampedBlockBytes(blockLen) * 8; ++i) {
        std::memset(block, 0, sizeof block);
        block[i / 8] = static_cast<std::uint8_t>(0x80 >> (i % 8));
        std::snprintf(text, sizeof text, "\r\nI=%d", i + 1);
        writeLine(report, text);
        writeBlockLine(report, block, blockLen, "PT");
        cipher.blockLen = blockLen;
        cipherInit(&cipher, MODE_ECB, nullptr);
        blockEncrypt(&cipher, &key, block, blockLen, block);
        writeBlockLine(report, block, blockLen, "CT");
    }
    consoleWrite(" done.\r\n");
}

}  // namespace rijndael
