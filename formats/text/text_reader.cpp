#include "formats/text/text_reader.h"

#include <string>
#include <vector>

#include "formats/text/text_layout.h"
#include "records/report_layout.h"
#include "text/escape.h"
#include "text/hex.h"

// The reader takes the file line by line and sorts every line into the
// report's skeleton: title lines up to the rule before the first KEYSIZE line,
// then sections (rule, KEYSIZE), the values of a section's header, records (I
// line and its values) and the closing rule. Empty lines only separate; how
// many stand where is a layout observation, as are the rules' lengths. Every
// name, rule and heading it looks for is the layout's. Nothing is checked
// against the cipher here.

namespace rijndael {

namespace {

using read::Location;
using read::Record;
using read::ReportDocument;
using read::Section;
using read::Value;

enum class LineEnd : std::uint8_t { CrLf, Lf, None };

struct TextLine {
    std::string_view text;
    LineEnd end;
};

enum class LineType : std::uint8_t { Blank, Rule, KeySize, Index, Value, Heading, TooLong, Other };

// Every section is opened by a line end and its rule (sectionHeaderText), so
// one empty line stands before the rule, and one before the KEYSIZE line.
constexpr std::size_t EmptyLinesAroundRule = 1;
// A heading stands between two empty lines (headingText).
constexpr std::size_t EmptyLinesAroundHeading = 1;
// Between the lines of a record, and of a section's header, none.
constexpr std::size_t EmptyLinesInRecord = 0;

const ReportLayout& intermediateLayout() {
    return layoutOfKind(ReportKind::IntermediateValue);
}

// "NAME=" of a line's name.
std::string assigned(const char* name) {
    return std::string(name) + '=';
}

const std::string& keySizePrefix() {
    static const std::string prefix = assigned(KeySizeName);
    return prefix;
}

const std::string& indexPrefix() {
    static const std::string prefix = assigned(line_layout::Index.name);
    return prefix;
}

// Splits at LF, taking a CR right before it as part of the line end. Stops
// after MaxReportLines lines and says so through `cut`.
std::vector<TextLine> splitLines(std::string_view bytes, bool& cut) {
    std::vector<TextLine> lines;
    std::size_t pos = 0;
    cut = false;
    while (pos < bytes.size()) {
        if (lines.size() == MaxReportLines) {
            cut = true;
            break;
        }
        const std::size_t lf = bytes.find('\n', pos);
        if (lf == std::string_view::npos) {
            lines.push_back({bytes.substr(pos), LineEnd::None});
            break;
        }
        std::size_t length = lf - pos;
        LineEnd end = LineEnd::Lf;
        if (length > 0 && bytes[lf - 1] == '\r') {
            --length;
            end = LineEnd::CrLf;
        }
        lines.push_back({bytes.substr(pos, length), end});
        pos = lf + 1;
    }
    return lines;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A count as the reports write it: decimal, no sign, no leading zero, at most
// nine digits (no report number comes near). -1 for anything else.
long parseCount(std::string_view text) {
    if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1)) {
        return -1;
    }
    long value = 0;
    for (char c : text) {
        if (!isDigit(c)) {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The round name of a half ("CT", "PT") that `name` begins with, or empty.
std::string_view roundNameOf(std::string_view name) {
    for (const IntermediateHalf& half : intermediateLayout().halves) {
        if (startsWith(name, half.roundName)) {
            return half.roundName;
        }
    }
    return {};
}

// A value line's name (KEY, IV, PT, CT), or a round's: a half's round name
// with a round number of up to MaxRoundDigits digits.
bool isValueName(std::string_view name) {
    for (const LineLayout* line : line_layout::ValueLines) {
        if (name == line->name) {
            return true;
        }
    }
    const std::string_view roundName = roundNameOf(name);
    if (roundName.empty() || name.size() <= roundName.size() ||
        name.size() > roundName.size() + MaxRoundDigits) {
        return false;
    }
    const std::string_view round = name.substr(roundName.size());
    for (const char c : round) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return round[0] != '0';
}

bool isRule(std::string_view text) {
    return !text.empty() && text.find_first_not_of('=') == std::string_view::npos;
}

// The start of a line that a report could hold, cut off before its end:
// "KE", "KEYSIZE=2", "PT1", "Intermediate Ciphertext Values (Enc". As the
// last line of a file without a line end it is where the file was cut, not
// a line of its own.
bool isCutPiece(std::string_view text, LineType type, std::string_view rest) {
    if (type == LineType::KeySize) {
        for (const std::int32_t keyLen : KeyLengths) {
            const std::string digits = std::to_string(keyLen);
            if (rest.size() < digits.size() && startsWith(digits, rest)) {
                return true;
            }
        }
        return false;
    }
    if (type != LineType::Other && type != LineType::Heading) {
        return false;
    }
    const auto cutFrom = [text](std::string_view line) {
        return text.size() < line.size() && startsWith(line, text);
    };
    if (cutFrom(keySizePrefix()) || cutFrom(indexPrefix())) {
        return true;
    }
    for (const LineLayout* line : line_layout::ValueLines) {
        if (cutFrom(assigned(line->name))) {
            return true;
        }
    }
    for (const IntermediateHalf& half : intermediateLayout().halves) {
        if (cutFrom(half.heading)) {
            return true;
        }
    }
    // A round's name without its '=': PT1, CT12.
    const std::string_view roundName = roundNameOf(text);
    return !roundName.empty() && text.size() > roundName.size() &&
           text.size() <= roundName.size() + MaxRoundDigits && isDigit(text[roundName.size()]) &&
           isDigit(text.back());
}

LineType classify(std::string_view text, std::string_view& name, std::string_view& rest) {
    if (text.size() > MaxReportLine) {
        return LineType::TooLong;
    }
    if (text.empty()) {
        return LineType::Blank;
    }
    if (isRule(text)) {
        return LineType::Rule;
    }
    if (startsWith(text, keySizePrefix())) {
        rest = text.substr(keySizePrefix().size());
        return LineType::KeySize;
    }
    if (startsWith(text, indexPrefix())) {
        rest = text.substr(indexPrefix().size());
        return LineType::Index;
    }
    if (startsWith(text, IntermediateHeadingStart)) {
        return LineType::Heading;
    }
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && isValueName(text.substr(0, equals))) {
        name = text.substr(0, equals);
        rest = text.substr(equals + 1);
        return LineType::Value;
    }
    return LineType::Other;
}

bool isLowerCaseHex(std::string_view text) {
    return isHexText(text) && !isUpperHexText(text);
}

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + std::string.
std::string quoted(std::string_view bytes) {
    std::string text(1, '\'');
    text += escapedValue(bytes);
    text += '\'';
    return text;
}

// The title block the writer writes for `file` (the tables report with its
// description first), line by line.
std::vector<std::string> expectedTitle(const ReportFile& file) {
    std::vector<std::string> lines;
    const std::string text = titleText(layoutOf(file), file.name);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        lines.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
    }
    return lines;
}

// "FILENAME:" of the FILENAME line, which a reader takes with any spaces
// and quotes around the name.
std::string_view fileNameTag() {
    const std::string_view prefix = FileNameLinePrefix;
    return prefix.substr(0, prefix.find(':') + 1);
}

// The report named by a FILENAME line among the first lines, or null.
const ReportFile* kindFromFilenameLine(const std::vector<TextLine>& lines) {
    constexpr std::size_t TitleSearch = 64;
    for (std::size_t k = 0; k < lines.size() && k < TitleSearch; ++k) {
        std::string_view text = lines[k].text;
        if (!startsWith(text, fileNameTag()) || text.size() > MaxReportLine) {
            continue;
        }
        text.remove_prefix(fileNameTag().size());
        while (!text.empty() && text.front() == ' ') {
            text.remove_prefix(1);
        }
        while (!text.empty() && text.back() == ' ') {
            text.remove_suffix(1);
        }
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
            text = text.substr(1, text.size() - 2);
        }
        return findReportFile(std::string(text).c_str());
    }
    return nullptr;
}

class Parser {
public:
    Parser(ReportDocument& doc, const std::vector<TextLine>& lines)
        : doc_(doc), layout_(layoutOf(*doc.file)), lines_(lines) {}

