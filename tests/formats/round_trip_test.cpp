// Each format's round trip: the four known-answer reports written by the run's
// own procedure (the text reports, and through the JSON sink their documents),
// read back by the registry's reader of each file and checked: no finding and
// no note. The Monte Carlo files take the whole run and are checked in their
// formats by the full-run tests (tests/check/). Then a few changes that only
// a checker reading the right layout finds: where the tables file's halves
// meet, and a record missing between others.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cipher_api/cipher_implementation.h"

#include <memory>
#include <string>

#include "check/finding_printer.h"
#include "check/report_checker.h"
#include "driver/console.h"
#include "driver/run.h"
#include "formats/json/json_sink.h"
#include "formats/registry.h"
#include "formats/report_reader.h"
#include "records/report_set.h"
#include "tests/support/files.h"
#include "tests/support/report_lines.h"

namespace rijndael {
namespace {

// The four known-answer files of 128-bit blocks, in both formats, written once.
class RoundTrip : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir("round-trip");
        const int fd = ::open(dir_->path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        setConsoleOptions(true, false);
        const std::unique_ptr<RecordSink> json = makeJsonSink(dir_->path());
        KnownAnswerRun run;
        run.places = {fd, fd, true};
        run.sink = json.get();
        writeKnownAnswerFiles(ReportFiles[0].name, ReportFiles[1].name, ReportFiles[2].name,
                              ReportFiles[3].name, run);
        ::close(fd);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static std::string file(const std::string& name) { return test::readFile(dir_->file(name)); }

    // Every finding and note of `bytes` read as the file `name`, one a line.
    static std::string checked(const std::string& name, const std::string& bytes) {
        const read::ReportDocument doc = readReport(formatOfFile(name, bytes), bytes, name);
        if (!doc.whyNotAReport.empty()) {
            return "no report: " + doc.whyNotAReport;
        }
        const check::FileFindings found = check::checkReport(doc, 1, builtinCipher());
        std::string lines;
        for (const auto* list : {&found.findings, &found.notes}) {
            for (const check::Finding& finding : *list) {
                lines += check::formatFinding(name, finding, false) + "\n";
            }
        }
        return lines;
    }

    static test::TempDir* dir_;
};

test::TempDir* RoundTrip::dir_ = nullptr;

TEST_F(RoundTrip, EveryFormatReadsBackWithNoFinding) {
    for (const FormatEntry& format : reportFormats()) {
        for (int k = 0; k < 4; ++k) {
            const std::string name = reportFileName(ReportFiles[k], format.format);
            SCOPED_TRACE(name);
            const std::string bytes = file(name);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(checked(name, bytes), "");
        }
    }
}

// Records 1 to 64 of a tables section encrypt, 65 to 128 decrypt: a changed
// output is found on its own line, whichever half it is in.
TEST_F(RoundTrip, TheHalvesOfTheTablesFileMeetAfterRecord64) {
    struct Case {
        long index;
        const char* output;
    };
    for (const Case c : {Case{64, "CT"}, Case{65, "PT"}}) {
        SCOPED_TRACE(c.index);
        test::ReportLines report(file("ecb_tbl.txt"));
        const std::size_t line = report.find(128, c.index, c.output);
        const std::string was = report.value(line);
        const std::string now = report.changeLastDigit(line);
        EXPECT_EQ(checked("ecb_tbl.txt", report.text()),
                  "ecb_tbl.txt:" + std::to_string(line + 1) + ": KEYSIZE=128 I=" + std::to_string(c.index) +
                      ": " + c.output + " is " + now + ", expected " + was + "\n");
    }
}

// A record taken out between others is missing, however many are taken out;
// the finding stands at the record after the gap.
TEST_F(RoundTrip, RecordsMissingBetweenOthers) {
    struct Case {
        long from;
        long to;  // records from .. to are taken out of KEYSIZE=128
        const char* finding;
    };
    const Case cases[] = {
        {5, 5, "KEYSIZE=128: record I=5 is missing"},
        {5, 7, "KEYSIZE=128: records I=5 to I=7 are missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finding);
        test::ReportLines report(file("ecb_vt.txt"));
        for (long index = c.from; index <= c.to; ++index) {
            report.removeRecord(128, index);
        }
        const std::size_t line = report.findRecord(128, c.to + 1);
        EXPECT_EQ(checked("ecb_vt.txt", report.text()),
                  "ecb_vt.txt:" + std::to_string(line + 1) + ": " + c.finding + "\n");
    }
}

}  // namespace
}  // namespace rijndael
