/*
 * Defines the constant table of report files that the rest of the program iterates or searches,
 * and maps a key length or a file name to its fixed entry. Both lookups answer null when nothing
 * matches, so callers test the pointer before using it. What they return has static storage and is
 * never freed.
 */
#include "records/report_set.h"

#include <cstring>

#include "cipher_api/cipher_api.h"

namespace rijndael {

namespace {

constexpr const char* EcbMode = "Electronic Codebook (ECB) Mode";
constexpr const char* MonteCarloTest = "Monte Carlo Test";

}  // namespace

// Row order carries meaning: a run writes the files in it and ReportLayouts follows it, so both
// tables must be reordered together.
const ReportFile ReportFiles[ReportFileCount] = {
    {"ecb_vk.txt", ReportKind::VariableKey, EcbMode, "Variable Key Known Answer Tests", 0},
    {"ecb_vt.txt", ReportKind::VariableText, EcbMode, "Variable Text Known Answer Tests", 0},
    {"ecb_tbl.txt", ReportKind::Tables, EcbMode, "Tables Known Answer Tests", 0},
    {"ecb_iv.txt", ReportKind::IntermediateValue, EcbMode, "Intermediate Value Known Answer Tests", 0},
    {"ecb_e_m.txt", ReportKind::EcbMonteCarlo, "Electronic Codebook (ECB) Mode - ENCRYPTION", MonteCarloTest,
     DIR_ENCRYPT},
    {"ecb_d_m.txt", ReportKind::EcbMonteCarlo, "Electronic Codebook (ECB) Mode - DECRYPTION", MonteCarloTest,
     DIR_DECRYPT},
    {"cbc_e_m.txt", ReportKind::CbcMonteCarlo, "Cipher Block Chaining (CBC) Mode - ENCRYPTION",
     MonteCarloTest, DIR_ENCRYPT},
    {"cbc_d_m.txt", ReportKind::CbcMonteCarlo, "Cipher Block Chaining (CBC) Mode - DECRYPTION",
     MonteCarloTest, DIR_DECRYPT},
};

const char* tableFileName(std::int32_t keyLen) {
    switch (keyLen) {
        case 128: return "table.128";
        case 192: return "table.192";
        case 256: return "table.256";
        default: return nullptr;
    }
}

const ReportFile* findReportFile(const char* name) {
    for (const ReportFile& file : ReportFiles) {
        // The match is exact and case-sensitive, and name must not be null.
        if (std::strcmp(file.name, name) == 0) {
            return &file;
        }
    }
    return nullptr;
}

}  // namespace rijndael