    void run();

private:
    std::size_t titleEnd() const;
    void compareTitle(std::size_t end);
    void body(std::size_t from);
    void rule(std::size_t k);
    void keySize(std::size_t k, std::string_view rest);
    void index(std::size_t k, std::string_view rest);
    void value(std::size_t k, std::string_view name, std::string_view rest);
    void heading(std::size_t k);
    void lineEnds();

    std::size_t nextNonBlank(std::size_t k) const {
        while (k < lines_.size() && lines_[k].text.empty()) {
            ++k;
        }
        return k;
    }
    static Location at(std::size_t k) { return Location::atLine(k + 1); }
    void finding(std::size_t k, std::string text) {
        doc_.findings.push_back({at(k), {}, {}, std::move(text), false});
    }
    // Layout notes are kept to the first of each sort.
    enum Sort { LineEnds, LowerCase, Title, Spacing, Rules, ClosingRule, SortCount };
    void note(Sort sort, std::size_t k, std::string text) {
        if (!noted_[sort]) {
            noted_[sort] = true;
            doc_.notes.push_back({at(k), {}, {}, std::move(text), true});
        }
    }
    void expectBlanks(std::size_t k, std::size_t expected) {
        if (blanks_ != expected) {
            note(Spacing, k,
                 std::to_string(blanks_) + " empty line" + (blanks_ == 1 ? "" : "s") +
                     " before this line, expected " + std::to_string(expected));
        }
    }

