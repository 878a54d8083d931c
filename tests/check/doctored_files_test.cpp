// Doctored copies of the whole run's reports (the full_run fixture), each
// checked by runCheck in a fresh directory, with the exact lines the check
// must write and its exit code. The values in the expected lines are taken
// from the file before it was doctored: that is what the record must hold.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "check/run_check.h"
#include "cipher_api/cipher_implementation.h"
#include "tests/support/aes_oracle.h"
#include "tests/support/bytes.h"
#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/report_lines.h"

namespace rijndael {
namespace {

using test::ReportLines;

// Runs doctored report files through the check and compares what it writes, stream by stream, with
// what each doctoring predicts. A Case goes to runCases, which loads the source report as lines,
// calls the doctor to edit it, writes the result to a temporary directory and calls check on that
// path. Edit and prediction share one callback because the expected lines need positions and old
// values that the edit moves or overwrites. Expected is the predicted side and Outcome the
// observed one; both hold text for standard output and standard error, and the exit code is
// compared with the one in the Case.
struct Expected {
    std::string out;  // standard output
    std::string err;  // standard error
};

// Filled by position in the tests below, so the field order matters. The last two fields may be
// left out, which gives a default run that ends with findings.
struct Case {
    std::string what;
    // Empty when the file does not come from a report; the doctor then gets a ReportLines made
    // from an empty string and supplies the content through `bytes`.
    std::string source;  // the report of the whole run that is doctored
    // Mostly the same as `source`. Where it differs, the FILENAME line inside the file disagrees
    // with the name on disk, which is a case of its own below.
    std::string name;    // its name in the fresh directory
    // Edits the report (or sets `bytes`, which then is the file as it
    // stands) and says what the check of the file called `path` writes.
    std::function<Expected(ReportLines& report, std::optional<std::string>& bytes, const std::string& path)>
        doctor;
    // The cases use 0 when there are notes at most, 1 when there are findings, and 2 when the file
    // is refused as no report.
    int exitCode = 1;
    // Turns notes into findings: the same edit that ends with 0 by default is expected to end with
    // 1 here.
    bool strict = false;
};

// What one call of runCheck gave. Both texts are raw, so runCases has to bring Expected::err into
// the form of the console lines before it compares them.
struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

// Calls runCheck in this process instead of starting the program, so its output has to be caught
// by redirecting the process's own stdout and stderr around the call.
Outcome check(const std::string& path, bool strict) {
    CheckSettings settings;
    settings.paths = {path};
    settings.strict = strict;
    // hardware_concurrency may return 0 when the number is not known; at least one job is asked
    // for then.
    settings.jobs = std::thread::hardware_concurrency() == 0 ? 1 : std::thread::hardware_concurrency();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Kept in a variable because both captures must be fetched after the call. Fetching a capture
    // also ends it, and GoogleTest allows one open capture per stream, so the next case could not
    // start its own otherwise.
    const int exitCode = runCheck(settings, builtinCipher());
    std::string out = testing::internal::GetCapturedStdout();
    return {exitCode, out, testing::internal::GetCapturedStderr()};
}

// An empty report counts as one that was not written. The exception stops the test with the file's
// name, before a doctor looks for lines in a report that has none.
std::string fullRunFile(const std::string& name) {
    const std::string bytes = test::readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/" + name);
    if (bytes.empty()) {
        throw std::runtime_error("the whole run left no " + name);
    }
    return bytes;
}

// "path:N: context: text" for the line with index `line` (from 0).
std::string at(const std::string& path, std::size_t line, const std::string& context,
               const std::string& text) {
    // Indices count from 0 and the printed lines from 1, so index 0 gives "path:1: ". An empty
    // context drops its colon too, as for findings about the whole file.
    return path + ":" + std::to_string(line + 1) + ": " + (context.empty() ? "" : context + ": ") + text +
           "\n";
}

// A value changed in its last digit, found at the line of its own name.
Case changedValue(const std::string& what, const std::string& source, long keySize, long index,
                  const std::string& name) {
    // The callback runs after this function has returned, so it captures the parameters by value.
    return {
        what, source, source, [=](ReportLines& report, std::optional<std::string>&, const std::string& path) {
            // An `index` of -1 stands for a value outside numbered records, as in ecb_iv.txt. The
            // old value has to be read before changeLastDigit overwrites it, since it is what the
            // finding must name as expected.
            const std::size_t line = report.find(keySize, index, name);
            const std::string was = report.value(line);
            const std::string now = report.changeLastDigit(line);
            // 0 is a real record number in the Monte Carlo files, so the test is >= 0: index 0
            // gives "KEYSIZE=128 I=0", while -1 gives "KEYSIZE=192" alone.
            const std::string context =
                "KEYSIZE=" + std::to_string(keySize) + (index >= 0 ? " I=" + std::to_string(index) : "");
            // Exactly one finding is expected. This also checks that a wrong input line, such as a
            // KEY, brings no second finding for the output that belongs to the right input.
            return Expected{
                at(path, line, context, name + " is " + now + ", expected " + was) + path + ": 1 finding\n",
                ""};
        }};
}

// Each case gets its own directory and its own copy of the report, so an edit cannot reach the
// next case. A mismatch in output or exit code is recorded and the loop goes on; a failed ASSERT
// leaves the loop.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir("check-doctored");
        ASSERT_FALSE(dir.path().empty());
        // The same path goes to the doctor and to the check, because the expected lines begin with
        // it.
        const std::string path = dir.file(c.name);
        ReportLines report(c.source.empty() ? std::string() : fullRunFile(c.source));
        // Unset means that the edited lines are written. Set, even to an empty string, it replaces
        // them, which is how a file of no bytes is made.
        std::optional<std::string> bytes;
        // Has to come before the write: the doctor changes `report` or `bytes` while it builds the
        // expectation.
        const Expected expected = c.doctor(report, bytes, path);
        test::writeFile(path, bytes ? *bytes : report.text());
        const Outcome outcome = check(path, c.strict);
        EXPECT_EQ(outcome.out, expected.out);
        EXPECT_EQ(outcome.err, test::subcommandLines("check", expected.err));
        EXPECT_EQ(outcome.exitCode, c.exitCode);
    }
}

