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

#include "driver/section_start.h"
#include "driver/sections.h"
#include "records/known_answer_records.h"
#include "records/record_sink.h"
#include "records/report_set.h"
#include "text/escape.h"

namespace rijndael {

namespace {

const ReportLayout& TablesLayout = ReportLayouts[2];

// A record whose line ends where a shorter block's bytes end is most likely a
// table file made for that shorter block: the message the run must give says
// only that a byte is no number, so one more line says what is wrong.
void shorterBlockHint(const TableStream& table, int record, const TableRecordResult& result,
                      std::int32_t blockLen) {
    const char high = result.badText[1];
    const int bytesHeld = result.byteIndex;
    const std::int32_t shorterBlock = bytesHeld * 8;
    if ((high != '\n' && high != '\r') || !isReportLength(shorterBlock) || shorterBlock >= blockLen) {
        return;
    }
    const std::string hint = std::string(ProgramMessagePrefix) + table.name + ", record " +
                             std::to_string(record) + " holds " + std::to_string(bytesHeld) +
                             " block bytes where " + std::to_string(blockLen) + "-bit blocks need " +
                             std::to_string(blockLen / 8) + ": most likely a table file for " +
                             std::to_string(shorterBlock) + "-bit blocks";
    errorLineWrite(hint.c_str());
}

// A table byte that is not two hexadecimal digits ends the run at once, as an
// unreadable number would: message, exit code 1, no prompt.
[[noreturn]] void badTableByteExit(const TableStream& table, int record, const TableRecordResult& result,
                                   std::int32_t blockLen) {
    shorterBlockHint(table, record, result, blockLen);
    const std::string shown = tableBytesText({result.badText, sizeof result.badText - 1});
    char message[256];
    std::snprintf(message, sizeof message, "%s, record %d: '%s' is not a valid integer value", table.name,
                  record, shown.c_str());
    exitAtOnce(message);
}

[[noreturn]] void tableReadErrorExit(const TableStream& table, int record, const TableRecordResult& result) {
    char message[256];
    std::snprintf(message, sizeof message, "Cannot read table file %s at record %d: %s", table.name, record,
                  std::strerror(result.error));
    fatalMessage(message);
}

// Without this check the record would run with the previous record's key and
// its report lines would look as good as any other.
[[noreturn]] void invalidKeyExit(const TableStream& table, int record, std::string_view keyText,
                                 std::int32_t result) {
    const std::string message = std::string(table.name) + ", record " + std::to_string(record) +
                                ": the key text '" + tableBytesText(keyText) +
                                "' is not hexadecimal (makeKey error " + std::to_string(result) + ")";
    fatalMessage(message.c_str());
}

// One record of the section: its table line read and its key checked at the
// steps of the layout, which fill in the values of the lines after them.
struct TableRecordWriter {
    TableRecordWriter(const CipherImplementation& cipher, TableStream& table, std::int32_t blockLen,
                      std::int32_t keyLen, int record)
        : cipher(cipher), table(table), blockLen(blockLen), keyLen(keyLen), record(record) {
        values.index = record;
    }

    const CipherImplementation& cipher;
    TableStream& table;
    std::int32_t blockLen;
    std::int32_t keyLen;
    int record;
    char keyText[MaxKeyTextLength + 1] = {};
    std::uint8_t readBlock[MaxBlockBytes] = {};
    TableRecordValues computed;
    RecordValues values;

    void step(RecordStep step) {
        if (step == RecordStep::TableRead) {
            read();
        } else if (step == RecordStep::KeyChecked) {
            compute();
        }
    }

    void read() {
        TableRecordResult result;
        const int status = readTableRecord(table, keyLen, blockLen, keyText, readBlock, result);
        if (status == TABLE_BAD_BYTE) {
            badTableByteExit(table, record, result, blockLen);
        }
        if (status == TABLE_READ_ERROR) {
            tableReadErrorExit(table, record, result);
        }
    }

    // As in every section of this file, the results of cipherInit and of the
    // block operations are not examined; a key text that makeKey refuses
    // would run the record with no key at all.
    void compute() {
        const bool encrypting = record <= TableEncryptionRecords;
        computed = tableRecord(cipher, keyLen, blockLen, encrypting, keyText, readBlock);
        if (computed.made != RESULT_OK) {
            invalidKeyExit(table, record, {keyText, static_cast<std::size_t>(keyLen / 4)}, computed.made);
        }
        values.key = keyText;
        values.pt = encrypting ? readBlock : computed.out;
        values.ct = encrypting ? computed.out : readBlock;
    }
};

}  // namespace

void tablesKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t blockLen,
               std::int32_t keyLen, TableStream& table, RecordSink* sink) {
    requirePair(cipher, keyLen, blockLen);
    startKnownAnswerSection(report, TablesLayout, "Tables KAT", keyLen, blockLen, RecordValues{}, sink);
    for (int record = 1; record <= KnownAnswerTableRecords; ++record) {
        TableRecordWriter writer(cipher, table, blockLen, keyLen, record);
        writeRecord(report, TablesLayout.recordSteps, writer.values, blockLen,
                    [&](RecordStep step) { writer.step(step); });
        if (sink != nullptr) {
            sink->record(writer.values);
        }
    }
    progressWrite(" done.\r\n");
}

}  // namespace rijndael
