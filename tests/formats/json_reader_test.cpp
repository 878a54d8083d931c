// The reading of JSON documents into the checker's skeleton of a report:
// values with their JSON paths and line names, records and sections, and what
// is reported about documents that are no report or of another shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/json/json_reader.h"

namespace rijndael {
namespace {

// Thirty-two hexadecimal digits are 32 * 4 = 128 bits. The case of block values that disagree with
// blockBits relies on that length, so a longer or shorter string would change the number in its
// expected finding.
const std::string Zeros = std::string(32, '0');

// A variable-key document with one section of two records, the second with
// its members in another order and one more.
const char* const VariableKey = R"({
  "algorithm": "Rijndael", "generator": "elsewhere 2.0", "file": "ecb_vk.txt", "mode": "ECB",
  "test": "Variable Key Known Answer Tests", "blockBits": 128,
  "sections": [{"keyBits": 128, "pt": "00000000000000000000000000000000", "records": [
    {"i": 1, "key": "80000000000000000000000000000000", "ct": "0EDD33D3C621E546455BD8BA1418BEC8"},
    {"ct": "C0CC0C5DA5BD63ACD44A80774FAD5222", "i": 2, "key": "40000000000000000000000000000000", "x": 5}
  ]}]})";

// Follows one well-formed document through the whole skeleton: document, section, section value,
// record, record value. The sizes and the file pointer are checked with ASSERT, because the lines
// after them index or dereference what was just counted.
TEST(JsonReader, ValuesCarryTheirPathsAndLineNames) {
    const read::ReportDocument doc = readJsonReport(VariableKey, "dir/ecb_vk.json");
    ASSERT_EQ(doc.whyNotAReport, "");
    ASSERT_NE(doc.file, nullptr);
    EXPECT_STREQ(doc.file->name, "ecb_vk.txt");
    // The name passed in has a directory before it and ends in .json, while the file member says
    // ecb_vk.txt. Both still mean the same report, so there is no disagreement to record here and
    // none among the findings.
    EXPECT_EQ(doc.checkedAs, "");
    // The JSON text has no line that could be a closing rule, yet the skeleton has the flag set.
    EXPECT_TRUE(doc.hasClosingRule);
    // The second record's extra member "x" raises nothing at this stage. An unknown member of the
    // head does get a note, as the cases further down show, but one in a record is just kept among
    // its values.
    EXPECT_TRUE(doc.findings.empty());
    EXPECT_TRUE(doc.notes.empty());
    ASSERT_EQ(doc.sections.size(), 1u);
    const read::Section& section = doc.sections[0];
    EXPECT_EQ(section.where.path, "sections[0]");
    EXPECT_EQ(section.keyLen, 128);
    // Only "pt" is left as a value of the section: "keyBits" went into keyLen and "records" into
    // the list of records. The name is the upper-case one of a report line, while the path keeps
    // the spelling of the document.
    ASSERT_EQ(section.values.size(), 1u);
    EXPECT_EQ(section.values[0].name, "PT");
    EXPECT_EQ(section.values[0].where.path, "sections[0].pt");
    ASSERT_EQ(section.records.size(), 2u);
    const read::Record& second = section.records[1];
    EXPECT_EQ(second.where.path, "sections[0].records[1]");
    // The index comes from the member "i", not from the place in the array: this record is at
    // position 1, as its path says, and has index 2. It is read although "i" is not the first
    // member here.
    EXPECT_EQ(second.index, 2);
    ASSERT_EQ(second.values.size(), 3u);
    // In the document's order, "i" apart; a number stands as written, and a
    // member of no report keeps its name in quotes, which no line has.
    EXPECT_EQ(second.values[0].name, "CT");
    // Paths count from 0 and use the member's own name, so this one can be looked up in the
    // document as it stands.
    EXPECT_EQ(second.values[0].where.path, "sections[0].records[1].ct");
    EXPECT_EQ(second.values[1].name, "KEY");
    EXPECT_EQ(second.values[2].name, "\"x\"");
    EXPECT_EQ(second.values[2].text, "5");
}

