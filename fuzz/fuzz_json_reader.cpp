// Fuzz target: the reading of JSON documents for the checker, and the check of
// what it reads, on arbitrary bytes. The first byte picks the file's name (one
// of the eight documents, or a name that is none); the rest is the file.
//
// Besides what the sanitizers catch, every input must give
// - a document, or the reason it is none, and never an escaping exception;
// - findings and notes located by a JSON path or at the file as a whole,
//   never at a line;
// - lines of text that are printable ASCII whatever bytes the file holds.
//
// The Monte Carlo documents are read but not checked: 10,000 operations of the
// real cipher for every record an input happens to hold would make the target
// crawl, and their checks are the text reports' (fuzz_check).
#include <cstddef>
#include <cstdint>
#include <string>

#include "check/finding_printer.h"
#include "check/report_checker.h"
#include "formats/json/json_reader.h"
#include "fuzz/fuzz_support.h"
#include "text/escape.h"

namespace {

using namespace rijndael;

void expectLocated(const check::Finding& finding, const std::string& line) {
    FUZZ_CHECK(finding.where.line == 0, "a finding at line %zu: %s", finding.where.line, line.c_str());
    FUZZ_CHECK(isPrintableText(line), "not printable: %s", escapedText(line).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const char* const names[] = {"ecb_vk.json",  "ecb_vt.json",  "ecb_tbl.json",
                                        "ecb_iv.json",  "ecb_e_m.json", "ecb_d_m.json",
                                        "cbc_e_m.json", "cbc_d_m.json", "mine.json"};
    const char* name = names[data[0] % 9];
    // An exact-size copy, so that AddressSanitizer sees the first byte read past it.
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const read::ReportDocument doc = readJsonReport(bytes, name);
    if (!doc.whyNotAReport.empty()) {
        FUZZ_CHECK(isPrintableText(doc.whyNotAReport), "reason not printable: %s",
                   escapedText(doc.whyNotAReport).c_str());
        return 0;
    }
    FUZZ_CHECK(doc.file != nullptr, "a document without a report");
    const bool monteCarlo =
        doc.file->kind == ReportKind::EcbMonteCarlo || doc.file->kind == ReportKind::CbcMonteCarlo;
    check::FileFindings found;
    if (monteCarlo) {
        found.findings = doc.findings;
        found.notes = doc.notes;
    } else {
        found = check::checkReport(doc, 1, builtinCipher());
    }
    for (const auto* list : {&found.findings, &found.notes}) {
        for (const check::Finding& finding : *list) {
            expectLocated(finding, check::formatFinding(name, finding, false));
        }
    }
    return 0;
}