// Known-answer records do not feed one another, so a changed digit stays a single finding. The
// cases take values on both sides of the points where the meaning of a line changes, then records
// and lines that are missing or extra.
TEST(CheckDoctoredFiles, KnownAnswerValues) {
    runCases({
        changedValue("a digit of a variable-key CT", "ecb_vk.txt", 192, 100, "CT"),
        changedValue("a digit of a variable-text CT", "ecb_vt.txt", 256, 128, "CT"),
        changedValue("a tables record of the decrypting half", "ecb_tbl.txt", 256, 100, "PT"),
        changedValue("a tables record of the encrypting half", "ecb_tbl.txt", 128, 1, "CT"),
        // The two halves meet between I=64 and I=65: CT is the output up to
        // I=64, PT from I=65 on.
        changedValue("the last record of the encrypting half", "ecb_tbl.txt", 128, 64, "CT"),
        changedValue("the first record of the decrypting half", "ecb_tbl.txt", 128, 65, "PT"),
        changedValue("an intermediate value", "ecb_iv.txt", 192, -1, "CT7"),
        changedValue("an intermediate value of the decryption half", "ecb_iv.txt", 256, -1, "PT13"),
        // The CT holds for the pattern's key: the KEY line alone is wrong.
        changedValue("a variable-key KEY line", "ecb_vk.txt", 128, 7, "KEY"),
        {"a variable-key record missing", "ecb_vk.txt", "ecb_vk.txt",
         [](ReportLines& report, std::optional<std::string>&, const std::string& path) {
             // The last record of its section. With none after it in the section, the gap is
             // reported at the record before, I=255; a gap inside a section is reported at the
             // record that follows it, as in the Monte Carlo case below.
             report.removeRecord(256, 256);
             return Expected{at(path, report.findRecord(256, 255), "KEYSIZE=256", "record I=256 is missing") +
                                 path + ": 1 finding\n",
                             ""};
         }},
        {"a value line out of place", "ecb_tbl.txt", "ecb_tbl.txt",
         [](ReportLines& report, std::optional<std::string>&, const std::string& path) {
             // Two lines above the record, so the extra line belongs to no record and the
             // finding's context is the section alone. It is inserted at `line` itself, which is
             // therefore its place in the written file.
             const std::size_t line = report.findRecord(192, 1) - 2;
             report.lines.insert(report.lines.begin() + static_cast<long>(line), "PT=00");
             return Expected{
                 at(path, line, "KEYSIZE=192", "PT line is one too many here") + path + ": 1 finding\n", ""};
         }},
        {"more findings than are shown", "ecb_vk.txt", "ecb_vk.txt",
         [](ReportLines& report, std::optional<std::string>&, const std::string& path) {
             std::string out;
             // Makes 25 wrong values, more than the check prints for one file.
             for (long i = 1; i <= 25; ++i) {
                 const std::size_t line = report.find(128, i, "CT");
                 const std::string was = report.value(line);
                 const std::string now = report.changeLastDigit(line);
                 // The first 20 findings are written out. The other five appear as "5 more
                 // findings", while the closing count still says 25.
                 if (i <= 20) {
                     out += at(path, line, "KEYSIZE=128 I=" + std::to_string(i),
                               "CT is " + now + ", expected " + was);
                 }
             }
             return Expected{out + path + ": 5 more findings\n" + path + ": 25 findings\n", ""};
         }},
    });
}

