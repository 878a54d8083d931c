// Fuzz target: the report parser and the checker on arbitrary bytes. The
// first byte picks the file's name (one of the eight reports, or a name that
// is none); the rest is the file.
//
// Besides what the sanitizers catch, every input must give
// - findings in file order, each at a line the file has;
// - lines of text that are printable ASCII whatever bytes the file holds;
// - the same lines whether the Monte Carlo records are checked on one thread
//   or on several (for a quarter of the inputs).
//
// The cipher behind the record computations is the stand-in XOR cipher, handed
// to the checker in place of the built-in one: the checker's paths do not
// depend on what the cipher computes, and 10,000 real operations for every
// Monte Carlo record that an input happens to hold would make the target crawl.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding_printer.h"
#include "check/report_checker.h"
#include "formats/text/text_reader.h"
#include "fuzz/fuzz_support.h"
#include "tests/stand_in/stand_in_cipher.h"
#include "text/escape.h"

namespace {

using namespace rijndael;

std::vector<std::string> printed(const check::FileFindings& found) {
    std::vector<std::string> lines;
    for (const auto* list : {&found.findings, &found.notes}) {
        for (const check::Finding& finding : *list) {
            lines.push_back(check::formatFinding("f.txt", finding, false));
        }
    }
    return lines;
}

void expectInOrder(const std::vector<check::Finding>& list, std::size_t lines) {
    for (std::size_t k = 0; k < list.size(); ++k) {
        FUZZ_CHECK(list[k].where.line <= lines, "finding at line %zu of %zu", list[k].where.line, lines);
        FUZZ_CHECK(k == 0 || list[k - 1].where.line <= list[k].where.line, "findings out of order at %zu", k);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rijndael::stand_in::setScript({rijndael::stand_in::Cipher::Xor, {}, false});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const char* const names[] = {"ecb_vk.txt",  "ecb_vt.txt",  "ecb_tbl.txt",
                                        "ecb_iv.txt",  "ecb_e_m.txt", "ecb_d_m.txt",
                                        "cbc_e_m.txt", "cbc_d_m.txt", "mine.txt"};
    const char* name = names[data[0] % 9];
    // An exact-size copy, so that AddressSanitizer sees the first byte read past it.
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const read::ReportDocument doc = readTextReport(bytes, name);
    std::size_t lines = 0;
    for (char c : bytes) {
        lines += c == '\n';
    }
    lines += bytes.empty() || bytes.back() == '\n' ? 0 : 1;
    if (!doc.whyNotAReport.empty()) {
        FUZZ_CHECK(isPrintableText(doc.whyNotAReport), "%s", doc.whyNotAReport.c_str());
        return 0;
    }
    const check::FileFindings one = check::checkReport(doc, 1, stand_in::implementation());
    expectInOrder(one.findings, lines);
    expectInOrder(one.notes, lines);
    const std::vector<std::string> text = printed(one);
    for (const std::string& line : text) {
        FUZZ_CHECK(isPrintableText(line), "unprintable line %s", escapedText(line).c_str());
    }
    // Again on three threads for every fourth input (by its first byte): a
    // check costs as much again, and most of it is the Monte Carlo records.
    if (data[0] / 9 % 4 == 0) {
        const check::FileFindings three = check::checkReport(doc, 3, stand_in::implementation());
        FUZZ_CHECK(printed(three) == text, "%zu lines on one thread, %zu on three", text.size(),
                   printed(three).size());
    }
    return 0;
}