// The two halves of a section are flattened into one list of values. Item k of "rounds" becomes
// CT(k+1) in the encryption half and PT(k+1) in the decryption half, so rounds[0] is CT1 in the
// first and PT1 in the second.
TEST(JsonReader, IntermediateHalvesBecomeTheNumberedLines) {
    const read::ReportDocument doc = readJsonReport(R"({"file": "ecb_iv.txt",
      "algorithm": "Rijndael", "mode": "ECB", "test": "Intermediate Value Known Answer Tests",
      "blockBits": 128, "sections": [{"keyBits": 128, "key": "K",
        "encryption": {"pt": "P", "rounds": ["A", "B"], "ct": "C"},
        "decryption": {"ct": "C", "rounds": ["B", "A"], "pt": "P"}}]})",
                                                    "ecb_iv.json");
    ASSERT_EQ(doc.whyNotAReport, "");
    ASSERT_EQ(doc.sections.size(), 1u);
    const read::Section& section = doc.sections[0];
    // Joining names and paths into one string lets a single comparison cover the order, the number
    // of values and each path. A space follows each entry, which is why the expected text ends
    // with one too.
    std::string names;
    for (const read::Value& value : section.values) {
        names += value.name + "@" + value.where.path + " ";
    }
    EXPECT_EQ(names,
              "KEY@sections[0].key PT@sections[0].encryption.pt CT1@sections[0].encryption.rounds[0] "
              "CT2@sections[0].encryption.rounds[1] CT@sections[0].encryption.ct "
              "CT@sections[0].decryption.ct PT1@sections[0].decryption.rounds[0] "
              "PT2@sections[0].decryption.rounds[1] PT@sections[0].decryption.pt ");
    // The headings are given as positions in section.values. KEY is at 0, so the encryption half
    // starts at 1; its four values PT, CT1, CT2 and CT fill 1 to 4, and the decryption half starts
    // at 5.
    EXPECT_EQ(section.encryptionHeadingAt, 1);
    EXPECT_EQ(section.decryptionHeadingAt, 5);
}