// The ECB encryption chain of a 128-bit key from a record's closing line on,
// as an implementation would write it that carried that line on: the next
// key is the key XOR the closing block, the next plaintext the closing block.
void rewriteChainAfter(ReportLines& report, long index) {
    // Goes upwards because each record is built from the one before, which has been rewritten by
    // then. From index 396 it rewrites 397, 398 and 399, the last of the 400 records.
    for (long i = index + 1; i < 400; ++i) {
        test::Bytes key = test::fromHex(report.value(report.find(128, i - 1, "KEY")));
        const test::Bytes closing = test::fromHex(report.value(report.find(128, i - 1, "CT")));
        // Key and block are both 16 bytes here. A longer key would run past the end of `closing`,
        // so this serves the 128-bit section alone.
        for (std::size_t k = 0; k < key.size(); ++k) {
            key[k] ^= closing[k];
        }
        test::Bytes block = closing;
        // One record is 10000 encryptions under one key, each output being the next input. They go
        // through the test oracle and not through the cipher handed to runCheck, so the rewritten
        // chain does not depend on the code being tested.
        for (int step = 0; step < 10000; ++step) {
            block = test::opensslEcb(test::AesDirection::Encrypt, key, block);
        }
        report.setValue(report.find(128, i, "KEY"), test::toUpperHex(key));
        report.setValue(report.find(128, i, "PT"), test::toUpperHex(closing));
        report.setValue(report.find(128, i, "CT"), test::toUpperHex(block));
    }
}

