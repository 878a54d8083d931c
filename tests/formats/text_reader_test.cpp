// The text reader on small reports made here: the structure it finds, the
// layout differences it notes (once each), and what it does with bytes that
// are no report. The values in these texts are not checked by the reader, so
// they need not be right.
#include "formats/text/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rijndael {
namespace {

using read::Finding;
using read::Record;
using read::ReportDocument;
using read::Section;
using read::Value;

// The beginning of a variable-key report as this program writes it: title,
// one section with two records, the closing rule. Line numbers: 14 KEYSIZE,
// 16 PT, 18 I=1, 19 KEY, 20 CT, 22 I=2, 23 KEY, 24 CT, 26 the closing rule.
std::vector<std::string> variableKeyLines() {
    return {"",
            "=========================",
            "",
            "FILENAME:  \"ecb_vk.txt\"",
            "",
            "Electronic Codebook (ECB) Mode",
            "Variable Key Known Answer Tests",
            "",
            "Algorithm Name: Rijndael",
            "Principal Submitter: Mira Tollens",
            "",
            "==========",
            "",
            "KEYSIZE=128",
            "",
            "PT=00000000000000000000000000000000",
            "",
            "I=1",
            "KEY=80000000000000000000000000000000",
            "CT=0EDD33D3C621E546455BD8BA1418BEC8",
            "",
            "I=2",
            "KEY=40000000000000000000000000000000",
            "CT=C0CC0C5DA5BD63ACD44A80774FAD5222",
            "",
            "=========="};
}

// Lines joined by `end`, the last one without a line end (as the closing rule is).
std::string join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    // Elements go in byte for byte. One with a NUL, CR or LF of its own carries it into the text,
    // which the mixed line-end and binary cases rely on.
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        text += lines[k];
        // The 26 lines of the base report get 25 line ends. A case that needs one after the last
        // line appends it to the result.
        if (k + 1 < lines.size()) {
            text += end;
        }
    }
    return text;
}

// One text line per entry, in the list's order, so a single comparison checks the number of
// entries, their order, their lines and their wording. An empty list gives "", which is how the
// tests state that nothing was reported.
std::string describe(const std::vector<Finding>& list) {
    std::string text;
    for (const Finding& f : list) {
        text += std::to_string(f.where.line) + ": " + f.text + "\n";
    }
    return text;
}

TEST(TextReader, FindsSectionsRecordsAndValuesWithTheirLines) {
    const ReportDocument doc = readTextReport(join(variableKeyLines()), "out/ecb_vk.txt");
    ASSERT_EQ(doc.whyNotAReport, "");
    // Fatal, because the next check reads through the pointer.
    ASSERT_NE(doc.file, nullptr);
    EXPECT_STREQ(doc.file->name, "ecb_vk.txt");
    // Empty when the file's own name and its FILENAME line agree; a file under another name gets
    // the report's name here.
    EXPECT_EQ(doc.checkedAs, "");
    EXPECT_TRUE(doc.hasClosingRule);
    EXPECT_EQ(doc.end.line, 26u);
    EXPECT_EQ(describe(doc.findings), "");
    EXPECT_EQ(describe(doc.notes), "");

    ASSERT_EQ(doc.sections.size(), 1u);
    const Section& section = doc.sections[0];
    EXPECT_EQ(section.where.line, 14u);
    EXPECT_EQ(section.keyLen, 128);
    ASSERT_EQ(section.values.size(), 1u);
    EXPECT_EQ(section.values[0].name, "PT");
    EXPECT_EQ(section.values[0].where.line, 16u);
    ASSERT_EQ(section.records.size(), 2u);
    const Record& second = section.records[1];
    EXPECT_EQ(second.index, 2);
    EXPECT_EQ(second.where.line, 22u);
    ASSERT_EQ(second.values.size(), 2u);
    EXPECT_EQ(second.values[1].name, "CT");
    EXPECT_EQ(second.values[1].text, "C0CC0C5DA5BD63ACD44A80774FAD5222");
    EXPECT_EQ(second.values[1].where.line, 24u);
    // True because a line end follows the value; the cut file further down gives the opposite.
    EXPECT_TRUE(second.values[1].ended);
}

