// The chain walk of a Monte Carlo file over missing records: up to eight in a
// row it computes them itself and goes on checking the next record's inputs;
// after a longer gap the next record starts the chain again from what it
// shows. A CBC encryption section of 20 records computed here, the other
// records and sections left out (their findings are not looked at).
#include <gtest/gtest.h>

#include "cipher_api/cipher_implementation.h"

#include <string>
#include <vector>

#include "check/finding_printer.h"
#include "check/report_checker.h"
#include "cipher_api/cipher_api.h"
#include "formats/text/text_reader.h"
#include "records/monte_carlo_records.h"
#include "tests/support/bytes.h"

namespace rijndael {
namespace {

constexpr int Shown = 20;

struct ShownRecord {
    std::string key, iv, pt, ct;
};

std::vector<ShownRecord> firstRecords() {
    const MonteCarloSection section{ChainingMode::Cbc, DIR_ENCRYPT, 128, 128};
    MonteCarloInput input = monteCarloStart();
    std::vector<ShownRecord> records;
    for (int i = 0; i < Shown; ++i) {
        MonteCarloRecord record;
        monteCarloRecord(builtinCipher(), section, input, record);
        records.push_back({test::toUpperHex(input.key, 16), test::toUpperHex(input.iv, 16),
                           test::toUpperHex(input.data, 16), test::toUpperHex(record.last, 16)});
        MonteCarloInput next;
        nextMonteCarloInput(section, input, record, next);
        input = next;
    }
    return records;
}

// The section with records [from, to] left out and record `wrong` showing
// another key; the findings about the records before I=Shown.
std::string findingsWithGap(const std::vector<ShownRecord>& records, int from, int to, int wrong) {
    std::string text =
        "\r\n=========================\r\n\r\nFILENAME:  \"cbc_e_m.txt\"\r\n\r\n"
        "Cipher Block Chaining (CBC) Mode - ENCRYPTION\r\nMonte Carlo Test\r\n\r\n"
        "Algorithm Name: Rijndael\r\nPrincipal Submitter: Mira Tollens\r\n\r\n==========\r\n\r\nKEYSIZE=128\r\n";
    for (int i = 0; i < Shown; ++i) {
        if (i >= from && i <= to) {
            continue;
        }
        std::string key = records[static_cast<std::size_t>(i)].key;
        if (i == wrong) {
            key.back() = key.back() == '0' ? '1' : '0';
        }
        const ShownRecord& r = records[static_cast<std::size_t>(i)];
        text += "\r\nI=" + std::to_string(i) + "\r\nKEY=" + key + "\r\nIV=" + r.iv + "\r\nPT=" + r.pt +
                "\r\nCT=" + r.ct + "\r\n";
    }
    text += "\r\n===========";
    const check::FileFindings found =
        check::checkReport(readTextReport(text, "cbc_e_m.txt"), 1, builtinCipher());
    std::string lines;
    for (const check::Finding& finding : found.findings) {
        if (finding.context.rfind("KEYSIZE=128", 0) == 0) {
            // Up to the value expected, which the test does not compute.
            lines += finding.context + ": " + finding.subject + (finding.subject.empty() ? "" : " ") +
                     finding.text.substr(0, finding.text.find(',')) + "\n";
        }
    }
    return lines;
}

TEST(MonteCarloChain, IsFollowedOverEightMissingRecordsAndStartsAgainAfterMore) {
    const std::vector<ShownRecord> records = firstRecords();
    const auto changed = [](std::string key) {
        key.back() = key.back() == '0' ? '1' : '0';
        return key;
    };
    const std::string rest = "KEYSIZE=128: records I=20 to I=399 are missing\n";
    // Eight missing: the wrong key of I=10 is found against the chain, and
    // the records after it hold.
    EXPECT_EQ(findingsWithGap(records, 2, 9, 10),
              "KEYSIZE=128: records I=2 to I=9 are missing\n"
              "KEYSIZE=128 I=10: KEY is " +
                  changed(records[10].key) + "\n" + rest);
    // Nine missing: I=11 starts the chain again from its own lines, so its
    // closing line is what differs from them, and I=12 carries that on.
    EXPECT_EQ(findingsWithGap(records, 2, 10, 11),
              "KEYSIZE=128: records I=2 to I=10 are missing\n"
              "KEYSIZE=128 I=11: CT is " +
                  records[11].ct +
                  "\n"
                  "KEYSIZE=128 I=12: KEY is " +
                  records[12].key + "\n" + rest);
}

}  // namespace
}  // namespace rijndael