// What counts is whether the records after a wrong line go on from the right value. If they do,
// the wrong line is one finding; if the wrong value was carried on, a second finding marks where
// the chain leaves the expected one.
TEST(CheckDoctoredFiles, MonteCarloChains) {
    runCases({
        // A wrong closing line in a chain that goes on from the right value.
        changedValue("a Monte Carlo closing line", "ecb_d_m.txt", 256, 200, "PT"),
        {"a Monte Carlo closing line carried on", "ecb_e_m.txt", "ecb_e_m.txt",
         [](ReportLines& report, std::optional<std::string>&, const std::string& path) {
             const std::size_t closing = report.find(128, 396, "CT");
             const std::string was = report.value(closing);
             const std::string now = report.changeLastDigit(closing);
             const std::size_t key = report.find(128, 397, "KEY");
             // Must be read before the chain is rewritten, as the finding names the right key as
             // expected. The new KEY of I=397 is the key of I=396 XOR the changed CT, so it
             // differs from this value in its last digit alone.
             const std::string keyWas = report.value(key);
             rewriteChainAfter(report, 396);
             // Records 397 to 399 follow from the wrong line and hold for
             // their own inputs: one line for all of them.
             return Expected{
                 at(path, closing, "KEYSIZE=128 I=396", "CT is " + now + ", expected " + was) +
                     at(path, key, "KEYSIZE=128 I=397",
                        "KEY is " + report.value(key) + ", expected " + keyWas + " (follows from I=396)") +
                     path + ": 2 findings\n",
                 ""};
         }},
        changedValue("a KEY line broken in the chain", "cbc_d_m.txt", 256, 17, "KEY"),
        changedValue("a CBC IV line broken in the chain", "cbc_e_m.txt", 192, 300, "IV"),
        changedValue("a start value", "cbc_e_m.txt", 128, 0, "PT"),
        {"a Monte Carlo record missing", "ecb_e_m.txt", "ecb_e_m.txt",
         [](ReportLines& report, std::optional<std::string>&, const std::string& path) {
             // The check gets over a gap of one record by itself, so I=18 is not reported as
             // wrong. Its line is looked up after the removal, which has moved it up.
             report.removeRecord(192, 17);
             return Expected{at(path, report.findRecord(192, 18), "KEYSIZE=192", "record I=17 is missing") +
                                 path + ": 1 finding\n",
                             ""};
         }},
        {"a truncated file", "ecb_d_m.txt", "ecb_d_m.txt",
         [](ReportLines& report, std::optional<std::string>& bytes, const std::string& path) {
             // Cut inside the closing line of KEYSIZE=192 I=100.
             const std::size_t line = report.find(192, 100, "PT");
             // The PT line becomes the last one and then loses 10 of its 32 digits. I=100 is thus
             // incomplete although its other lines are there, and I=99 is the last complete
             // record.
             report.lines.resize(line + 1);
             bytes = report.text();
             bytes->resize(bytes->size() - 10);
             return Expected{at(path, line, "",
                                "the file is cut short after KEYSIZE=192 I=99, its last complete record") +
                                 path + ": 1 finding\n",
                             ""};
         }},
    });
}

// A cut file is one finding at its end, naming its last complete record,
// wherever the cut falls: inside a line's name, inside a section's KEYSIZE
// line, inside the rule before a section.
TEST(CheckDoctoredFiles, FilesCutInsideALine) {
    // The report up to the line with index `line` (from 0), of which only
    // the first `kept` bytes stay, without a line end.
    const auto cutAt = [](ReportLines& report, std::size_t line, std::size_t kept) {
        // Shortens the line before those after it are dropped. `kept` must not exceed the line's
        // length, or resize would pad it with zero bytes instead of cutting it.
        report.lines.at(line).resize(kept);
        report.lines.resize(line + 1);
        return report.text();
    };
    // The finding has no context, since it is about the file, and it stands at the line of the
    // cut, the last one in the file.
    const auto cutShort = [](const std::string& path, std::size_t line, const std::string& lastRecord) {
        return Expected{
            at(path, line, "", "the file is cut short after " + lastRecord + ", its last complete record") +
                path + ": 1 finding\n",
            ""};
    };
    runCases({
        {"inside a line name after an I line", "ecb_e_m.txt", "ecb_e_m.txt",
         [=](ReportLines& report, std::optional<std::string>& bytes, const std::string& path) {
             const std::size_t key = report.find(192, 200, "KEY");
             // I=200 has its number but no value yet, so it does not count as complete.
             bytes = cutAt(report, key, 2);  // ...I=200 CR LF KE
             return cutShort(path, key, "KEYSIZE=192 I=199");
         }},
        {"inside the number of a KEYSIZE line", "ecb_vk.txt", "ecb_vk.txt",
         [=](ReportLines& report, std::optional<std::string>& bytes, const std::string& path) {
             std::size_t line = report.findRecord(256, 1);
             // Walks up from the first record to its section's header, which has to stand above
             // it. "KEYSIZE=2" names no size, so the last complete record is the last one of the
             // section before.
             while (report.lines[line] != "KEYSIZE=256") {
                 --line;
             }
             bytes = cutAt(report, line, 9);  // KEYSIZE=2
             return cutShort(path, line, "KEYSIZE=192 I=192");
         }},
        {"inside the rule before KEYSIZE=256", "ecb_vt.txt", "ecb_vt.txt",
         [=](ReportLines& report, std::optional<std::string>& bytes, const std::string& path) {
             std::size_t line = report.findRecord(256, 1);
             // Passes the empty lines and the KEYSIZE line on the way up and stops at the nearest
             // line that begins with '='. Four of its characters are kept, so the file ends inside
             // the rule.
             while (report.lines[line].empty() || report.lines[line][0] != '=') {
                 --line;
             }
             bytes = cutAt(report, line, 4);
             return cutShort(path, line, "KEYSIZE=192 I=128");
         }},
    });
}