// Each variant changes the base report in one respect, and its notes are compared as a whole, so a
// repeated or additional note fails the case just as a missing one does.
TEST(TextReader, NotesEachLayoutDifferenceOnceAtItsFirstLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string notes;  // "line: text" per note
        // Holds for the cases that leave it out; the report without its last rule sets it to
        // false.
        bool closingRule = true;
    };
    std::vector<std::string> twoLower = variableKeyLines();
    twoLower[19] = "CT=0edd33d3c621e546455bd8ba1418bec8";
    twoLower[23] = "CT=c0cc0c5da5bd63acd44a80774fad5222";
    std::vector<std::string> oneLf = variableKeyLines();
    oneLf[17] += "\n";  // I=1 ends with LF alone, then the KEY line follows
    std::string mixed = join(oneLf);
    mixed.replace(mixed.find("I=1\n\r\n"), 6, "I=1\n");
    std::vector<std::string> title = variableKeyLines();
    title[5] = "Electronic Codebook Mode";
    title[6] = "Variable Key Tests";
    std::vector<std::string> submitter = variableKeyLines();
    submitter[9] = "Principal Submitter: Someone Else";
    std::vector<std::string> spacing = variableKeyLines();
    spacing.insert(spacing.begin() + 20, "");
    spacing.insert(spacing.begin() + 21, "");
    std::vector<std::string> longRule = variableKeyLines();
    longRule.back() = "===========";
    std::vector<std::string> noRule = variableKeyLines();
    // What remains ends with an empty line. Its case expects neither note nor finding: the reader
    // reports the absent rule through hasClosingRule alone.
    noRule.pop_back();
    std::vector<std::string> sectionRule = variableKeyLines();
    sectionRule[11] = "=========================";

    const Case cases[] = {
        {"as written by this program", join(variableKeyLines()), ""},
        {"LF line ends", join(variableKeyLines(), "\n"), "1: LF line ends, expected CR LF\n"},
        {"one LF line end", mixed,
         "18: this line and 0 more end with LF alone, expected CR LF as the other 24\n"},
        {"lower-case digits", join(twoLower), "20: lower-case hexadecimal digits, expected upper case\n"},
        {"title lines", join(title),
         "6: title line is 'Electronic Codebook Mode', expected 'Electronic Codebook (ECB) Mode'\n"},
        {"another submitter", join(submitter), ""},
        {"blank lines", join(spacing), "24: 3 empty lines before this line, expected 1\n"},
        {"section rule", join(sectionRule), "12: a section rule of 25 '=', expected 10\n"},
        {"closing rule", join(longRule), "26: a closing rule of 11 '=', expected 10\n"},
        {"line end after the closing rule", join(variableKeyLines()) + "\r\n",
         "26: the file goes on after its closing rule, which ends it without a line end\n"},
        {"no closing rule", join(noRule) + "\r\n", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportDocument doc = readTextReport(c.text, "ecb_vk.txt");
        ASSERT_EQ(doc.whyNotAReport, "");
        EXPECT_EQ(describe(doc.notes), c.notes);
        // A layout difference must not turn into a finding, whatever the variant.
        EXPECT_EQ(describe(doc.findings), "");
        EXPECT_EQ(doc.hasClosingRule, c.closingRule);
        for (const Finding& note : doc.notes) {
            EXPECT_TRUE(note.layout);
        }
    }
}