TEST(JsonReader, BytesThatHoldNoReportDocument) {
    struct Case {
        const char* bytes;
        const char* fileName;
        const char* why;
    };
    // The cases go from bytes that are no JSON at all, through JSON that is no object, to objects
    // that cannot be matched to a report. The text {"file": with its space takes 9 columns, so
    // both syntax errors fall at column 10. 1E400 is well-formed JSON but beyond the range of a
    // double, hence its own message. In the last case ecb_vk.txt.json does not count as
    // ecb_vk.json.
    const Case cases[] = {
        {"", "ecb_vk.json", "an empty file, no report"},
        {"{\"file\": ", "ecb_vk.json",
         "no JSON document: parse error at line 1, column 10: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
        {"{\"blockBits\": 1E400}", "ecb_vk.json", "no JSON document: number overflow parsing '1E400'"},
        {"{\"file\": \xC3\xA9}", "ecb_vk.json",
         "no JSON document: parse error at line 1, column 10: syntax error while parsing value - invalid "
         "literal; last read: '\"file\": \\xC3'"},
        {"[1, 2]", "ecb_vk.json", "no report document: the JSON value is not an object"},
        {"{\"file\": \"other.txt\"}", "mine.json",
         "no report document: no \"file\" member names one of the eight reports, and the file's name "
         "is none of them"},
        {"{}", "ecb_vk.txt.json",
         "no report document: no \"file\" member names one of the eight reports, and the file's name "
         "is none of them"},
    };
    for (const Case& c : cases) {
        // The trace names the failing case by its bytes, and EXPECT lets the remaining cases run
        // after a failure.
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(readJsonReport(c.bytes, c.fileName).whyNotAReport, c.why);
    }
}

// A document read on: what the reading reports, in document order, as the
// printer shows a path location ("<path> <text>") or a note ("note: <text>").
std::string readingFindings(const std::string& bytes, const std::string& fileName = "ecb_vt.json") {
    const read::ReportDocument doc = readJsonReport(bytes, fileName);
    // A refusal is put first and gets no line end, unlike findings and notes. Expected texts for
    // refused documents therefore end without one.
    std::string lines = doc.whyNotAReport;
    // Findings and notes are two separate lists, so document order holds only within each. A note
    // on a head member is printed after a finding in a section, even where the head member comes
    // first in the document.
    for (const read::Finding& finding : doc.findings) {
        lines += finding.where.path + " " + finding.text + "\n";
    }
    for (const read::Finding& note : doc.notes) {
        // The path of a note is not printed. Where the place matters, the text of the note names
        // it, as the one about lower-case digits does.
        lines += "note: " + note.text + "\n";
    }
    return lines;
}

TEST(JsonReader, ShapesOtherThanTheDocumentsAreReported) {
    // The head members that most cases share. It leaves out "file" and "blockBits", which the
    // cases vary, and ends with a comma and a space so that another member can follow directly.
    const std::string head = R"("algorithm": "Rijndael", "mode": "ECB",
      "test": "Variable Text Known Answer Tests", )";
    struct Case {
        const char* what;
        std::string bytes;
        std::string fileName;
        std::string expected;
    };
    const Case cases[] = {
        {"the file's name stands for a missing file member",
         "{" + head + R"("blockBits": 128, "sections": []})", "ecb_vt.json",
         "file is missing, expected \"ecb_vt.txt\"\n"},
        {"a document of another report",
         R"({"file": "ecb_vt.txt", )" + head + R"("blockBits": 128, "sections": []})", "ecb_vk.json",
         "file names ecb_vt.txt, not the report of this file's name: checked as that report\n"},
        {"no sections", R"({"file": "ecb_vt.txt", )" + head + R"("blockBits": 128})", "ecb_vt.json",
         "sections is missing\n"},
        {"sections and records of the wrong kind",
         R"({"file": "ecb_vt.txt", )" + head + R"("blockBits": 128, "sections": [3, {"records": []},
           {"keyBits": 12.5}, {"keyBits": 192, "records": {}}, {"keyBits": 256, "records": [null]}]})",
         "ecb_vt.json",
         "sections[0] is not an object: no section is read\n"
         "sections[1].keyBits is missing: the section is not checked\n"
         "sections[2].keyBits is 12.5, no key length: the section is not checked\n"
         "sections[3].records is not an array: no record is read\n"
         "sections[4].records[0] is not an object: the record is not read\n"},
        {"block values of another length than blockBits",
         R"({"file": "ecb_vt.txt", )" + head + R"("blockBits": 256, "sections": [{"keyBits": 128,
           "key": ")" +
             Zeros + R"(", "records": [{"i": 1, "pt": ")" + Zeros + R"(", "ct": ")" + Zeros + R"("}]}]})",
         "ecb_vt.json", "blockBits is 256, but the block values have 128 bits\n"},
        {"a blockBits that is no block length",
         R"({"file": "ecb_vt.txt", )" + head + R"("blockBits": "128", "sections": []})", "ecb_vt.json",
         "blockBits is \"128\", no block length of a report (128, 192 or 256)\n"},
        {"head members other than the writer's: one note",
         R"({"file": "ecb_vt.txt", "algorithm": "AES\u001b[2J", "mode": "CBC", "blockBits": 128, "sections": []})",
         "ecb_vt.json", "note: algorithm is \"AES\\x1B[2J\", expected \"Rijndael\"\n"},
        {"a direction outside the Monte Carlo documents",
         R"({"file": "ecb_vt.txt", )" + head + R"("direction": "encrypt", "blockBits": 128, "sections": []})",
         "ecb_vt.json", "note: direction is \"encrypt\", which only Monte Carlo documents have\n"},
        {"an unknown head member, its name escaped",
         R"({"file": "ecb_vt.txt", )" + head + R"("blockBits": 128, "sections": [], "se\u0007\"x": 1})",
         "ecb_vt.json", "note: [\"se\\x07\\x22x\"] is no member of a report document\n"},
        {"lower-case digits: one note at the first",
         R"({"file": "ecb_vt.txt", )" + head + R"("blockBits": 128, "sections": [{"keyBits": 128,
           "key": ")" +
             Zeros + R"(", "records": [{"i": 1, "pt": "0a", "ct": "0b"}]}]})",
         "ecb_vt.json",
         "note: lower-case hexadecimal digits at sections[0].records[0].pt, expected upper case\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readingFindings(c.bytes, c.fileName), c.expected);
    }
}

// What the reading makes of a document: its findings and notes as
// readingFindings shows them, then each section read, with its values and its
// records ("sections[0] 128: KEY=K | I=1: PT=P CT=C"); a long list of values
// ends with how many more there are.
std::string readingOf(const std::string& bytes, const std::string& fileName) {
    std::string lines = readingFindings(bytes, fileName);
    // The bytes are read a second time, since readingFindings returns only text. For a refused
    // document the expected texts show no section after the reason.
    const read::ReportDocument doc = readJsonReport(bytes, fileName);
    // Shared by sections and records; it appends to lines through the captured reference. Six
    // values are written out, so a record with 40,000 of them besides "i" ends with "+39994 more",
    // and a list of exactly six has no such ending.
    const auto values = [&lines](const std::vector<read::Value>& list) {
        for (std::size_t k = 0; k < list.size() && k < 6; ++k) {
            lines += " " + list[k].name + "=" + list[k].text;
        }
        if (list.size() > 6) {
            lines += " +" + std::to_string(list.size() - 6) + " more";
        }
    };
    // A section whose key length is missing or invalid is not in this list, so it leaves a finding
    // but no line of its own here.
    for (const read::Section& section : doc.sections) {
        lines += section.where.path + " " + section.keyLenText + ":";
        values(section.values);
        for (const read::Record& record : section.records) {
            // indexText is empty when the record has no member "i", which gives "I=:". The case
            // with an upper-case "I" expects just that.
            lines += " | I=" + record.indexText + ":";
            values(record.values);
        }
        lines += "\n";
    }
    return lines;
}

