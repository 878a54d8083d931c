// The Tables KAT: 128 key/block pairs from one table file, the first 64
// encrypted, the other 64 decrypted.
//
// Each record is read whole before anything of it is checked. The report
// cannot tell the difference from reading key and block separately: the I and
// KEY lines of a record reach the file only with its first block line.
#include <cstdio>
#include <cstring>

#include "cipher_api/cipher_api.h"
#include "driver/limits.h"
#include "driver/table_reader.h"
#include "driver/tests.h"

namespace rijndael {

namespace {

constexpr int TableRecords = 128;
constexpr int EncryptionRecords = 64;  // records 1 .. 64 carry plaintexts, the rest ciphertexts

// A table byte that is not two hexadecimal digits ends the run at once, as an
// unreadable number would: message, exit code 1, no prompt.
[[noreturn]] void badTableByteExit(const TableStream& table, int record,
                                   const TableRecordResult& result) {
    char message[256];
    std::snprintf(message, sizeof message, "%s, record %d: '%s' is not a valid integer value",
                  table.name, record, result.badText);
    exitAtOnce(message);
}

[[noreturn]] void tableReadErrorExit(const TableStream& table, int record,
                                     const TableRecordResult& result) {
    char message[256];
    std::snprintf(message, sizeof message, "Cannot read table file %s at record %d: %s",
                  table.name, record, std::strerror(result.error));
    fatalMessage(message);
}

// Without this check the record would run with the previous record's key and
// its report lines would look as good as any other.
[[noreturn]] void invalidKeyExit(const TableStream& table, int record, const char* keyText,
                                 std::int32_t result) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "%s, record %d: the key text '%s' is not hexadecimal (makeKey error %d)",
                  table.name, record, keyText, result);
    fatalMessage(message);
}

}  // namespace

void tablesKAT(ReportStream& report, std::int32_t blockLen, std::int32_t keyLen, TableStream& table) {
    char text[128];
    std::snprintf(text, sizeof text, "Executing Tables KAT (key %d): ", keyLen);
    consoleWrite(text);
    std::snprintf(text, sizeof text, "\r\n==========\r\n\r\nKEYSIZE=%d\r\n", keyLen);
    writeLine(report, text);
    flushReport(report);

    KeyInstance key{};
    CipherInstance cipher{};
    char keyText[MaxKeyTextLength + 1] = {};
    std::uint8_t readBlock[MaxBlockBytes] = {};
    std::uint8_t resultBlock[MaxBlockBytes] = {};

    for (int record = 1; record <= TableRecords; ++record) {
        const bool encrypting = record <= EncryptionRecords;
        std::snprintf(text, sizeof text, "\r\nI=%d", record);
        writeLine(report, text);

        TableRecordResult read;
        const int status = readTableRecord(table, keyLen, blockLen, keyText, readBlock, read);
        if (status == TABLE_BAD_BYTE) {
            badTableByteExit(table, record, read);
        }
        if (status == TABLE_READ_ERROR) {
            tableReadErrorExit(table, record, read);
        }

        // makeKey falls back to the text it stored before when given an empty
        // one (a NUL first): cleared here, that fails instead of running the
        // record with the previous record's key under an empty KEY line.
        key.keyMaterial[0] = '\0';
        key.blockLen = blockLen;
        const std::int32_t made =
            makeKey(&key, encrypting ? DIR_ENCRYPT : DIR_DECRYPT, keyLen, keyText);
        if (made != RESULT_OK) {
            invalidKeyExit(table, record, keyText, made);
        }
        std::snprintf(text, sizeof text, "KEY=%s", keyText);
        writeLine(report, text);

        // As in every section of this file, the results of cipherInit and of
        // the block operations are not examined.
        if (encrypting) {
            writeBlockLine(report, readBlock, blockLen, "PT");
            cipher.blockLen = blockLen;
            cipherInit(&cipher, MODE_ECB, nullptr);
            blockEncrypt(&cipher, &key, readBlock, blockLen, resultBlock);
            writeBlockLine(report, resultBlock, blockLen, "CT");
        } else {
            cipher.blockLen = blockLen;
            cipherInit(&cipher, MODE_ECB, nullptr);
            blockDecrypt(&cipher, &key, readBlock, blockLen, resultBlock);
            writeBlockLine(report, resultBlock, blockLen, "PT");
            writeBlockLine(report, readBlock, blockLen, "CT");
        }
    }
    consoleWrite(" done.\r\n");
}

}  // namespace rijndael
