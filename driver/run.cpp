// The frame of every report: title block, three sections, closing rule, as
// the layout of its kind has them.
#include "driver/run.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cipher_api/cipher_api.h"
#include "data/builtin_tables.h"
#include "driver/monte_carlo.h"
#include "driver/sections.h"
#include "driver/table_reader.h"
#include "formats/text/text_layout.h"
#include "records/record_sink.h"
#include "records/report_layout.h"

namespace rijndael {

namespace {

// Every section starts from the all-zero key, block and IV: 64 digits cover
// the longest key and block.
constexpr const char* Zeros = "0000000000000000000000000000000000000000000000000000000000000000";

// The sink is told first, so that a document it keeps of an earlier run is
// gone before the text report of that name is touched; then the report's
// stream is opened and titled under `name` (the file's own name unless a
// caller passes another), flushed.
void beginReport(ReportStream& report, const ReportLayout& layout, const char* name, int directory,
                 std::int32_t blockLen, RecordSink* sink) {
    if (sink != nullptr) {
        std::string message;
        // The sink gets the layout's own file entry, not `name`, so a name passed by the caller
        // does not reach it. A false return ends the process here, before openReport has touched
        // an existing report.
        if (!sink->beginFile(*layout.file, blockLen, message)) {
            fatalMessage(message.c_str());
        }
    }
    openReport(report, name, directory);
    // The title shows report.name, so this has to follow openReport, which is given the name.
    writeText(report, titleText(layout, report.name).c_str());
    flushReport(report);
}

// Closes the text report before the sink hears of the end, so when endFile fails and the run
// stops, the report already has its closing rule.
void endReport(ReportStream& report, const ReportLayout& layout, RecordSink* sink) {
    writeText(report, closingRuleText(layout).c_str());
    closeReport(report);
    if (sink != nullptr) {
        std::string message;
        if (!sink->endFile(message)) {
            fatalMessage(message.c_str());
        }
    }
}

[[noreturn]] void missingTableExit(const char* tableName) {
    fatalMessage((std::string("Table Known Answer test expects file ") + tableName).c_str());
}

// `error` is the value openTable returned, handed over as an argument so that the reason shown
// does not depend on what errno holds by now.
[[noreturn]] void unopenableTableExit(const char* tableName, int error) {
    fatalMessage((std::string("Cannot open table file ") + tableName + ": " + std::strerror(error)).c_str());
}

// The block length is part of the message because built-in tables are chosen by block and key
// length, while the table name follows from the key length alone.
[[noreturn]] void missingBuiltinTableExit(const char* tableName, std::int32_t blockLen) {
    fatalMessage((std::string("The program holds no built-in table file ") + tableName + " for " +
                  std::to_string(blockLen) + "-bit blocks")
                     .c_str());
}

// On return `table` is open at its start; every failure ends the process, so the caller has no
// result to check.
void openTableOf(TableStream& table, std::int32_t keyLen, const RunPlaces& places, std::int32_t blockLen) {
    const char* tableName = tableFileName(keyLen);
    if (places.builtinTables) {
        if (openBuiltinTable(table, tableName, builtinTableFile(blockLen, keyLen)) != 0) {
            missingBuiltinTableExit(tableName, blockLen);
        }
        return;
    }
    // Opening a directory read-only can succeed, so this test is what turns one away. It also
    // separates the "expects file" message from that of a file which exists but cannot be opened.
    if (!tableFileExists(tableName, places.tablesDirectory)) {
        missingTableExit(tableName);
    }
    const int error = openTable(table, tableName, places.tablesDirectory);
    if (error != 0) {
        unopenableTableExit(tableName, error);
    }
}

void writeKnownAnswerSections(ReportStream& report, ReportKind kind, const KnownAnswerRun& run) {
    for (const std::int32_t keyLen : KeyLengths) {
        switch (kind) {
            case ReportKind::VariableKey:
                variableKeyKAT(report, *run.cipher, keyLen, run.blockLen, run.sink);
                break;
            case ReportKind::VariableText:
                variableTextKAT(report, *run.cipher, keyLen, run.blockLen, run.sink);
                break;
            case ReportKind::Tables: {
                // A fresh stream for each key length, opened only now: if table.192 is missing,
                // the 128-bit section has already been written when the run stops.
                TableStream table;
                openTableOf(table, keyLen, run.places, run.blockLen);
                // Block length comes before key length here, unlike in the other section calls;
                // both have the same type, so the compiler would not notice a swap.
                tablesKAT(report, *run.cipher, run.blockLen, keyLen, table, run.sink);
                // TableStream has no destructor, so without this call each key length would leave
                // a file open.
                closeTable(table);
                break;
            }
            case ReportKind::IntermediateValue:
                intermediateValueKAT(report, *run.cipher, keyLen, run.blockLen, run.sink);
                break;
            case ReportKind::EcbMonteCarlo:
            case ReportKind::CbcMonteCarlo: break;
        }
    }
}

void writeMonteCarloSections(ReportStream& report, const ReportFile& file, int fileIndex,
                             const MonteCarloRun& run) {
    for (int k = 0; k < 3; ++k) {
        MonteCarloSectionRun section{nullptr, run.pool, run.sink};
        if (run.pool != nullptr) {
            // Three jobs per file, with fileIndex counted from the first Monte Carlo file: CBC
            // encryption (2) at 192 bits (k = 1) takes job 3 * 2 + 1 = 7. Without a pool, run.jobs
            // is not read.
            section.job = run.jobs[3 * fileIndex + k];
        }
        if (file.kind == ReportKind::CbcMonteCarlo) {
            cbcMCT(report, *run.cipher, Zeros, KeyLengths[k], Zeros, Zeros, run.blockLen, file.direction,
                   section);
        } else {
            ecbMCT(report, *run.cipher, Zeros, KeyLengths[k], Zeros, run.blockLen, file.direction, section);
        }
    }
}

}  // namespace

void writeKnownAnswerFiles(const char* variableKeyName, const char* variableTextName, const char* tablesName,
                           const char* intermediateValueName, const KnownAnswerRun& run) {
    const char* names[4] = {variableKeyName, variableTextName, tablesName, intermediateValueName};
    for (int f = 0; f < 4; ++f) {
        // Skipping comes before beginReport, so the sink is not told of a report left out either.
        if (names[f] == nullptr) continue;
        const ReportLayout& layout = ReportLayouts[f];
        ReportStream report;
        beginReport(report, layout, names[f], run.places.outputDirectory, run.blockLen, run.sink);
        writeKnownAnswerSections(report, layout.file->kind, run);
        endReport(report, layout, run.sink);
    }
}

// Names are not tested for null here, so unlike the known-answer reports none of these four can be
// left out.
void writeMonteCarloFiles(const char* ecbEncryptName, const char* ecbDecryptName, const char* cbcEncryptName,
                          const char* cbcDecryptName, const MonteCarloRun& run) {
    const char* names[4] = {ecbEncryptName, ecbDecryptName, cbcEncryptName, cbcDecryptName};
    for (int f = 0; f < 4; ++f) {
        // The Monte Carlo layouts follow the four known-answer ones, hence 4 + f; the job index
        // below uses plain f.
        const ReportLayout& layout = ReportLayouts[4 + f];
        ReportStream report;
        beginReport(report, layout, names[f], run.places.outputDirectory, run.blockLen, run.sink);
        writeMonteCarloSections(report, *layout.file, f, run);
        endReport(report, layout, run.sink);
    }
}

void startMonteCarloSet(MonteCarloJob* const* jobs, const CipherImplementation& cipher,
                        std::int32_t blockLen) {
    for (int f = 0; f < 4; ++f) {
        const ReportFile& file = ReportFiles[4 + f];
        const ChainingMode mode =
            file.kind == ReportKind::CbcMonteCarlo ? ChainingMode::Cbc : ChainingMode::Ecb;
        for (int k = 0; k < 3; ++k) {
            // Same index formula as in writeMonteCarloSections, and the two must stay in step or a
            // section would get another's records. The last job is 3 * 3 + 2 = 11, CBC decryption
            // with 256-bit keys. ECB has no IV and passes null.
            startMonteCarloJob(*jobs[3 * f + k], cipher, {mode, file.direction, KeyLengths[k], blockLen},
                               Zeros, Zeros, mode == ChainingMode::Cbc ? Zeros : nullptr);
        }
    }
}

}  // namespace rijndael
