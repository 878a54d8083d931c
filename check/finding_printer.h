// The one place where findings become text: compiler-style lines that editors
// and CI logs jump to, then a summary line per file.
//
//   ecb_e_m.txt:1234: KEYSIZE=192 I=17: CT is <digits>, expected <digits>
//   ecb_vk.txt:3: note: LF line ends, expected CR LF
//   ecb_e_m.json: sections[1].records[17].ct is <digits>, expected <digits>
//   ecb_e_m.txt: 2 findings
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "check/finding.h"

namespace rijndael::check {

// One line without its line end. A layout finding reads as a note unless
// `strict`.
std::string formatFinding(const std::string& fileName, const Finding& finding, bool strict);

struct PrintedFile {
    std::size_t findings = 0;  // value findings, and layout ones when strict
    std::size_t notes = 0;     // layout notes when not strict
};

// Writes the findings and notes of one file in file order, at most
// `maxFindings` findings (notes are always written, one of each sort at most)
// and then "ecb_e_m.txt: 5 more findings", then the summary:
// "ecb_vk.txt: ok", "cbc_d_m.txt: 2 findings", "ecb_vt.txt: ok, 1 note".
PrintedFile printFindings(std::FILE* out, const std::string& fileName, const FileFindings& found, bool strict,
                          int maxFindings);

}  // namespace rijndael::check
