// The Tables KAT: 128 key/block pairs from one table file, the first 64
// encrypted, the other 64 decrypted.
//
// Each record is read whole before anything of it is checked. The report
// cannot tell the difference from reading key and block separately: the I and
// KEY lines of a record reach the file only with its first block line.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "records/known_answer_records.h"
#include "records/record_sink.h"
#include "records/report_set.h"
#include "driver/section_start.h"
#include "driver/sections.h"

namespace rijndael {

namespace {

// A table byte that is not two hexadecimal digits ends the run at once, as an
// unreadable number would: message, exit code 1, no prompt.
[[noreturn]] void badTableByteExit(const TableStream& table, int record,
                                   const TableRecordResult& result) {
    const std::string shown = printableText({result.badText, sizeof result.badText - 1});
    char message[256];
    std::snprintf(message, sizeof message, "%s, record %d: '%s' is not a valid integer value",
                  table.name, record, shown.c_str());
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
[[noreturn]] void invalidKeyExit(const TableStream& table, int record, std::string_view keyText,
                                 std::int32_t result) {
    const std::string shown = printableText(keyText);
    char message[512];
    std::snprintf(message, sizeof message,
                  "%s, record %d: the key text '%s' is not hexadecimal (makeKey error %d)",
                  table.name, record, shown.c_str(), result);
    fatalMessage(message);
}

}  // namespace

void tablesKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t blockLen,
               std::int32_t keyLen, TableStream& table, RecordSink* sink) {
    startKnownAnswerSection(report, "Tables KAT", keyLen, "\r\n\r\n", sink);
    char text[128];

    char keyText[MaxKeyTextLength + 1] = {};
    std::uint8_t readBlock[MaxBlockBytes] = {};

    for (int record = 1; record <= KnownAnswerTableRecords; ++record) {
        const bool encrypting = record <= TableEncryptionRecords;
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

        // As in every section of this file, the results of cipherInit and of
        // the block operations are not examined; a key text that makeKey
        // refuses would run the record with no key at all.
        const TableRecordValues values =
            tableRecord(cipher, keyLen, blockLen, encrypting, keyText, readBlock);
        if (values.made != RESULT_OK) {
            invalidKeyExit(table, record, {keyText, static_cast<std::size_t>(keyLen / 4)},
                           values.made);
        }
        std::snprintf(text, sizeof text, "KEY=%s", keyText);
        writeLine(report, text);

        const std::uint8_t* pt = encrypting ? readBlock : values.out;
        const std::uint8_t* ct = encrypting ? values.out : readBlock;
        writeBlockLine(report, pt, blockLen, "PT");
        writeBlockLine(report, ct, blockLen, "CT");
        if (sink != nullptr) {
            sink->table(record, keyText, pt, ct);
        }
    }
    progressWrite(" done.\r\n");
}

}  // namespace rijndael
