// The Monte Carlo records of a file computed on several threads give the
// same findings, in the same order, as on one. Labelled `threads`, so that the
// tsan preset runs it under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "check/finding_printer.h"
#include "check/report_checker.h"
#include "cipher_api/cipher_implementation.h"
#include "formats/text/text_reader.h"
#include "tests/support/bytes.h"

namespace rijndael {
namespace {

// A CBC decryption report with 12 records in each section: random values,
// except that every fourth record repeats the closing line of the one before
// as its CT line, so that the chain's cases all come up.
std::string cbcReport() {
    std::mt19937 rng(20240613);
    std::string text =
        "\r\n=========================\r\n\r\nFILENAME:  \"cbc_d_m.txt\"\r\n\r\n"
        "Cipher Block Chaining (CBC) Mode - DECRYPTION\r\nMonte Carlo Test\r\n\r\n"
        "Algorithm Name: Rijndael\r\nPrincipal Submitter: Mira Tollens\r\n";
    for (int keyLen : {128, 192, 256}) {
        text += "\r\n==========\r\n\r\nKEYSIZE=" + std::to_string(keyLen) + "\r\n";
        std::string closing = test::toUpperHex(test::randomBytes(rng, 16));
        for (int i = 0; i < 12; ++i) {
            const std::string ct = i % 4 == 0 ? closing : test::toUpperHex(test::randomBytes(rng, 16));
            closing = test::toUpperHex(test::randomBytes(rng, 16));
            text += "\r\nI=" + std::to_string(i) + "\r\nKEY=" +
                    test::toUpperHex(test::randomBytes(rng, static_cast<std::size_t>(keyLen / 8))) +
                    "\r\nIV=" + test::toUpperHex(test::randomBytes(rng, 16)) + "\r\nCT=" + ct +
                    "\r\nPT=" + closing + "\r\n";
        }
    }
    return text + "\r\n===========";
}

std::vector<std::string> lines(const check::FileFindings& found) {
    std::vector<std::string> all;
    for (const auto* list : {&found.findings, &found.notes}) {
        for (const check::Finding& finding : *list) {
            all.push_back(check::formatFinding("cbc_d_m.txt", finding, false));
        }
    }
    return all;
}

TEST(CheckThreads, SameFindingsOnAnyNumberOfThreads) {
    const read::ReportDocument doc = readTextReport(cbcReport(), "cbc_d_m.txt");
    ASSERT_EQ(doc.whyNotAReport, "");
    const std::vector<std::string> one = lines(check::checkReport(doc, 1, builtinCipher()));
    // Every record is wrong somewhere, and the missing ones are reported;
    // records that carry a wrong closing line on are among them.
    ASSERT_GT(one.size(), 36u);
    EXPECT_EQ(std::count_if(
                  one.begin(), one.end(),
                  [](const std::string& line) { return line.find("(follows from I=") != std::string::npos; }),
              6);
    for (unsigned jobs : {2u, 5u, 64u}) {
        SCOPED_TRACE(jobs);
        EXPECT_EQ(lines(check::checkReport(doc, jobs, builtinCipher())), one);
    }
}

}  // namespace
}  // namespace rijndael
