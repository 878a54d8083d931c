// The frame of every report: title block, three sections, closing rule.
#include "driver/run.h"

#include <cstdio>
#include <cstring>

#include "cipher_api/cipher_api.h"
#include "driver/report.h"
#include "driver/table_reader.h"
#include "driver/tests.h"

namespace rijndael {

namespace {

constexpr const char* Submitter = "Mira Tollens";
constexpr std::int32_t BlockLength = 128;
constexpr std::int32_t KeyLengths[] = {128, 192, 256};

constexpr const char* KnownAnswerRule = "\r\n==========";
constexpr const char* MonteCarloRule = "\r\n===========";

constexpr const char* EcbMode = "Electronic Codebook (ECB) Mode";

// Stands before the title block of the tables report only; the comment it
// opens is never closed.
constexpr const char* TablesDescription =
    "/* Description of what tables are tested:\r\n"
    "   The provided implementations each use a different set of tables\r\n"
    "    - Java implementation: uses no tables\r\n"
    "    - reference C implementation: uses Logtable, Alogtable, S, Si, rcon\r\n"
    "    - fast C implementation: uses Logtable, Alogtable,  rcon\r\n"
    "        and additionally, T1, T2, T3, T4, T5, T6, T7, T8\r\n"
    "        and (for the inverse key schedule only) U1, U2, U3, U4.\r\n"
    "   All these tables are tested.\r\n";

// The ten lines of a title block, the first of them empty, then CR LF; flushed.
void writeTitle(ReportStream& report, const char* modeLine, const char* testLine) {
    writeText(report, "\r\n=========================\r\n\r\nFILENAME:  \"");
    writeText(report, report.name);
    writeText(report, "\"\r\n\r\n");
    writeText(report, modeLine);
    writeText(report, "\r\n");
    writeText(report, testLine);
    writeText(report, "\r\n\r\nAlgorithm Name: Rijndael\r\nPrincipal Submitter: ");
    writeLine(report, Submitter);
    flushReport(report);
}

void closeWithRule(ReportStream& report, const char* rule) {
    writeText(report, rule);
    closeReport(report);
}

[[noreturn]] void missingTableExit(const char* tableName) {
    char message[96];
    std::snprintf(message, sizeof message, "Table Known Answer test expects file %s", tableName);
    fatalMessage(message);
}

[[noreturn]] void unopenableTableExit(const char* tableName, int error) {
    char message[256];
    std::snprintf(message, sizeof message, "Cannot open table file %s: %s", tableName,
                  std::strerror(error));
    fatalMessage(message);
}

void writeTablesSections(ReportStream& report) {
    constexpr const char* TableNames[] = {"table.128", "table.192", "table.256"};
    for (int k = 0; k < 3; ++k) {
        if (!tableFileExists(TableNames[k])) {
            missingTableExit(TableNames[k]);
        }
        TableStream table;
        const int error = openTable(table, TableNames[k]);
        if (error != 0) {
            unopenableTableExit(TableNames[k], error);
        }
        tablesKAT(report, BlockLength, KeyLengths[k], table);
        closeTable(table);
    }
}

void writeMonteCarloFile(const char* name, const char* modeLine, bool cbc, std::uint8_t direction) {
    // Every section starts from the all-zero key, block and IV.
    constexpr const char* Zeros = "0000000000000000000000000000000000000000000000000000000000000000";
    constexpr const char* BlockZeros = "00000000000000000000000000000000";
    ReportStream report;
    openReport(report, name);
    writeTitle(report, modeLine, "Monte Carlo Test");
    for (const std::int32_t keyLen : KeyLengths) {
        char keyText[MaxKeyTextLength + 1];
        std::snprintf(keyText, sizeof keyText, "%.*s", keyLen / 4, Zeros);
        if (cbc) {
            cbcMCT(report, keyText, keyLen, BlockZeros, BlockZeros, BlockLength, direction);
        } else {
            ecbMCT(report, keyText, keyLen, BlockZeros, BlockLength, direction);
        }
    }
    closeWithRule(report, MonteCarloRule);
}

}  // namespace

void writeKnownAnswerFiles(const char* variableKeyName, const char* variableTextName,
                           const char* tablesName, const char* intermediateValueName) {
    ReportStream report;

    openReport(report, variableKeyName);
    writeTitle(report, EcbMode, "Variable Key Known Answer Tests");
    for (const std::int32_t keyLen : KeyLengths) {
        variableKeyKAT(report, keyLen, BlockLength);
    }
    closeWithRule(report, KnownAnswerRule);

    openReport(report, variableTextName);
    writeTitle(report, EcbMode, "Variable Text Known Answer Tests");
    for (const std::int32_t keyLen : KeyLengths) {
        variableTextKAT(report, keyLen, BlockLength);
    }
    closeWithRule(report, KnownAnswerRule);

    openReport(report, tablesName);
    writeText(report, TablesDescription);
    writeTitle(report, EcbMode, "Tables Known Answer Tests");
    writeTablesSections(report);
    closeWithRule(report, KnownAnswerRule);

    openReport(report, intermediateValueName);
    writeTitle(report, EcbMode, "Intermediate Value Known Answer Tests");
    for (const std::int32_t keyLen : KeyLengths) {
        intermediateValueKAT(report, keyLen, BlockLength);
    }
    closeWithRule(report, KnownAnswerRule);
}

void writeMonteCarloFiles(const char* ecbEncryptName, const char* ecbDecryptName,
                          const char* cbcEncryptName, const char* cbcDecryptName) {
    writeMonteCarloFile(ecbEncryptName, "Electronic Codebook (ECB) Mode - ENCRYPTION", false,
                        DIR_ENCRYPT);
    writeMonteCarloFile(ecbDecryptName, "Electronic Codebook (ECB) Mode - DECRYPTION", false,
                        DIR_DECRYPT);
    writeMonteCarloFile(cbcEncryptName, "Cipher Block Chaining (CBC) Mode - ENCRYPTION", true,
                        DIR_ENCRYPT);
    writeMonteCarloFile(cbcDecryptName, "Cipher Block Chaining (CBC) Mode - DECRYPTION", true,
                        DIR_DECRYPT);
}

}  // namespace rijndael
