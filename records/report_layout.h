// How each report kind looks, in one place: the title block, the rules and
// their lengths, the section header, the lines of a section and of a record
// (names, order, what each shows, which are flushed), the points between
// those lines where the writer checks a result, the closing rule, and the
// names of the same values in a JSON document. The text writer (driver/),
// the JSON writer and reader (formats/json/), the text parser (formats/text/)
// and the checker read their layout from here; nothing else spells one.
//
// A failing run leaves a partial report that depends on exactly where its
// lines are written and flushed: a record's I and KEY lines are buffered and
// reach the file only with its first block line, so a check that fails
// between them leaves nothing of the record. The steps below carry that.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "records/report_set.h"

namespace rijndael {

// What a line of a section or record shows.
enum class LineValue : std::uint8_t {
    Index,  // the record number
    Key,    // the key as keyLen / 4 digits
    Iv,     // the blocks: blockLen / 4 digits each
    Pt,
    Ct,
};

struct LineLayout {
    const char* name;    // before '=': "KEY"
    const char* member;  // the same value's member in a JSON record or section: "key"
    LineValue value;
    bool blankLineBefore;  // an empty line stands before it (the I line opens a record)
    bool flushed;          // it reaches the file as soon as it is written
};

// The lines every kind is made of. Block lines are flushed one by one, so a
// run stopped by a signal leaves whole block lines; the I and KEY lines wait
// for the block line after them.
namespace line_layout {
inline constexpr LineLayout Index{"I", "i", LineValue::Index, true, false};
inline constexpr LineLayout Key{"KEY", "key", LineValue::Key, false, false};
inline constexpr LineLayout Iv{"IV", "iv", LineValue::Iv, false, true};
inline constexpr LineLayout Pt{"PT", "pt", LineValue::Pt, false, true};
inline constexpr LineLayout Ct{"CT", "ct", LineValue::Ct, false, true};
// Every line that shows a key or block, in no report's order: what a reader
// takes for a value line.
inline constexpr const LineLayout* ValueLines[] = {&Key, &Iv, &Pt, &Ct};
}  // namespace line_layout

// One step of writing a record: a line, or a point where the writer checks a
// result before it goes on (and ends the run when the result is wrong).
enum class RecordStep : std::uint8_t {
    Line,
    TableRead,          // the record's table line is read (Tables KAT)
    KeyChecked,         // makeKey's result
    OperationChecked,   // the results of cipherInit and the block operation(s)
    DecryptionChecked,  // the decryption of the record's CT gives the zero block back
};

struct RecordStepLayout {
    RecordStep step;
    const LineLayout* line = nullptr;  // for RecordStep::Line
};

// The intermediate-value section, which has no records: after its KEY line a
// heading and the states of the encryption, then a heading and the states of
// the decryption. A half is its first line, numbered round lines
// (`roundName` + r), and its last line.
// Both headings begin with these words, which no other line of a report has.
inline constexpr const char* IntermediateHeadingStart = "Intermediate Ciphertext Values";

struct IntermediateHalf {
    const char* heading;      // stands between two empty lines
    const char* member;       // the half's JSON object
    const LineLayout* first;  // PT (encryption), CT (decryption)
    const char* roundName;    // "CT" + r, "PT" + d
    const LineLayout* last;   // CT, PT
};

struct ReportLayout {
    const ReportFile* file;                           // name, kind, title lines, direction
    const char* preamble;                             // written before the title block ("" for most kinds)
    int titleRuleLength;                              // the '=' rule in the title block
    int sectionRuleLength;                            // the '=' rule that opens each section
    int lineEndsAfterKeySize;                         // after "KEYSIZE=<K>": 2 makes an empty line follow it
    std::span<const LineLayout* const> sectionLines;  // after the header, once per section
    std::span<const RecordStepLayout> recordSteps;    // empty for the intermediate values
    std::span<const IntermediateHalf> halves;         // the intermediate values only
    int closingRuleLength;                            // the '=' rule after the last section, with no line end
    const char* jsonMode;                             // "ECB", "CBC"
    const char* jsonDirection;                        // "encrypt", "decrypt"; null for the known-answer files
};

// The title block: an empty line, the title rule, then these lines with empty
// lines between them as the writer places them.
inline constexpr const char* FileNameLinePrefix = "FILENAME:  \"";  // then the name and '"'
inline constexpr const char* AlgorithmLine = "Algorithm Name: Rijndael";
inline constexpr const char* SubmitterLinePrefix = "Principal Submitter: ";
inline constexpr const char* KeySizeName = "KEYSIZE";

// The members of a JSON document around the records.
namespace json_member {
inline constexpr const char* Algorithm = "algorithm";
inline constexpr const char* Generator = "generator";
inline constexpr const char* File = "file";
inline constexpr const char* Mode = "mode";
inline constexpr const char* Test = "test";
inline constexpr const char* Direction = "direction";
inline constexpr const char* BlockBits = "blockBits";
inline constexpr const char* Sections = "sections";
inline constexpr const char* KeyBits = "keyBits";
inline constexpr const char* Records = "records";
inline constexpr const char* Rounds = "rounds";
}  // namespace json_member
inline constexpr const char* JsonAlgorithm = "Rijndael";

// The most digits of a round number in a numbered line: "CT13" (Nr - 1 is at
// most 13).
inline constexpr std::size_t MaxRoundDigits = 2;

// The layout of each of the eight files, in the order of ReportFiles.
extern const ReportLayout ReportLayouts[ReportFileCount];

// The layout of `file`, one of ReportFiles (or a file of the same name).
const ReportLayout& layoutOf(const ReportFile& file);

// The layout of the first file of `kind` (the intermediate values' halves,
// which one file has, for instance).
const ReportLayout& layoutOfKind(ReportKind kind);

// The line of a record or section that shows `value`, or null.
const LineLayout* lineShowing(const ReportLayout& layout, LineValue value);

// The lines of a record in their order, the I line first; empty for the
// intermediate values.
std::vector<const LineLayout*> recordLines(const ReportLayout& layout);

// The empty lines before the first line after "KEYSIZE=<K>": before a section
// line, or before the first record when the section has none.
int emptyLinesAfterKeySize(const ReportLayout& layout);

// A rule of `length` '=' characters, 1 to 25 (the longest a layout has).
constexpr std::string_view equalsRule(int length) {
    return std::string_view("=========================").substr(0, static_cast<std::size_t>(length));
}

}  // namespace rijndael
