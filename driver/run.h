// The two halves of a run: the four known-answer files and the four Monte
// Carlo files, each created, titled, filled with its three sections (key
// lengths 128, 192, 256, all with 128-bit blocks) and closed with its rule.
// A file is complete before the next one is created. Any failure ends the
// process (driver/report.h): no later file is then created, and existing files
// of those names stay as they are.
#pragma once

namespace rijndael {

// Writes, in this order, the variable-key, variable-text, tables and
// intermediate-value reports under the names given. The tables report reads
// table.128, table.192 and table.256 from the current directory, each tested
// and opened just before its own section; a missing one (a directory does not
// count) ends the run with "Table Known Answer test expects file table.<K>" and
// fatalExit, one that cannot be opened with a message naming it and the reason.
void writeKnownAnswerFiles(const char* variableKeyName, const char* variableTextName,
                           const char* tablesName, const char* intermediateValueName);

// Writes, in this order, the ECB encryption, ECB decryption, CBC encryption
// and CBC decryption Monte Carlo reports under the names given.
void writeMonteCarloFiles(const char* ecbEncryptName, const char* ecbDecryptName,
                          const char* cbcEncryptName, const char* cbcDecryptName);

}  // namespace rijndael
