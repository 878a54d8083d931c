// The eight report files of a report set: names, order, kinds and the fixed
// texts of their frames. A report set has one block length B (128, 192 or
// 256 bits) and in every file one section for each key length 128, 192, 256.
#pragma once

#include <cstdint>

namespace rijndael {

enum class ReportKind : std::uint8_t {
    VariableKey,        // ecb_vk.txt
    VariableText,       // ecb_vt.txt
    Tables,             // ecb_tbl.txt
    IntermediateValue,  // ecb_iv.txt
    EcbMonteCarlo,      // ecb_e_m.txt, ecb_d_m.txt
    CbcMonteCarlo,      // cbc_e_m.txt, cbc_d_m.txt
};

struct ReportFile {
    const char* name;  // "ecb_vk.txt"; also the FILENAME line of the title
    ReportKind kind;
    const char* modeLine;    // sixth title line
    const char* testLine;    // seventh title line
    std::uint8_t direction;  // DIR_ENCRYPT or DIR_DECRYPT (Monte Carlo files; 0 for the others)
};

inline constexpr int ReportFileCount = 8;
// In the order a run writes them: the four known-answer files, then the four
// Monte Carlo files.
extern const ReportFile ReportFiles[ReportFileCount];

inline constexpr std::int32_t KeyLengths[3] = {128, 192, 256};

inline constexpr const char* Submitter = "Mira Tollens";
inline constexpr const char* KnownAnswerRule = "\r\n==========";  // closes a known-answer file
inline constexpr const char* MonteCarloRule = "\r\n===========";  // closes a Monte Carlo file

// Stands before the title block of the tables report only; the comment it
// opens is never closed.
inline constexpr const char* TablesDescription =
    "/* Description of what tables are tested:\r\n"
    "   The provided implementations each use a different set of tables\r\n"
    "    - Java implementation: uses no tables\r\n"
    "    - reference C implementation: uses Logtable, Alogtable, S, Si, rcon\r\n"
    "    - fast C implementation: uses Logtable, Alogtable,  rcon\r\n"
    "        and additionally, T1, T2, T3, T4, T5, T6, T7, T8\r\n"
    "        and (for the inverse key schedule only) U1, U2, U3, U4.\r\n"
    "   All these tables are tested.\r\n";

inline constexpr int KnownAnswerTableRecords = 128;  // records of one tables section
inline constexpr int TableEncryptionRecords = 64;    // records 1 .. 64 encrypt, 65 .. 128 decrypt
inline constexpr int MonteCarloRecords = 400;        // records of one Monte Carlo section, I=0 .. 399
inline constexpr int MonteCarloSteps = 10000;        // cipher operations per Monte Carlo record

// The table file of key length keyLen: "table.128", "table.192", "table.256";
// null for any other length.
const char* tableFileName(std::int32_t keyLen);

// The report file called `name` (one of the eight names), or null.
const ReportFile* findReportFile(const char* name);

}  // namespace rijndael