// A document of `file` (ecb_vt, ecb_iv) with a right head, `more` head
// members before its sections, and `sections` as written.
std::string documentOf(const std::string& file, const std::string& sections, const std::string& more = "") {
    // Any name other than ecb_iv gets the Variable Text title, so a further report would need its
    // own title here to avoid a note about the head.
    const std::string test =
        file == "ecb_iv" ? "Intermediate Value Known Answer Tests" : "Variable Text Known Answer Tests";
    // The arguments are pasted in unchecked, and cases use this to write what a proper builder
    // would refuse. With sections given as [], "sections": [...] the document has that member
    // twice. A non-empty `more` must end with a comma and a space, because "sections" follows it.
    return R"({"algorithm": "Rijndael", "generator": "t 1", "file": ")" + file +
           R"(.txt", "mode": "ECB", "test": ")" + test + R"(", "blockBits": 128, )" + more +
           R"("sections": )" + sections + "}";
}

// `count` members "<prefix>0": 0, "<prefix>1": 0, ... each followed by ", ".
std::string members(const std::string& prefix, int count) {
    // With prefix "m" and count 2 the result is "m0": 0, "m1": 0, and a trailing space. The last
    // comma stays, so the caller has to put another member after it.
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += "\"" + prefix + std::to_string(k) + "\": 0, ";
    }
    return text;
}

