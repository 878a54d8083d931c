// The ECB and CBC Monte Carlo tests: 400 records of 10,000 dependent
// single-block operations each, the key folded from the last outputs after
// every record.
//
// These loops are the program's whole running time (48,000,000 operations), so
// nothing inside the 10,000 steps allocates, formats or touches a stream: the
// CBC test's chaining value goes to text through the HexPairs table, and every
// write to the report or the console happens once per record.
#include "driver/monte_carlo.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "cipher_api/cipher_api.h"
#include "driver/hex_text.h"
#include "driver/report.h"
#include "driver/tests.h"

namespace rijndael {

namespace {

constexpr int Records = 400;
constexpr int StepsPerRecord = 10000;

// Digit values for hexToBytes; a character that is no hexadecimal digit counts
// as 0 (no caller passes one).
constexpr std::array<std::uint8_t, 256> DigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (int c = '0'; c <= '9'; ++c) values[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    return values;
}();

// Copies a whole block buffer. The bytes after the block (blockLen / 8 bytes)
// are never read, and a fixed size compiles to two moves instead of a call in
// the 10,000-step loops.
inline void copyBlock(std::uint8_t* dst, const std::uint8_t* src) {
    std::memcpy(dst, src, MaxMonteCarloBytes);
}

const char* directionWord(std::uint8_t direction) {
    return direction == DIR_ENCRYPT ? "ENCRYPT" : "DECRYPT";
}

// Writes "<what> error <result>" and CR LF on the console line, after the dots
// already there, and ends the run.
[[noreturn]] void failWith(const char* what, std::int32_t result) {
    char message[64];
    std::snprintf(message, sizeof message, "%s error %d\r\n", what, static_cast<int>(result));
    consoleWrite(message);
    fatalExit();
}

void writeSectionStart(const char* test, std::uint8_t direction, std::int32_t keyLen) {
    char progress[64];
    std::snprintf(progress, sizeof progress, "Executing %s MCT (%s, key %d): ", test,
                  directionWord(direction), static_cast<int>(keyLen));
    consoleWrite(progress);
}

void writeSectionEnd(std::chrono::steady_clock::time_point start) {
    const auto elapsed = std::chrono::round<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const std::string text = " done (" + elapsedTimeText(elapsed) + ").\r\n";
    consoleWrite(text.c_str());
}

// rule: the line of '=' that opens the section, 25 for ECB and 10 for CBC.
void writeSectionHeader(ReportStream& report, const char* rule, std::int32_t keyLen) {
    char header[64];
    std::snprintf(header, sizeof header, "\r\n%s\r\n\r\nKEYSIZE=%d", rule, static_cast<int>(keyLen));
    writeLine(report, header);
    flushReport(report);
}

// Writes the record's I line and its KEY line; leaves the key text, NUL
// terminated, at keyLine + 4 for makeKey.
void writeRecordStart(ReportStream& report, int record, char* keyLine, const std::uint8_t* key,
                      std::int32_t keyLen) {
    char recordLine[16];
    std::snprintf(recordLine, sizeof recordLine, "\r\nI=%d", record);
    writeLine(report, recordLine);
    buildKeyText(keyLine + 4, key, keyLen);
    writeLine(report, keyLine);
}

void makeRecordKey(KeyInstance& key, std::uint8_t direction, std::int32_t keyLen,
                   const char* keyText, std::int32_t blockLen) {
    key.blockLen = blockLen;
    const std::int32_t result = makeKey(&key, direction, keyLen, keyText);
    if (result != RESULT_OK) failWith("makeKey", result);
}

}  // namespace

void hexToBytes(std::uint8_t* dst, const char* text, std::int32_t bitLength) {
    for (std::int32_t bits = bitLength, k = 0; bits > 0; bits -= 8, ++k) {
        const auto high = static_cast<unsigned char>(text[2 * k]);
        const auto low = static_cast<unsigned char>(text[2 * k + 1]);
        dst[k] = static_cast<std::uint8_t>(DigitValues[high] << 4 | DigitValues[low]);
    }
}

void buildKeyText(char* text, const std::uint8_t* key, std::int32_t keyLen) {
    bytesToHex(text, key, keyLen / 8);
}

void updateKey(std::uint8_t* key, std::int32_t keyLen, const std::uint8_t* previous,
               const std::uint8_t* last) {
    switch (keyLen) {
    case 128:
        for (int k = 0; k < 16; ++k) key[k] ^= last[k];
        break;
    case 192:
        for (int k = 0; k < 8; ++k) key[k] ^= previous[8 + k];
        for (int k = 0; k < 16; ++k) key[8 + k] ^= last[k];
        break;
    case 256:
        for (int k = 0; k < 16; ++k) key[k] ^= previous[k];
        for (int k = 0; k < 16; ++k) key[16 + k] ^= last[k];
        break;
    default:
        break;
    }
}

// With the fixed start values none of the cipher calls fails; the ECB test
// checks them all the same, as the CBC test does (set-up once per record, the
// block result at every step), so that a broken cipher stops the run instead of
// writing a report that looks good.
void ecbMCT(ReportStream& report, const char* keyText, std::int32_t keyLen, const char* blockText,
            std::int32_t blockLen, std::uint8_t direction) {
    const bool encrypting = direction == DIR_ENCRYPT;
    writeSectionStart("ECB", direction, keyLen);
    const auto start = std::chrono::steady_clock::now();
    writeSectionHeader(report, "=========================", keyLen);

    std::uint8_t key[MaxMonteCarloBytes] = {};
    std::uint8_t current[MaxMonteCarloBytes] = {};
    std::uint8_t previous[MaxMonteCarloBytes] = {};
    char keyLine[4 + MaxMonteCarloText] = "KEY=";
    KeyInstance keyInstance{};
    CipherInstance cipher{};
    hexToBytes(current, blockText, blockLen);
    hexToBytes(key, keyText, keyLen);

    for (int record = 0; record < Records; ++record) {
        consoleWrite(".");
        writeRecordStart(report, record, keyLine, key, keyLen);
        makeRecordKey(keyInstance, direction, keyLen, keyLine + 4, blockLen);
        writeBlockLine(report, current, blockLen, encrypting ? "PT" : "CT");
        cipher.blockLen = blockLen;
        const std::int32_t initResult = cipherInit(&cipher, MODE_ECB, nullptr);
        if (initResult != RESULT_OK) failWith("cipherInit", initResult);

        if (encrypting) {
            for (int step = 0; step < StepsPerRecord; ++step) {
                copyBlock(previous, current);
                const std::int32_t result =
                    blockEncrypt(&cipher, &keyInstance, previous, blockLen, current);
                if (result != blockLen) failWith("blockEncrypt", result);
            }
        } else {
            for (int step = 0; step < StepsPerRecord; ++step) {
                copyBlock(previous, current);
                const std::int32_t result =
                    blockDecrypt(&cipher, &keyInstance, previous, blockLen, current);
                if (result != blockLen) failWith("blockDecrypt", result);
            }
        }

        writeBlockLine(report, current, blockLen, encrypting ? "CT" : "PT");
        updateKey(key, keyLen, previous, current);
        // current is not reset: the next record starts from this record's last output.
    }

    writeSectionEnd(start);
}

// Both directions check cipherInit and the block operation before every step,
// with messages of the same form.
void cbcMCT(ReportStream& report, const char* keyText, std::int32_t keyLen, const char* ivText,
            const char* blockText, std::int32_t blockLen, std::uint8_t direction) {
    const bool encrypting = direction == DIR_ENCRYPT;
    writeSectionStart("CBC", direction, keyLen);
    const auto start = std::chrono::steady_clock::now();
    writeSectionHeader(report, "==========", keyLen);

    std::uint8_t key[MaxMonteCarloBytes] = {};
    std::uint8_t data[MaxMonteCarloBytes] = {};
    std::uint8_t output[MaxMonteCarloBytes] = {};
    std::uint8_t chaining[MaxMonteCarloBytes] = {};
    char keyLine[4 + MaxMonteCarloText] = "KEY=";
    char chainingText[MaxMonteCarloText] = {};
    KeyInstance keyInstance{};
    CipherInstance cipher{};
    hexToBytes(data, blockText, blockLen);
    hexToBytes(chaining, ivText, blockLen);
    hexToBytes(key, keyText, keyLen);
    const int blockBytes = blockLen / 8;

    for (int record = 0; record < Records; ++record) {
        consoleWrite(".");
        writeRecordStart(report, record, keyLine, key, keyLen);
        makeRecordKey(keyInstance, direction, keyLen, keyLine + 4, blockLen);
        writeBlockLine(report, chaining, blockLen, "IV");
        writeBlockLine(report, data, blockLen, encrypting ? "PT" : "CT");

        // The chaining value reaches the cipher only as text, set up afresh
        // before every block: the cipher instance carries nothing from one
        // operation to the next.
        if (encrypting) {
            for (int step = 0; step < StepsPerRecord; ++step) {
                bytesToHex(chainingText, chaining, blockBytes);
                cipher.blockLen = blockLen;
                const std::int32_t initResult = cipherInit(&cipher, MODE_CBC, chainingText);
                if (initResult != RESULT_OK) failWith("cipherInit", initResult);
                const std::int32_t result = blockEncrypt(&cipher, &keyInstance, data, blockLen, output);
                if (result != blockLen) failWith("blockEncrypt", result);
                // PT(j+1) = IV(j), IV(j+1) = CT(j).
                copyBlock(data, chaining);
                copyBlock(chaining, output);
            }
        } else {
            for (int step = 0; step < StepsPerRecord; ++step) {
                bytesToHex(chainingText, chaining, blockBytes);
                cipher.blockLen = blockLen;
                const std::int32_t initResult = cipherInit(&cipher, MODE_CBC, chainingText);
                if (initResult != RESULT_OK) failWith("cipherInit", initResult);
                const std::int32_t result = blockDecrypt(&cipher, &keyInstance, data, blockLen, output);
                if (result != blockLen) failWith("blockDecrypt", result);
                // IV(j+1) = CT(j), CT(j+1) = PT(j).
                copyBlock(chaining, data);
                copyBlock(data, output);
            }
        }

        writeBlockLine(report, output, blockLen, encrypting ? "CT" : "PT");
        // The 9999th output is the data block when encrypting, the chaining block
        // (the last ciphertext decrypted) when decrypting.
        updateKey(key, keyLen, encrypting ? data : chaining, output);
    }

    writeSectionEnd(start);
}

}  // namespace rijndael