TEST(TextReader, LinesThatBelongNowhereAreFindingsWithTheirBytesEscaped) {
    struct Case {
        const char* what;
        std::string line;  // inserted after the CT line of record 1 (line 21)
        std::string finding;
    };
    // The binary case passes its length, 7, because a plain literal would end at its first NUL.
    // Long lines are quoted up to 72 bytes and then "...": for the CT line that is the 3 bytes of
    // "CT=" and 69 zeros, out of 5003. Starting like a value does not exempt a line from the
    // length check.
    const Case cases[] = {
        {"binary bytes", std::string("\x00\xFF\x1B[31m", 7),
         "21: a line of bytes that are not text: '\\x00\\xFF\\x1B[31m'\n"},
        {"text", "Comment: made by hand", "21: unexpected line 'Comment: made by hand'\n"},
        {"a huge line", std::string(100000, 'A'),
         "21: a line of 100000 bytes, longer than any line of a report: '" + std::string(72, 'A') + "...'\n"},
        {"a huge line of a value's name", "CT=" + std::string(5000, '0'),
         "21: a line of 5003 bytes, longer than any line of a report: 'CT=" + std::string(69, '0') +
             "...'\n"},
        {"a stray rule", "=====", "21: unexpected line '====='\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = variableKeyLines();
        lines.insert(lines.begin() + 20, c.line);
        const ReportDocument doc = readTextReport(join(lines), "ecb_vk.txt");
        ASSERT_EQ(doc.whyNotAReport, "");
        EXPECT_EQ(describe(doc.findings), c.finding);
        // The records around the line are still read.
        ASSERT_EQ(doc.sections.size(), 1u);
        EXPECT_EQ(doc.sections[0].records.size(), 2u);
    }
}

TEST(TextReader, AValueKeepsItsBytesAsWritten) {
    std::vector<std::string> lines = variableKeyLines();
    // The length, 11, keeps the bytes after the NUL. The CR has no LF behind it, so it does not
    // end the line, and the value is the 8 bytes after "CT=".
    lines[19] = std::string("CT=0EDD\0\r33", 11);  // a NUL and a CR inside the line
    const ReportDocument doc = readTextReport(join(lines), "ecb_vk.txt");
    ASSERT_EQ(doc.sections.size(), 1u);
    ASSERT_EQ(doc.sections[0].records.size(), 2u);
    EXPECT_EQ(doc.sections[0].records[0].values[1].text, std::string("0EDD\0\r33", 8));
}

TEST(TextReader, ACutFileEndsWithAnUnendedLine) {
    const std::string whole = join(variableKeyLines());
    const std::string cut = whole.substr(0, whole.find("CT=C0CC") + 10);
    const ReportDocument doc = readTextReport(cut, "ecb_vk.txt");
    ASSERT_EQ(doc.whyNotAReport, "");
    EXPECT_FALSE(doc.hasClosingRule);
    EXPECT_EQ(doc.end.line, 24u);
    const Value& last = doc.sections[0].records[1].values.back();
    EXPECT_EQ(last.text, "C0CC0C5");
    // This flag is what tells a value cut off by the end of the file from a short one on a
    // complete line.
    EXPECT_FALSE(last.ended);
}

TEST(TextReader, TheKindComesFromTheFilenameLineElseFromTheName) {
    const std::string text = join(variableKeyLines());
    std::string unnamed = text;
    unnamed.replace(unnamed.find("FILENAME:"), 9, "FILE:");

    // "mine.txt" is none of the reports' names, so the FILENAME line decides without a finding,
    // and checkedAs records the choice.
    const ReportDocument mine = readTextReport(text, "mine.txt");
    ASSERT_NE(mine.file, nullptr);
    EXPECT_STREQ(mine.file->name, "ecb_vk.txt");
    EXPECT_EQ(mine.checkedAs, "ecb_vk.txt");
    EXPECT_EQ(describe(mine.findings), "");

    // Called like another report: that report is still missing.
    const ReportDocument other = readTextReport(text, "dir/ecb_vt.txt");
    ASSERT_NE(other.file, nullptr);
    EXPECT_STREQ(other.file->name, "ecb_vk.txt");
    EXPECT_EQ(describe(other.findings),
              "0: the FILENAME line names ecb_vk.txt, not this file's name: checked as that report\n");

    // With no usable FILENAME line the file's name decides, and the altered line costs a layout
    // note only.
    const ReportDocument byName = readTextReport(unnamed, "ecb_vk.txt");
    ASSERT_NE(byName.file, nullptr);
    EXPECT_STREQ(byName.file->name, "ecb_vk.txt");
    EXPECT_EQ(describe(byName.notes),
              "4: title line is 'FILE:  \"ecb_vk.txt\"', expected 'FILENAME:  \"ecb_vk.txt\"'\n");

    const ReportDocument neither = readTextReport(unnamed, "mine.txt");
    EXPECT_EQ(
        neither.whyNotAReport,
        "no report of this layout: no FILENAME line names one of the eight reports, and the file's name is "
        "none of them");
}

TEST(TextReader, BytesThatAreNoReport) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string why;
        // 0 for the empty file, which has no line to point at; otherwise the first line, which the
        // message quotes.
        std::size_t line;
    };
    std::string counting;
    for (int k = 0; k < 512; ++k) {
        // The cast keeps the low byte, so the values 0 to 255 come twice. Byte 10 is LF, which is
        // why the quoted first line stops after \x09.
        counting += static_cast<char>(k);
    }
    const Case cases[] = {
        {"empty", "", "an empty file, no report", 0},
        {"binary", counting,
         "no report of this layout: no title, section or record line, first line "
         "'\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09'",
         1},
        {"text", "Hello\r\nworld\r\n",
         "no report of this layout: no title, section or record line, first line 'Hello'", 1},
        {"only line ends", std::string(100000, '\n'),
         "no report of this layout: no title, section or record line, first line ''", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportDocument doc = readTextReport(c.bytes, "ecb_vk.txt");
        EXPECT_EQ(doc.whyNotAReport, c.why);
        EXPECT_EQ(doc.notAReportAt.line, c.line);
    }
}