    ReportDocument& doc_;
    const ReportLayout& layout_;
    const std::vector<TextLine>& lines_;
    bool noted_[SortCount] = {};
    std::size_t blanks_ = 0;     // empty lines since the last other line
    bool pendingRule_ = false;   // a section rule waits for its KEYSIZE line
    bool afterHeading_ = false;  // the last line was an ecb_iv heading
    Section* section_ = nullptr;
    Record* record_ = nullptr;
    std::size_t recognised_ = 0;  // lines that belong to a report's skeleton
};

// The title runs up to the rule before the first section header (or, in a
// file without one, up to the first record, or to the end), without the empty
// lines before that rule.
std::size_t Parser::titleEnd() const {
    std::size_t first = lines_.size();
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        if (startsWith(lines_[k].text, keySizePrefix()) || startsWith(lines_[k].text, indexPrefix())) {
            first = k;
            break;
        }
    }
    std::size_t end = first;
    while (end > 0 && lines_[end - 1].text.empty()) {
        --end;
    }
    if (first < lines_.size() && end > 0 && isRule(lines_[end - 1].text)) {
        --end;
        while (end > 0 && lines_[end - 1].text.empty()) {
            --end;
        }
    }
    return end;
}

void Parser::compareTitle(std::size_t end) {
    const std::vector<std::string> expected = expectedTitle(*doc_.file);
    for (std::size_t k = 0; k < end; ++k) {
        for (const std::string& line : expected) {
            if (!line.empty() && lines_[k].text == line) {
                ++recognised_;
                break;
            }
        }
    }
    const bool sections = end < lines_.size();
    for (std::size_t k = 0; k < expected.size() || k < end; ++k) {
        if (k >= end) {
            // A file that ends inside its title is reported as cut, not here.
            if (sections) {
                note(Title, end == 0 ? 0 : end - 1,
                     "the title ends here, before its line " + quoted(expected[k]));
            }
            return;
        }
        const std::string_view actual = lines_[k].text;
        if (k >= expected.size()) {
            note(Title, k, "title line " + quoted(actual) + " is more than the title holds");
            return;
        }
        // Other implementations name their own submitter.
        const bool submitter = startsWith(expected[k], SubmitterLinePrefix);
        if (submitter ? !startsWith(actual, SubmitterLinePrefix) : actual != expected[k]) {
            note(Title, k, "title line is " + quoted(actual) + ", expected " + quoted(expected[k]));
            return;
        }
    }
}

void Parser::run() {
    const std::size_t end = titleEnd();
    compareTitle(end);
    body(end);
    lineEnds();
    if (recognised_ == 0) {
        doc_.whyNotAReport = "no report of this layout: no title, section or record line, first line " +
                             quoted(lines_.front().text);
        doc_.notAReportAt = Location::atLine(1);
    }
}