// Names a reader could take two ways, and documents no report has the shape
// of: a repeated name is a finding whatever the values (the first of the name
// is the one read), only the schema's spelling of a name counts, an object of
// any width is read as it comes, and nesting deeper than a document has ends
// the reading at once. (Their speed: bench/json_reader_bench.cpp.)
TEST(JsonReader, RepeatedNamesSpellingWidthAndDepth) {
    // This text ends with a line end because it completes a finding. The one about depth has none,
    // as it completes a refusal, which readingFindings prints bare.
    const std::string repeated = " is a duplicate member: only the first of its name is read\n";
    const std::string deeper = " holds arrays or objects nested deeper than a report document has them";
    struct Case {
        const char* what;
        std::string bytes;
        std::string fileName;
        std::string expected;
    };
    // Depth is judged by place: "pt" may be [1, 2], shown as [...], but [[1]] there refuses the
    // whole document. The 40,000 members stay below the limit of 50,000 values and are read. A
    // duplicate is reported even inside a section that is not checked, while the contents of a
    // skipped duplicate, such as "pt": [1, 2] in the second encryption, bring no finding.
    const Case cases[] = {
        {"a second ct in a record, the right value last",
         documentOf(
             "ecb_vt",
             R"([{"keyBits": 128, "key": "K", "records": [{"i": 1, "pt": "P", "ct": "WRONG", "ct": "C"}]}])"),
         "ecb_vt.json",
         "sections[0].records[0].ct" + repeated + "sections[0] 128: KEY=K | I=1: PT=P CT=WRONG\n"},
        {"a bogus sections before the real one",
         documentOf("ecb_vt", R"([], "sections": [{"keyBits": 128, "key": "K", "records": []}])"),
         "ecb_vt.json", "sections" + repeated},
        {"a second file, keyBits and i",
         documentOf(
             "ecb_vt",
             R"([{"keyBits": 128, "keyBits": 256, "key": "K", "records": [{"i": 1, "i": 2, "pt": "P"}]}])",
             R"("file": "ecb_vk.txt", )"),
         "ecb_vt.json",
         "file" + repeated + "sections[0].keyBits" + repeated + "sections[0].records[0].i" + repeated +
             "sections[0] 128: KEY=K | I=1: PT=P\n"},
        {"a repeat in a section that is not checked still counts",
         documentOf("ecb_vt", R"([{"keyBits": "x", "key": "K", "records": 5, "key": "L"}])"), "ecb_vt.json",
         "sections[0].keyBits is \"x\", no key length: the section is not checked\nsections[0].key" +
             repeated},
        {"second halves and rounds, whatever they hold, are skipped",
         documentOf("ecb_iv", R"([{"keyBits": 128, "key": "K", "encryption": {"pt": "P", "rounds": ["A"],
           "rounds": [{"a": 1}], "ct": "C"}, "encryption": {"pt": [1, 2]}}])"),
         "ecb_iv.json",
         "sections[0].encryption.rounds" + repeated + "sections[0].encryption" + repeated +
             "sections[0] 128: KEY=K PT=P CT1=A CT=C\n"},
        {"upper-case names are none of the schema's",
         documentOf("ecb_vt", R"([{"keyBits": 128, "KEY": "K", "Encryption": {"pt": "P"},
           "records": [{"I": 1, "PT": "P", "CT": "C", "Ct": "D", "ct1": "E"}]}, {"KeyBits": 192, "key": "K"}])",
                    R"("FILE": "ecb_vk.txt", )"),
         "ecb_vt.json",
         "sections[1].keyBits is missing: the section is not checked\n"
         "note: FILE is no member of a report document\n"
         "sections[0] 128: \"KEY\"=K \"Encryption\"={...} | I=: \"I\"=1 \"PT\"=P \"CT\"=C \"Ct\"=D \"ct1\"=E\n"},
        {"a head of 40,000 members", documentOf("ecb_vt", "[]", members("m", 40000)), "ecb_vt.json",
         "note: m0 is no member of a report document\n"},
        {"a record of 40,000 members",
         documentOf("ecb_vt",
                    R"([{"keyBits": 128, "key": "K", "records": [{)" + members("x", 40000) + R"("i": 1}]}])"),
         "ecb_vt.json",
         "sections[0] 128: KEY=K | I=1: \"x0\"=0 \"x1\"=0 \"x2\"=0 \"x3\"=0 \"x4\"=0 \"x5\"=0 +39994 more\n"},
        {"more values than a report could hold, in any shape",
         documentOf("ecb_vt",
                    [] {
                        // Built by appending: GCC 12 at -O3 takes "[" + a temporary for
                        // an overlapping copy (-Wrestrict).
                        std::string records = "[";
                        // 60,000 items pass the limit of 50,000. The array is never closed, so the
                        // expected refusal also shows that reading stops at the limit and does not
                        // get as far as the syntax error at the end.
                        for (int k = 0; k < 60000; ++k) {
                            records += "1, ";
                        }
                        return records;
                    }()),
         "ecb_vt.json",
         "no report document: more than 50000 values (members and items), far more than any report "
         "document holds"},
        {"a million brackets", std::string(1000000, '['), "ecb_vt.json",
         "no report document: the JSON value is not an object"},
        {"sections of a million brackets", documentOf("ecb_vt", std::string(1000000, '[')), "ecb_vt.json",
         "no report document: sections[0]" + deeper},
        {"a chain of objects in a head member, never closed",
         documentOf(
             "ecb_vt", "[]",
             R"("x": )" +
                 [] {
                     // Each step opens one more object and none is closed. The expected text names
                     // the depth under x and not a syntax error, so the reading has to give up
                     // long before the end of the chain.
                     std::string chain;
                     for (int k = 0; k < 100000; ++k) {
                         chain += R"({"a": )";
                     }
                     return chain;
                 }()),
         "ecb_vt.json", "no report document: x" + deeper},
        {"one level in place of a value, or of the shape's kind, is read",
         documentOf("ecb_vt", R"([{"keyBits": 128, "key": [1], "records": {"a": [{}]}},
           {"keyBits": 192, "key": "K", "records": [[[1]], {"i": 1, "pt": [1, 2], "ct": {"a": null}}]}])"),
         "ecb_vt.json",
         "sections[0].records is not an array: no record is read\n"
         "sections[1].records[0] is not an object: the record is not read\n"
         "sections[0] 128: KEY=[...]\nsections[1] 192: KEY=K | I=1: PT=[...] CT={...}\n"},
        {"two levels in place of a value",
         documentOf("ecb_vt", R"([{"keyBits": 128, "key": "K", "records": [{"i": 1, "pt": [[1]]}]}])"),
         "ecb_vt.json", "no report document: sections[0].records[0].pt" + deeper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares findings, notes and the sections read in one text, so a case fails both when
        // something is misreported and when the wrong one of two duplicates was kept.
        EXPECT_EQ(readingOf(c.bytes, c.fileName), c.expected);
    }
}

}  // namespace
}  // namespace rijndael