// Order is layout: sections or the lines of a record in another order are
// a note, and a finding with --strict; every value is still checked.
TEST(CheckDoctoredFiles, ChangesOfOrder) {
    // ecb_vk.txt with its sections in the order 256, 192, 128; the line of
    // the KEYSIZE=192 header, which then follows the 256 section.
    const auto reversedSections = [](ReportLines& report) {
        std::vector<std::vector<std::string>> sections;
        std::vector<std::string> head;
        // Set aside so that it stays the last line; otherwise it would move to the middle with the
        // 256 section, which comes last in the file as written.
        const std::string closing = report.lines.back();
        report.lines.pop_back();
        for (std::size_t k = 0; k < report.lines.size(); ++k) {
            // A section starts two lines above its KEYSIZE line, so what stands there moves along
            // with it. Lines before the first such place go to `head` and keep their position.
            const bool opens = k + 2 < report.lines.size() && report.lines[k + 2].rfind("KEYSIZE=", 0) == 0;
            if (opens) {
                sections.emplace_back();
            }
            (sections.empty() ? head : sections.back()).push_back(report.lines[k]);
        }
        report.lines = head;
        for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
            report.lines.insert(report.lines.end(), section->begin(), section->end());
        }
        report.lines.push_back(closing);
        // Searched after the reordering, since the header's old index no longer holds.
        std::size_t line = 0;
        while (report.lines[line] != "KEYSIZE=192") {
            ++line;
        }
        return line;
    };
    const auto swappedLines = [](ReportLines& report) {
        const std::size_t key = report.find(192, 5, "KEY");
        std::swap(report.lines[key], report.lines[key + 1]);
        return key - 1;  // the I line
    };
    // One note covers the whole reversal: it stands at the first section that is out of order, and
    // KEYSIZE=128 after 192 gets none of its own.
    const std::string sectionNote =
        "section KEYSIZE=192 after KEYSIZE=256, expected in the order 128, 192, 256";
    const std::string lineNote =
        "KEYSIZE=192 I=5: lines in the order IV, KEY, PT, CT, expected KEY, IV, PT, CT";
    // Each edit is run twice. By default the line starts with "note: ", the summary says ok and
    // the exit code is 0; with strict the prefix goes, the summary counts a finding and the exit
    // code is 1.
    runCases({
        {"sections 256, 192, 128", "ecb_vk.txt", "ecb_vk.txt",
         [=](ReportLines& report, std::optional<std::string>&, const std::string& path) {
             const std::size_t line = reversedSections(report);
             return Expected{at(path, line, "", "note: " + sectionNote) + path + ": ok, 1 note\n", ""};
         },
         0},
        {"sections 256, 192, 128, strict", "ecb_vk.txt", "ecb_vk.txt",
         [=](ReportLines& report, std::optional<std::string>&, const std::string& path) {
             const std::size_t line = reversedSections(report);
             return Expected{at(path, line, "", sectionNote) + path + ": 1 finding\n", ""};
         },
         1, true},
        {"a CBC record written IV, KEY, PT, CT", "cbc_e_m.txt", "cbc_e_m.txt",
         [=](ReportLines& report, std::optional<std::string>&, const std::string& path) {
             const std::size_t line = swappedLines(report);
             return Expected{at(path, line, "", "note: " + lineNote) + path + ": ok, 1 note\n", ""};
         },
         0},
        {"a CBC record written IV, KEY, PT, CT, strict", "cbc_e_m.txt", "cbc_e_m.txt",
         [=](ReportLines& report, std::optional<std::string>&, const std::string& path) {
             const std::size_t line = swappedLines(report);
             return Expected{at(path, line, "", lineNote) + path + ": 1 finding\n", ""};
         },
         1, true},
    });
}