void Parser::body(std::size_t from) {
    for (std::size_t k = from; k < lines_.size(); ++k) {
        std::string_view name;
        std::string_view rest;
        const std::string_view text = lines_[k].text;
        const LineType type = classify(text, name, rest);
        if (k + 1 == lines_.size() && lines_[k].end == LineEnd::None && isCutPiece(text, type, rest)) {
            break;  // the cut, which the check reports at its last complete record
        }
        if (type == LineType::Blank) {
            ++blanks_;
            continue;
        }
        switch (type) {
            case LineType::Rule: rule(k); break;
            case LineType::KeySize: keySize(k, rest); break;
            case LineType::Index: index(k, rest); break;
            case LineType::Value: value(k, name, rest); break;
            case LineType::Heading: heading(k); break;
            case LineType::TooLong:
                finding(k, "a line of " + std::to_string(text.size()) +
                               " bytes, longer than any line of a report: " + quoted(text));
                break;
            default:
                finding(k, isPrintableText(text) ? "unexpected line " + quoted(text)
                                                 : "a line of bytes that are not text: " + quoted(text));
                break;
        }
        if (type != LineType::Rule) {
            pendingRule_ = false;
        }
        afterHeading_ = type == LineType::Heading;
        blanks_ = 0;
    }
}

// A rule opens a section when a KEYSIZE line follows, closes the file when
// nothing but empty lines follows, and belongs nowhere otherwise.
void Parser::rule(std::size_t k) {
    const std::size_t next = nextNonBlank(k + 1);
    const std::size_t length = lines_[k].text.size();
    const auto sectionRule = static_cast<std::size_t>(layout_.sectionRuleLength);
    if (next < lines_.size() && startsWith(lines_[next].text, keySizePrefix())) {
        ++recognised_;
        pendingRule_ = true;
        expectBlanks(k, EmptyLinesAroundRule);
        const std::size_t expected = sectionRule;
        if (length != expected) {
            note(
                Rules, k,
                "a section rule of " + std::to_string(length) + " '=', expected " + std::to_string(expected));
        }
        return;
    }
    if (next == lines_.size()) {
        ++recognised_;
        // The closing rule is written after a line end as a section rule is.
        expectBlanks(k, EmptyLinesAroundRule);
        const auto expected = static_cast<std::size_t>(layout_.closingRuleLength);
        if (length != expected) {
            const std::string text =
                "a closing rule of " + std::to_string(length) + " '=', expected " + std::to_string(expected);
            // Shorter than a section rule and without a line end: the file may
            // be cut inside the rule before its next section. The check decides
            // by what is missing.
            if (length < sectionRule && lines_[k].end == LineEnd::None) {
                doc_.shortClosingRule = text;
                return;
            }
            doc_.hasClosingRule = true;
            note(ClosingRule, k, text);
            return;
        }
        doc_.hasClosingRule = true;
        if (lines_[k].end != LineEnd::None || k + 1 < lines_.size()) {
            note(ClosingRule, k, "the file goes on after its closing rule, which ends it without a line end");
        }
        return;
    }
    finding(k, "unexpected line " + quoted(lines_[k].text));
}

void Parser::keySize(std::size_t k, std::string_view rest) {
    ++recognised_;
    if (pendingRule_) {
        expectBlanks(k, EmptyLinesAroundRule);
    } else {
        note(Spacing, k, "a section header without its rule of '='");
    }
    Section section;
    section.where = at(k);
    section.keyLen = parseCount(rest);
    section.keyLenText = std::string(rest);
    doc_.sections.push_back(std::move(section));
    section_ = &doc_.sections.back();
    record_ = nullptr;
}

void Parser::index(std::size_t k, std::string_view rest) {
    ++recognised_;
    if (section_ == nullptr) {
        finding(k, "a record before any KEYSIZE line");
        Section section;
        section.where = at(k);
        doc_.sections.push_back(std::move(section));
        section_ = &doc_.sections.back();
    }
    // The first record of a section without header lines follows the KEYSIZE
    // line (two empty lines in the tables report); every other one the line
    // before it, after the empty line that opens a record.
    const bool firstAfterKeySize = layout_.sectionLines.empty() && section_->records.empty();
    expectBlanks(k, firstAfterKeySize ? static_cast<std::size_t>(emptyLinesAfterKeySize(layout_))
                    : line_layout::Index.blankLineBefore ? 1
                                                         : 0);
    Record record;
    record.where = at(k);
    record.index = parseCount(rest);
    record.indexText = std::string(rest);
    section_->records.push_back(std::move(record));
    record_ = &section_->records.back();
}

