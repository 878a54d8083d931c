// Whole known-answer requests, as cavp --requests writes them: the test's
// fixed records of both directions without their results, CR LF line ends.
// A request of some records only is refused, so tests that answer one build
// it here (link cavp_format).
#pragma once

#include <string>

#include "formats/cavp/cavp_answer.h"
#include "formats/cavp/cavp_writer.h"

namespace rijndael::test {

// The request of `suite`'s file, or its response file with `results`.
inline std::string knownAnswerFile(const ValidationSuite& suite, bool results = false) {
    cavp::Answer file = cavp::generatedFile(
        suite, 0, cavp::header(suite, "rijndael-vectors 1.0", false, 0, "Thu Jan  1 00:00:00 1970"));
    if (!results) {
        for (cavp::Section& section : file.file.sections) {
            for (cavp::Record& record : section.records) {
                cavp::resultOf(section, record) = {};
            }
        }
    }
    return cavp::writeFile(file.file);
}

}  // namespace rijndael::test
