// Checking a report document: every value recomputed from the record's own
// inputs with this program's cipher, the chaining of the Monte Carlo records,
// the patterns and record counts of each kind, and the sections by key length.
#pragma once

#include <cstdint>
#include <vector>

#include "check/finding.h"
#include "cipher_api/cipher_implementation.h"
#include "records/read_report.h"

namespace rijndael::check {

// The block length the file's block lines (IV, PT, CT, PT1, CT1 ...) show: 128,
// 192 or 256 for 32, 48 or 64 digits, as most of them have; 128 when none has
// one of these lengths.
std::int32_t blockLengthOf(const ReportDocument& doc);

// Checks `doc`, which must be a report (whyNotAReport empty), computing its
// Monte Carlo records on up to `jobs` threads. The result holds the reading's
// findings and notes too, each list in file order.
FileFindings checkReport(const ReportDocument& doc, unsigned jobs, const CipherImplementation& cipher);

// Sorts findings by their line, keeping the order of those on one line (and
// of those at JSON paths, which all have line 0).
void inFileOrder(std::vector<Finding>& list);

}  // namespace rijndael::check
