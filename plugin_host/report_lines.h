// Where the project's own report holds a record: the line numbers of a
// report file as its layout (records/report_layout.h) places its lines, so
// that a difference found by the plug-in test can be looked up in a report
// written by `rijndael-vectors -b <blockLen>`.
#pragma once

#include <cstdint>

#include "records/report_layout.h"

namespace rijndael::plugin {

// The records of a section of `layout` (none for the intermediate values).
int sectionRecords(const ReportLayout& layout, std::int32_t keyLen, std::int32_t blockLen);

// The line (from 1) of the I line of record `index` (as the report numbers
// it) in the keyLen section of the report for blockLen-bit blocks.
int recordLine(const ReportLayout& layout, std::int32_t blockLen, std::int32_t keyLen, int index);

// The line of an intermediate-value state in the keyLen section: of half
// `half` (0 encryption, 1 decryption), `position` 0 for its first line, 1 ..
// Nr - 1 for its round lines, Nr for its last line.
int intermediateLine(std::int32_t blockLen, std::int32_t keyLen, int half, int position);

}  // namespace rijndael::plugin