void Parser::value(std::size_t k, std::string_view name, std::string_view rest) {
    ++recognised_;
    if (section_ == nullptr) {
        finding(k, "a value before any KEYSIZE line: " + quoted(lines_[k].text));
        return;
    }
    Value value;
    value.where = at(k);
    value.name = std::string(name);
    value.text = std::string(rest);
    value.ended = lines_[k].end != LineEnd::None;
    // KEY lines of the tables report repeat the table file's text as read.
    const bool asRead = doc_.file->kind == ReportKind::Tables && name == line_layout::Key.name;
    if (!asRead && isLowerCaseHex(rest)) {
        note(LowerCase, k, "lower-case hexadecimal digits, expected upper case");
    }
    if (record_ != nullptr) {
        expectBlanks(k, EmptyLinesInRecord);
        record_->values.push_back(std::move(value));
        return;
    }
    const bool firstOfHeader = section_->values.empty() && !layout_.sectionLines.empty();
    expectBlanks(k, afterHeading_   ? EmptyLinesAroundHeading
                    : firstOfHeader ? static_cast<std::size_t>(emptyLinesAfterKeySize(layout_))
                                    : EmptyLinesInRecord);
    section_->values.push_back(std::move(value));
}

void Parser::heading(std::size_t k) {
    const std::string_view text = lines_[k].text;
    // The halves of the layout, the encryption first.
    long* slot = nullptr;
    if (section_ != nullptr && record_ == nullptr && layout_.halves.size() == 2) {
        slot = text == layout_.halves[0].heading   ? &section_->encryptionHeadingAt
               : text == layout_.halves[1].heading ? &section_->decryptionHeadingAt
                                                   : nullptr;
    }
    if (slot == nullptr) {
        finding(k, "unexpected line " + quoted(text));
        return;
    }
    ++recognised_;
    expectBlanks(k, EmptyLinesAroundHeading);
    *slot = static_cast<long>(section_->values.size());
}

void Parser::lineEnds() {
    std::size_t lf = 0;
    std::size_t crlf = 0;
    std::size_t first = 0;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        if (lines_[k].end == LineEnd::Lf) {
            if (lf++ == 0) {
                first = k;
            }
        } else if (lines_[k].end == LineEnd::CrLf) {
            ++crlf;
        }
    }
    if (lf > 0) {
        note(LineEnds, first,
             crlf == 0 ? std::string("LF line ends, expected CR LF")
                       : "this line and " + std::to_string(lf - 1) +
                             " more end with LF alone, expected CR LF as the other " + std::to_string(crlf));
    }
}

}  // namespace

ReportDocument readTextReport(std::string_view bytes, std::string_view fileName) {
    ReportDocument doc;
    if (bytes.empty()) {
        doc.whyNotAReport = "an empty file, no report";
        return doc;
    }
    bool cut = false;
    const std::vector<TextLine> lines = splitLines(bytes, cut);
    doc.end = Location::atLine(lines.size());

    const std::string_view base = baseName(fileName);
    const ReportFile* byName = findReportFile(std::string(base).c_str());
    doc.file = kindFromFilenameLine(lines);
    if (doc.file == nullptr) {
        doc.file = byName;
    }
    if (doc.file == nullptr) {
        doc.whyNotAReport =
            "no report of this layout: no FILENAME line names one of the eight reports, "
            "and the file's name is none of them";
        doc.notAReportAt = Location::atLine(1);
        return doc;
    }
    if (base != doc.file->name) {
        doc.checkedAs = doc.file->name;
    }

    Parser parser(doc, lines);
    parser.run();
    // A file called like one report that holds another is the wrong file,
    // whatever its values: the report of its name is still missing.
    if (byName != nullptr && byName != doc.file) {
        doc.findings.insert(doc.findings.begin(), {Location{},
                                                   {},
                                                   {},
                                                   std::string("the FILENAME line names ") + doc.file->name +
                                                       ", not this file's name: checked as that report",
                                                   false});
    }
    if (cut) {
        doc.findings.push_back({doc.end,
                                {},
                                {},
                                "more than " + std::to_string(MaxReportLines) +
                                    " lines, far more than a report holds: the rest is not read",
                                false});
    }
    return doc;
}

}  // namespace rijndael
