// The frame of every report: title block, three sections, closing rule.
#include "driver/run.h"

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "cipher_api/cipher_api.h"
#include "data/builtin_tables.h"
#include "driver/report.h"
#include "driver/sections.h"
#include "driver/table_reader.h"

namespace rijndael {

namespace {

// The ten lines of a title block, the first of them empty, then CR LF; flushed.
void writeTitle(ReportStream& report, const ReportFile& file) {
    if (file.kind == ReportKind::Tables) {
        writeText(report, TablesDescription);
    }
    writeText(report, "\r\n=========================\r\n\r\nFILENAME:  \"");
    writeText(report, report.name);
    writeText(report, "\"\r\n\r\n");
    writeText(report, file.modeLine);
    writeText(report, "\r\n");
    writeText(report, file.testLine);
    writeText(report, "\r\n\r\nAlgorithm Name: Rijndael\r\nPrincipal Submitter: ");
    writeLine(report, Submitter);
    flushReport(report);
}

// The file's report stream, open and titled, under `name` (the file's own
// name unless a caller passes another).
void beginReport(ReportStream& report, const ReportFile& file, const char* name, int directory,
                 std::int32_t blockLen, RecordSink* sink) {
    openReport(report, name, directory);
    writeTitle(report, file);
    if (sink != nullptr) {
        sink->beginFile(file, blockLen);
    }
}

void endReport(ReportStream& report, const char* rule, RecordSink* sink) {
    writeText(report, rule);
    closeReport(report);
    if (sink != nullptr) {
        char message[512];
        if (!sink->endFile(message, sizeof message)) {
            fatalMessage(message);
        }
    }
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

[[noreturn]] void missingBuiltinTableExit(const char* tableName, std::int32_t blockLen) {
    char message[128];
    std::snprintf(message, sizeof message,
                  "The program holds no built-in table file %s for %d-bit blocks", tableName,
                  static_cast<int>(blockLen));
    fatalMessage(message);
}

void writeTablesSections(ReportStream& report, const RunPlaces& places,
                         const CipherImplementation& cipher, std::int32_t blockLen,
                         RecordSink* sink) {
    for (const std::int32_t keyLen : KeyLengths) {
        const char* tableName = tableFileName(keyLen);
        TableStream table;
        if (places.builtinTables) {
            if (openBuiltinTable(table, tableName, builtinTableFile(blockLen, keyLen)) != 0) {
                missingBuiltinTableExit(tableName, blockLen);
            }
        } else {
            if (!tableFileExists(tableName, places.tablesDirectory)) {
                missingTableExit(tableName);
            }
            const int error = openTable(table, tableName, places.tablesDirectory);
            if (error != 0) {
                unopenableTableExit(tableName, error);
            }
        }
        tablesKAT(report, cipher, blockLen, keyLen, table, sink);
        closeTable(table);
    }
}

void writeKnownAnswerFile(const ReportFile& file, const char* name, const RunPlaces& places,
                          const CipherImplementation& cipher, std::int32_t blockLen,
                          RecordSink* sink) {
    ReportStream report;
    beginReport(report, file, name, places.outputDirectory, blockLen, sink);
    switch (file.kind) {
        case ReportKind::VariableKey:
            for (const std::int32_t keyLen : KeyLengths) {
                variableKeyKAT(report, cipher, keyLen, blockLen, sink);
            }
            break;
        case ReportKind::VariableText:
            for (const std::int32_t keyLen : KeyLengths) {
                variableTextKAT(report, cipher, keyLen, blockLen, sink);
            }
            break;
        case ReportKind::Tables:
            writeTablesSections(report, places, cipher, blockLen, sink);
            break;
        case ReportKind::IntermediateValue:
            for (const std::int32_t keyLen : KeyLengths) {
                intermediateValueKAT(report, cipher, keyLen, blockLen, sink);
            }
            break;
        default:
            break;
    }
    endReport(report, KnownAnswerRule, sink);
}

void writeMonteCarloFile(const ReportFile& file, const char* name, const RunPlaces& places,
                         MonteCarloJob* const* sections, MonteCarloPool* pool, RecordSink* sink) {
    ReportStream report;
    beginReport(report, file, name, places.outputDirectory, sections[0]->section.blockLen, sink);
    for (int k = 0; k < 3; ++k) {
        writeMonteCarloSection(report, *sections[k], pool, sink);
    }
    endReport(report, MonteCarloRule, sink);
}

constexpr RunPlaces CurrentPlaces{AT_FDCWD, AT_FDCWD, false};

}  // namespace

void writeKnownAnswerSet(const RunPlaces& places, const CipherImplementation& cipher,
                         std::int32_t blockLen, RecordSink* sink) {
    for (int f = 0; f < 4; ++f) {
        writeKnownAnswerFile(ReportFiles[f], ReportFiles[f].name, places, cipher, blockLen, sink);
    }
}

void startMonteCarloSet(MonteCarloJob* const* jobs, const CipherImplementation& cipher,
                        std::int32_t blockLen) {
    constexpr const char* Zeros = "0000000000000000000000000000000000000000000000000000000000000000";
    for (int f = 0; f < 4; ++f) {
        const ReportFile& file = ReportFiles[4 + f];
        const ChainingMode mode =
            file.kind == ReportKind::CbcMonteCarlo ? ChainingMode::Cbc : ChainingMode::Ecb;
        for (int k = 0; k < 3; ++k) {
            startMonteCarloJob(*jobs[3 * f + k], cipher,
                               {mode, file.direction, KeyLengths[k], blockLen}, Zeros, Zeros,
                               mode == ChainingMode::Cbc ? Zeros : nullptr);
        }
    }
}

void writeMonteCarloSet(const RunPlaces& places, MonteCarloJob* const* jobs, MonteCarloPool* pool,
                        RecordSink* sink) {
    for (int f = 0; f < 4; ++f) {
        writeMonteCarloFile(ReportFiles[4 + f], ReportFiles[4 + f].name, places, jobs + 3 * f, pool,
                            sink);
    }
}

void writeKnownAnswerFiles(const CipherImplementation& cipher, const char* variableKeyName,
                           const char* variableTextName, const char* tablesName,
                           const char* intermediateValueName) {
    const char* names[4] = {variableKeyName, variableTextName, tablesName, intermediateValueName};
    for (int f = 0; f < 4; ++f) {
        writeKnownAnswerFile(ReportFiles[f], names[f], CurrentPlaces, cipher, 128, nullptr);
    }
}

void writeMonteCarloFiles(const CipherImplementation& cipher, const char* ecbEncryptName,
                          const char* ecbDecryptName, const char* cbcEncryptName,
                          const char* cbcDecryptName) {
    std::vector<std::unique_ptr<MonteCarloJob>> owned;
    MonteCarloJob* jobs[MonteCarloSectionCount];
    for (auto& job : jobs) {
        owned.push_back(std::make_unique<MonteCarloJob>());
        job = owned.back().get();
    }
    startMonteCarloSet(jobs, cipher, 128);
    const char* names[4] = {ecbEncryptName, ecbDecryptName, cbcEncryptName, cbcDecryptName};
    for (int f = 0; f < 4; ++f) {
        writeMonteCarloFile(ReportFiles[4 + f], names[f], CurrentPlaces, jobs + 3 * f, nullptr,
                            nullptr);
    }
}

}  // namespace rijndael