TEST(TextReader, ReadsNoMoreThanItsLineLimit) {
    std::string text = join(variableKeyLines());
    // The first LF ends the closing rule's line and the others add empty lines, so the text goes
    // past the limit by 25 lines whatever the limit is.
    text += std::string(MaxReportLines, '\n');
    const ReportDocument doc = readTextReport(text, "ecb_vk.txt");
    EXPECT_EQ(doc.end.line, MaxReportLines);
    ASSERT_FALSE(doc.findings.empty());
    // The last finding is the one compared, since others may come before it.
    EXPECT_EQ(doc.findings.back().text, "more than " + std::to_string(MaxReportLines) +
                                            " lines, far more than a report holds: the rest is not read");
}

// The rules of each kind as the reports have them: the section rule (25 '='
// in the ECB Monte Carlo files, 10 elsewhere) and the closing rule (11 in the
// Monte Carlo files, 10 in the known-answer files). Written here as numbers,
// so that a layout that changes one is caught on both sides, the writer's
// and the reader's.
TEST(TextReader, TheRulesOfEveryKind) {
    struct Case {
        const char* name;
        std::size_t sectionRule;
        std::size_t closingRule;
    };
    const Case cases[] = {
        {"ecb_vk.txt", 10, 10},  {"ecb_vt.txt", 10, 10},  {"ecb_tbl.txt", 10, 10}, {"ecb_iv.txt", 10, 10},
        {"ecb_e_m.txt", 25, 11}, {"ecb_d_m.txt", 25, 11}, {"cbc_e_m.txt", 10, 11}, {"cbc_d_m.txt", 10, 11},
    };
    // The notes on rules, one a line; a closing rule shorter than a section
    // rule may be one cut short, and its note waits for the check.
    const auto ruleNotes = [](const std::string& text, const char* name) {
        const ReportDocument doc = readTextReport(text, name);
        // A note held back in shortClosingRule is put with the ordinary ones, so a case need not
        // know which of the two places the reader used. Line numbers are left out.
        std::string notes = doc.shortClosingRule.empty() ? "" : doc.shortClosingRule + "\n";
        for (const Finding& note : doc.notes) {
            // The short texts below lack most title lines and may draw notes on those; the filter
            // keeps such notes out of the comparison.
            if (note.text.find("rule") != std::string::npos) {
                notes += note.text + "\n";
            }
        }
        return notes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The least that has both rules in place: a FILENAME line to fix the kind, then one
        // section with one record. The closing rule is left off so that each check can add its
        // own.
        const std::string head = std::string("\r\n=========================\r\n\r\nFILENAME:  \"") + c.name +
                                 "\"\r\n\r\n" + "\r\n" + std::string(c.sectionRule, '=') +
                                 "\r\n\r\nKEYSIZE=128\r\n\r\nI=1\r\n" + "KEY=00\r\n\r\n";
        EXPECT_EQ(ruleNotes(head + std::string(c.closingRule, '='), c.name), "");
        // One '=' too many, for example 12 against 11 in ecb_e_m.txt. That is still shorter than
        // its section rule of 25, the situation in which the note may be held back.
        EXPECT_EQ(ruleNotes(head + std::string(c.closingRule + 1, '='), c.name),
                  "a closing rule of " + std::to_string(c.closingRule + 1) + " '=', expected " +
                      std::to_string(c.closingRule) + "\n");
        const std::string longSection =
            std::string("\r\n") + std::string(c.sectionRule + 1, '=') + "\r\n\r\nKEYSIZE=";
        std::string other = head + std::string(c.closingRule, '=');
        other.replace(other.find("\r\n" + std::string(c.sectionRule, '=') + "\r\n\r\nKEYSIZE="),
                      c.sectionRule + 13, longSection);
        EXPECT_EQ(ruleNotes(other, c.name), "a section rule of " + std::to_string(c.sectionRule + 1) +
                                                " '=', expected " + std::to_string(c.sectionRule) + "\n");
    }
}

}  // namespace
}  // namespace rijndael