TEST(CheckDoctoredFiles, LayoutAndFilesThatAreNoReport) {
    std::vector<Case> cases;
    // Line ends are not part of the report's lines, so they can be changed only through `bytes`.
    // The empty Expected returned here is ignored by both callers, which state their own.
    const auto lfLineEnds = [](ReportLines& report, std::optional<std::string>& bytes, const std::string&) {
        bytes = report.text("\n");
        return Expected{};
    };
    cases.push_back(
        {"LF line ends", "ecb_iv.txt", "ecb_iv.txt",
         [=](ReportLines& report, std::optional<std::string>& bytes, const std::string& path) {
             lfLineEnds(report, bytes, path);
             return Expected{path + ":1: note: LF line ends, expected CR LF\n" + path + ": ok, 1 note\n", ""};
         },
         0});
    cases.push_back(
        {"LF line ends, strict", "ecb_iv.txt", "ecb_iv.txt",
         [=](ReportLines& report, std::optional<std::string>& bytes, const std::string& path) {
             lfLineEnds(report, bytes, path);
             return Expected{path + ":1: LF line ends, expected CR LF\n" + path + ": 1 finding\n", ""};
         },
         1, true});
    cases.push_back({"lower-case digits", "ecb_vt.txt", "ecb_vt.txt",
                     [](ReportLines& report, std::optional<std::string>&, const std::string& path) {
                         // Index of the first line changed, where the single note is expected. 0
                         // doubles as "none yet", which works because the first line of the file
                         // is no PT or CT line.
                         std::size_t first = 0;
                         for (std::size_t k = 0; k < report.lines.size(); ++k) {
                             std::string& line = report.lines[k];
                             const bool value = line.rfind("PT=", 0) == 0 || line.rfind("CT=", 0) == 0;
                             // Starts at 3, past "PT=" or "CT=", so the names keep their upper
                             // case. A value without the letters A to F is left as it was and does
                             // not count as the first changed line.
                             for (std::size_t c = 3; value && c < line.size(); ++c) {
                                 if (line[c] >= 'A' && line[c] <= 'F') {
                                     line[c] = static_cast<char>(line[c] - 'A' + 'a');
                                     first = first == 0 ? k : first;
                                 }
                             }
                         }
                         return Expected{
                             at(path, first, "", "note: lower-case hexadecimal digits, expected upper case") +
                                 path + ": ok, 1 note\n",
                             ""};
                     },
                     0});
    // A heading taken out with the empty lines around it, so that the spacing
    // holds: the first line of its half gets the note.
    const auto withoutHeading = [](ReportLines& report, const std::string& heading, int skip) {
        std::size_t line = 0;
        // `seen` goes up only on a matching line, so `skip` is the number of earlier headings to
        // pass over: 0 takes the first, 1 the second.
        for (int seen = 0; line < report.lines.size(); ++line) {
            if (report.lines[line] == heading && seen++ == skip) {
                break;
            }
        }
        report.lines.erase(report.lines.begin() + static_cast<long>(line) - 1,
                           report.lines.begin() + static_cast<long>(line) + 2);
        return line - 1;
    };
    cases.push_back({"the encryption heading of KEYSIZE=192 taken out", "ecb_iv.txt", "ecb_iv.txt",
                     [=](ReportLines& report, std::optional<std::string>&, const std::string& path) {
                         const std::string heading = "Intermediate Ciphertext Values (Encryption)";
                         // The heading occurs once for each key size in the order 128, 192, 256,
                         // so passing over one reaches KEYSIZE=192.
                         const std::size_t line = withoutHeading(report, heading, 1);
                         return Expected{
                             at(path, line, "", "note: no heading '" + heading + "' before this line") +
                                 path + ": ok, 1 note\n",
                             ""};
                     },
                     0});
    cases.push_back({"the decryption heading of KEYSIZE=128 taken out", "ecb_iv.txt", "ecb_iv.txt",
                     [=](ReportLines& report, std::optional<std::string>&, const std::string& path) {
                         const std::string heading = "Intermediate Ciphertext Values (Decryption)";
                         const std::size_t line = withoutHeading(report, heading, 0);
                         return Expected{
                             at(path, line, "", "note: no heading '" + heading + "' before this line") +
                                 path + ": ok, 1 note\n",
                             ""};
                     },
                     0});
    // Closing rules: 11 '=' in a Monte Carlo file, 10 in a known-answer file.
    const auto closingRule = [](const std::string& rule, const std::string& expected) {
        // Returns a doctor that holds copies of both strings, because the arguments are
        // temporaries that are gone when runCases calls it.
        return [=](ReportLines& report, std::optional<std::string>&, const std::string& path) {
            report.lines.back() = rule;
            return Expected{
                at(path, report.lines.size() - 1, "",
                   "note: a closing rule of " + std::to_string(rule.size()) + " '=', expected " + expected) +
                    path + ": ok, 1 note\n",
                ""};
        };
    };
    cases.push_back({"a Monte Carlo file closed by 10 '='", "ecb_d_m.txt", "ecb_d_m.txt",
                     closingRule(std::string(10, '='), "11"), 0});
    cases.push_back({"a known-answer file closed by 11 '='", "ecb_vt.txt", "ecb_vt.txt",
                     closingRule(std::string(11, '='), "10"), 0});
    // The content is a correct ecb_vt.txt, so the name is the one thing wrong. The finding has no
    // line number, and the summary repeats which report the file was checked as.
    cases.push_back({"a file of another kind", "ecb_vt.txt", "ecb_vk.txt",
                     [](ReportLines&, std::optional<std::string>&, const std::string& path) {
                         return Expected{
                             path +
                                 ": the FILENAME line names ecb_vt.txt, not this file's name: checked as "
                                 "that report\n" +
                                 path + ": 1 finding (checked as ecb_vt.txt)\n",
                             ""};
                     }});
    // A refused file gives nothing on standard output; the reason goes to standard error and the
    // exit code is 2.
    cases.push_back({"a table file", "", "table.128",
                     [](ReportLines&, std::optional<std::string>& bytes, const std::string& path) {
                         bytes = test::dataTable(128);
                         return Expected{
                             "", path +
                                     ":1: no report of this layout: no FILENAME line names one of the "
                                     "eight reports, and the file's name is none of them\n"};
                     },
                     2});
    // The name is that of a real report, but it does not help a file without content. The message
    // has no line number, as there is no line to point to.
    cases.push_back({"an empty file", "", "ecb_vk.txt",
                     [](ReportLines&, std::optional<std::string>& bytes, const std::string& path) {
                         bytes = "";
                         return Expected{"", path + ": an empty file, no report\n"};
                     },
                     2});
    cases.push_back({"a binary file", "", "ecb_tbl.txt",
                     [](ReportLines&, std::optional<std::string>& bytes, const std::string& path) {
                         // Gives the optional a value first; the += below may not dereference an
                         // unset one.
                         bytes = "";
                         for (int k = 0; k < 4096; ++k) {
                             *bytes += static_cast<char>(k);
                         }
                         // The bytes run through 0 to 255 sixteen times. The first line shown ends
                         // at \x09 because the next byte, 0x0A, is a line feed. A report's name
                         // alone does not make this file one.
                         return Expected{
                             "", path +
                                     ":1: no report of this layout: no title, section or record line, "
                                     "first line '\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09'\n"};
                     },
                     2});
    cases.push_back({"binary bytes inside a report", "ecb_vk.txt", "ecb_vk.txt",
                     [](ReportLines& report, std::optional<std::string>&, const std::string& path) {
                         const std::size_t line = report.find(128, 5, "CT") + 1;
                         // The length of 7 is needed because the text begins with a zero byte, at
                         // which a plain literal would end and give an empty string. In the
                         // finding the three unprintable bytes are escaped and "[31m" stands as it
                         // is.
                         report.lines.insert(report.lines.begin() + static_cast<long>(line),
                                             std::string("\x00\xFF\x1B[31m", 7));
                         return Expected{
                             at(path, line, "", "a line of bytes that are not text: '\\x00\\xFF\\x1B[31m'") +
                                 path + ": 1 finding\n",
                             ""};
                     }});
    runCases(cases);
}

}  // namespace
}  // namespace rijndael
