#include "formats/json/json_reader.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "formats/registry.h"
#include "records/report_layout.h"
#include "records/report_set.h"
#include "text/escape.h"
#include "text/hex.h"

// The document is read in one pass over the parser's events (nlohmann/json's
// SAX interface, which keeps one bit per open bracket and no tree): the
// reader follows the shape the writer gives a document, root, sections,
// section, records, record or half, rounds, and files each value where that
// shape puts it as it comes. Nothing of the document is kept but the values
// read, and those are at most a few times a report's, so neither a wide
// document nor a deep one costs more than a report does.
//
// Where the shape has no array or object, one is still read, as a value of
// its kind ("[...]") that the checkers report as wrong; its content is
// skipped, and nesting within it beyond what a report document has at that
// place ends the reading: such bytes are no report document, and reading on
// would only let an attacker choose the depth.
//
// A member whose name the object has had already is a finding and is
// skipped: a reader keeping the first and one keeping the last of two values
// must not read different reports. Names of the shape are tracked for this
// in a bit set per open object; a name outside the shape is no value of the
// document and is reported as such wherever it stands, its repeats too.

namespace rijndael {

namespace {

using Json = nlohmann::json;
using read::Finding;
using read::Location;
using read::Record;
using read::ReportDocument;
using read::Section;
using read::Value;

bool isIdentifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        return false;
    }
    for (char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_') {
            return false;
        }
    }
    return true;
}

// `parent.name`, or `parent["na\x01me"]` for a name that is no identifier or
// longer than a value echoed in a message is: the name escaped as every
// echoed value is, and its quotes as \x22 too, since one closes the name.
std::string memberPath(const std::string& parent, const std::string& name) {
    if (isIdentifier(name) && name.size() <= EscapedValueLength) {
        return parent.empty() ? name : parent + "." + name;
    }
    std::string path = parent + "[\"";
    for (const char c : escapedValue(name)) {
        path += c == '"' ? std::string("\\x22") : std::string(1, c);
    }
    return path + "\"]";
}

std::string itemPath(const std::string& parent, std::size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

bool hasLowerCaseDigit(const std::string& text) {
    return isHexText(text) && !isUpperHexText(text);
}

// A value as the parser hands it over, before it is filed.
struct Plain {
    // A string's content; a number, true, false or null as a DOM would write
    // it back ("12.5", "1e+20"); an array or object by its kind, never dumped.
    std::string text;
    bool isString = false;
    bool present = false;  // for members looked for: the member is there
    // A record number or key length: a non-negative JSON integer below 10^9,
    // as a count of the text reports is at most nine digits; -1 otherwise.
    long count = -1;
};

Plain plainOf(std::string text, bool isString = false, long count = -1) {
    return {std::move(text), isString, true, count};
}

std::string quoted(const Plain& value) {
    return value.isString ? "\"" + escapedValue(value.text) + "\"" : value.text;
}

// Every member name of the shape, by number: a bit of an open object's set of
// names seen.
enum NameId : int {
    NameAlgorithm,
    NameGenerator,
    NameFile,
    NameMode,
    NameTest,
    NameDirection,
    NameBlockBits,
    NameSections,
    NameKeyBits,
    NameRecords,
    NameEncryption,
    NameDecryption,
    NameRounds,
    NameIndex,
    NameKey,
    NameIv,
    NamePt,
    NameCt,
    NameCount,
    NameOther = -1
};

static_assert(NameCount <= 32, "the names seen in an object are one 32-bit set");

// The halves of an ecb_iv section, the encryption first.
const IntermediateHalf& half(NameId id) {
    return layoutOfKind(ReportKind::IntermediateValue).halves[id == NameEncryption ? 0 : 1];
}

// The members as the layout names them, by NameId.
const std::array<const char*, NameCount>& memberNames() {
    static const std::array<const char*, NameCount> names = {
        json_member::Algorithm, json_member::Generator,      json_member::File,
        json_member::Mode,      json_member::Test,           json_member::Direction,
        json_member::BlockBits, json_member::Sections,       json_member::KeyBits,
        json_member::Records,   half(NameEncryption).member, half(NameDecryption).member,
        json_member::Rounds,    line_layout::Index.member,   line_layout::Key.member,
        line_layout::Iv.member, line_layout::Pt.member,      line_layout::Ct.member};
    return names;
}

const char* memberName(NameId id) {
    return memberNames()[static_cast<std::size_t>(id)];
}

NameId nameId(const std::string& name) {
    for (int k = 0; k < NameCount; ++k) {
        if (name == memberNames()[static_cast<std::size_t>(k)]) {
            return static_cast<NameId>(k);
        }
    }
    return NameOther;
}

// The value names of the text: "ct" is the CT line. Only the schema's own
// spellings are a line's name; any other member ("CT", "Ct", "ct1") gets its
// name in quotes, which no line has, so the checkers find the line missing and
// the member one too many instead of taking "CT" for "ct".
std::string lineName(NameId id, const std::string& member) {
    for (const LineLayout* line : line_layout::ValueLines) {
        if (id != NameOther && std::string_view(memberName(id)) == line->member) {
            return line->name;
        }
    }
    return "\"" + escapedValue(member) + "\"";
}

// Where a value stands in the shape. An array or object of another kind than
// the shape's, or in place of a plain value, may nest as deep as the shape
// does from there, counting itself: a value one level (an array of plain
// values), a record two (a record that is an array of arrays of them).
enum class Place { Root, Sections, Section, Records, Record, Half, Rounds, Value };

int nestingAllowed(Place place) {
    switch (place) {
        case Place::Root: return 6;
        case Place::Sections: return 5;
        case Place::Section: return 4;
        case Place::Records:
        case Place::Half: return 3;
        case Place::Record:
        case Place::Rounds: return 2;
        case Place::Value: return 1;
    }
    return 1;
}

// The most values (members and items of any kind) a document may hold. The
// largest report document, cbc_e_m.json, holds 7,218; a document of 16 MiB
// could hold millions, each a value or a finding to keep, several hundred
// bytes apiece by the time the checkers are through: gigabytes.
constexpr std::size_t MaxValues = 50000;

// What the next value of an open array or object is for.
enum class Target {
    Duplicate,  // a name the object has had: reported, not read
    Head,       // a head member other than "sections"
    HeadSections,
    HeadOther,  // a head member of no report document
    Section,    // an item of "sections"
    KeyBits,
    Records,
    Half,  // "encryption" or "decryption" of an ecb_iv section
    Rounds,
    SectionValue,  // a value of a section or of one of its halves
    Record,        // an item of "records"
    RecordIndex,   // "i"
    RecordValue
};

struct Slot {
    Target target = Target::SectionValue;
    Place place = Place::Value;
    NameId id = NameOther;
    std::string name;  // the value's line name
    std::string path;
    const char* roundName = nullptr;  // Half: the name of its numbered lines
};

struct Frame {
    explicit Frame(Place at) : place(at) {}

    Place place;
    std::string path;
    std::string key;                  // objects: the name of the member whose value comes next
    std::uint32_t seen = 0;           // objects: the names of the shape met so far
    std::size_t items = 0;            // arrays: the items met so far
    const char* roundName = nullptr;  // a half and its rounds: "CT" or "PT"
};

// The parser's message, escaped: "parse error at line 3, column 5: ...;
// last read: '<bytes>'", the bytes cut as any value echoed is.
std::string parserMessage(const std::string& what) {
    static constexpr std::string_view LastRead = "; last read: '";
    const std::size_t at = what.find(LastRead);
    if (at == std::string::npos || what.back() != '\'') {
        return escapedText(what);
    }
    const std::size_t from = at + LastRead.size();
    return escapedText(what.substr(0, from)) + escapedValue(what.substr(from, what.size() - 1 - from)) + "'";
}

// The handler of the parser's events. Each returns false to end the parse:
// then `whyNot` says why.
class Reader {
public:
    std::string whyNot;

    // What is read, for the reading to assemble once the parse is through.
    std::vector<Section> sections;
    std::vector<Finding> findings;  // in document order
    Plain head[NameSections];       // algorithm .. blockBits, the first of each
    bool sectionsSeen = false;
    std::string firstOtherHeadPath;  // the first head member of no report document
    std::string lowerCasePath;       // the first value with lower-case digits

    bool null() { return plain(plainOf("null")); }
    bool boolean(bool value) { return plain(plainOf(value ? "true" : "false")); }
    bool number_integer(Json::number_integer_t value) {
        return plain(plainOf(Json(value).dump(), false,
                             value >= 0 && value < 1000000000 ? static_cast<long>(value) : -1));
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return plain(plainOf(Json(value).dump(), false, value < 1000000000u ? static_cast<long>(value) : -1));
    }
    bool number_float(Json::number_float_t value, const std::string& /*asWritten*/) {
        return plain(plainOf(Json(value).dump()));
    }
    bool string(std::string& value) { return plain(plainOf(std::move(value), true)); }
    bool binary(Json::binary_t& /*value*/) { return true; }  // only binary formats have these
    bool key(std::string& name) {
        if (skipDepth_ == 0) {
            frames_.back().key = std::move(name);
        }
        return true;
    }
    bool start_object(std::size_t /*elements*/) { return open(false); }
    bool start_array(std::size_t /*elements*/) { return open(true); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& error) {
        // A syntax error, or a number beyond a double: "[json.exception.
        // parse_error.101] parse error at line 3, column 5: ... last read: '<bytes>'".
        const std::string what = error.what();
        const std::size_t bracket = what.find("] ");
        whyNot = "no JSON document: " +
                 parserMessage(bracket == std::string::npos ? what : what.substr(bracket + 2));
        return false;
    }

private:
    bool notAnObject() {
        whyNot = "no report document: the JSON value is not an object";
        return false;
    }

    // Counts one more value, and ends the reading past the most a report
    // could hold.
    bool counted() {
        if (++values_ <= MaxValues) {
            return true;
        }
        whyNot = "no report document: more than " + std::to_string(MaxValues) +
                 " values (members and items), far more than any report document holds";
        return false;
    }

    bool plain(Plain value) {
        if (!counted()) {
            return false;
        }
        if (skipDepth_ > 0) {
            return true;
        }
        if (frames_.empty()) {
            return notAnObject();
        }
        Slot slot = slotHere();
        file(slot, std::move(value));
        return true;
    }

    bool open(bool array) {
        if (!counted()) {
            return false;
        }
        if (skipDepth_ > 0) {
            if (++skipDepth_ > skipLimit_) {
                whyNot = "no report document: " + skipped_.path +
                         " holds arrays or objects nested deeper than a report document has them";
                return false;
            }
            return true;
        }
        if (frames_.empty()) {
            if (array) {
                return notAnObject();
            }
            frames_.push_back(Frame{Place::Root});
            return true;
        }
        Slot slot = slotHere();
        const Place shaped = array ? openedArray(slot) : openedObject(slot);
        if (shaped != Place::Value) {
            Frame frame{shaped};
            frame.path = std::move(slot.path);
            frame.roundName = slot.roundName;
            frames_.push_back(std::move(frame));
            return true;
        }
        skipDepth_ = 1;
        skipLimit_ = nestingAllowed(slot.place);
        skipped_ = std::move(slot);
        skippedText_ = array ? "[...]" : "{...}";
        return true;
    }

    // The frame an array opens at `slot`: Place::Value when the shape has
    // none there, and the array is skipped.
    Place openedArray(const Slot& slot) {
        switch (slot.target) {
            case Target::HeadSections: sectionsSeen = true; return Place::Sections;
            case Target::Records: return Place::Records;
            case Target::Rounds: return Place::Rounds;
            default: return Place::Value;
        }
    }

    Place openedObject(const Slot& slot) {
        switch (slot.target) {
            case Target::Section:
                section_ = Section{};
                section_.where = Location::atPath(slot.path);
                inSection_ = true;
                return Place::Section;
            case Target::Record:
                record_ = Record{};
                record_.where = Location::atPath(slot.path);
                return Place::Record;
            case Target::Half: return Place::Half;
            default: return Place::Value;
        }
    }

    bool close() {
        if (skipDepth_ > 0) {
            if (--skipDepth_ == 0) {
                file(skipped_, plainOf(skippedText_));
            }
            return true;
        }
        const Place place = frames_.back().place;
        frames_.pop_back();
        if (place == Place::Record) {
            section_.records.push_back(std::move(record_));
        } else if (place == Place::Section) {
            endSection();
        }
        return true;
    }

    // Takes the next item index or the member name of the open array or
    // object, and says what its value is for.
    Slot slotHere() {
        Frame& frame = frames_.back();
        Slot slot;
        switch (frame.place) {
            case Place::Sections:
                slot.path = itemPath(frame.path, frame.items++);
                slot.target = Target::Section;
                slot.place = Place::Section;
                return slot;
            case Place::Records:
                slot.path = itemPath(frame.path, frame.items++);
                slot.target = Target::Record;
                slot.place = Place::Record;
                return slot;
            case Place::Rounds:
                slot.path = itemPath(frame.path, frame.items);
                slot.name = frame.roundName + std::to_string(++frame.items);
                return slot;
            default: break;
        }
        const std::string name = std::move(frame.key);
        slot.id = nameId(name);
        slot.path = memberPath(frame.path, name);
        switch (frame.place) {
            case Place::Root:
                slot.target = slot.id == NameSections                  ? Target::HeadSections
                              : slot.id >= 0 && slot.id < NameSections ? Target::Head
                                                                       : Target::HeadOther;
                slot.place = slot.id == NameSections ? Place::Sections : Place::Value;
                break;
            case Place::Section:
                if (slot.id == NameKeyBits) {
                    slot.target = Target::KeyBits;
                } else if (slot.id == NameRecords) {
                    slot.target = Target::Records;
                    slot.place = Place::Records;
                } else if (slot.id == NameEncryption || slot.id == NameDecryption) {
                    slot.target = Target::Half;
                    slot.place = Place::Half;
                    slot.roundName = half(slot.id).roundName;
                }
                break;
            case Place::Half:
                if (slot.id == NameRounds) {
                    slot.target = Target::Rounds;
                    slot.place = Place::Rounds;
                    slot.roundName = frame.roundName;
                }
                break;
            case Place::Record:
                slot.target = slot.id == NameIndex ? Target::RecordIndex : Target::RecordValue;
                break;
            default: break;
        }
        if (slot.target == Target::SectionValue || slot.target == Target::RecordValue) {
            slot.name = lineName(slot.id, name);
        }
        if (slot.id != NameOther) {
            const std::uint32_t bit = std::uint32_t{1} << slot.id;
            if ((frame.seen & bit) != 0) {
                slot.target = Target::Duplicate;
            }
            frame.seen |= bit;
        }
        if (slot.target == Target::Half) {
            // The heading's place among the values, whatever the half holds.
            (slot.id == NameEncryption ? section_.encryptionHeadingAt : section_.decryptionHeadingAt) =
                static_cast<long>(section_.values.size());
        }
        return slot;
    }

    // Files a plain value, or an array or object skipped at `slot`.
    void file(const Slot& slot, Plain value) {
        switch (slot.target) {
            case Target::Duplicate:
                finding(slot.path, "is a duplicate member: only the first of its name is read", true);
                break;
            case Target::Head: head[slot.id] = std::move(value); break;
            case Target::HeadSections:
                sectionsSeen = true;
                finding(slot.path, "is not an array");
                break;
            case Target::HeadOther:
                if (firstOtherHeadPath.empty()) {
                    firstOtherHeadPath = slot.path;
                }
                break;
            case Target::Section: finding(slot.path, "is not an object: no section is read"); break;
            case Target::KeyBits: keyBits_ = std::move(value); break;
            case Target::Records: finding(slot.path, "is not an array: no record is read"); break;
            case Target::Half: finding(slot.path, "is not an object: its values are not read"); break;
            case Target::Rounds:
            case Target::SectionValue: section_.values.push_back(valueOf(std::move(value), slot)); break;
            case Target::Record: finding(slot.path, "is not an object: the record is not read"); break;
            case Target::RecordIndex:
                record_.index = value.count;
                record_.indexText = std::move(value.text);
                break;
            case Target::RecordValue: record_.values.push_back(valueOf(std::move(value), slot)); break;
        }
    }

    Value valueOf(Plain plain, const Slot& slot) {
        if (sectionLowerCasePath_.empty() && plain.isString && hasLowerCaseDigit(plain.text)) {
            sectionLowerCasePath_ = slot.path;
        }
        Value value;
        value.where = Location::atPath(slot.path);
        value.name = slot.id == NameRounds ? lineName(NameRounds, json_member::Rounds) : slot.name;
        value.text = std::move(plain.text);
        return value;
    }

    // A finding in a section waits for the section's end: a section without a
    // key length is not checked, and of its findings only the repeated names
    // are kept.
    void finding(const std::string& path, std::string text, bool duplicate = false) {
        Finding found{Location::atPath(path), {}, {}, std::move(text), false};
        if (inSection_) {
            sectionFindings_.push_back({std::move(found), duplicate});
        } else {
            findings.push_back(std::move(found));
        }
    }

    void endSection() {
        inSection_ = false;
        const long keyLen = keyBits_.present ? keyBits_.count : -1;
        if (keyLen < 0) {
            findings.push_back({Location::atPath(memberPath(section_.where.path, json_member::KeyBits)),
                                {},
                                {},
                                keyBits_.present
                                    ? "is " + quoted(keyBits_) + ", no key length: the section is not checked"
                                    : "is missing: the section is not checked",
                                false});
        }
        for (SectionFinding& found : sectionFindings_) {
            if (keyLen >= 0 || found.duplicate) {
                findings.push_back(std::move(found.finding));
            }
        }
        if (keyLen >= 0) {
            section_.keyLen = keyLen;
            section_.keyLenText = std::to_string(keyLen);
            if (lowerCasePath.empty()) {
                lowerCasePath = std::move(sectionLowerCasePath_);
            }
            sections.push_back(std::move(section_));
        }
        sectionFindings_.clear();
        sectionLowerCasePath_.clear();
        keyBits_ = Plain{};
    }

    struct SectionFinding {
        Finding finding;
        bool duplicate;
    };

    std::size_t values_ = 0;
    std::vector<Frame> frames_;  // the open arrays and objects of the shape, at most six
    int skipDepth_ = 0;          // the open arrays and objects of a value being skipped
    int skipLimit_ = 0;
    Slot skipped_;
    const char* skippedText_ = "";

    bool inSection_ = false;
    Section section_;
    Record record_;
    Plain keyBits_;
    std::vector<SectionFinding> sectionFindings_;
    std::string sectionLowerCasePath_;
};

// The first difference in the members that frame the values, if any: notes
// stand for the whole file, so one is enough.
std::string headNote(const Reader& reader, const ReportFile& file) {
    const auto expect = [&reader](NameId id, const char* expected) -> std::string {
        const Plain& found = reader.head[id];
        if (!found.present) {
            return std::string(memberName(id)) + " is missing, expected \"" + expected + "\"";
        }
        if (!found.isString || found.text != expected) {
            return std::string(memberName(id)) + " is " + quoted(found) + ", expected \"" + expected + "\"";
        }
        return {};
    };
    const ReportLayout& layout = layoutOf(file);
    for (std::string note : {expect(NameAlgorithm, JsonAlgorithm), expect(NameMode, layout.jsonMode),
                             expect(NameTest, file.testLine)}) {
        if (!note.empty()) {
            return note;
        }
    }
    if (layout.jsonDirection != nullptr) {
        std::string note = expect(NameDirection, layout.jsonDirection);
        if (!note.empty()) {
            return note;
        }
    } else if (reader.head[NameDirection].present) {
        return "direction is " + quoted(reader.head[NameDirection]) +
               ", which only Monte Carlo documents have";
    }
    if (!reader.firstOtherHeadPath.empty()) {
        return reader.firstOtherHeadPath + " is no member of a report document";
    }
    return {};
}

// Its finding goes before those of the sections, whose values it is compared with.
std::string blockBitsFinding(const Plain& found, long shown) {
    const long bits = found.present ? found.count : -1;
    if (!found.present) {
        return "is missing";
    }
    if (bits != 128 && bits != 192 && bits != 256) {
        return "is " + quoted(found) + ", no block length of a report (128, 192 or 256)";
    }
    if (shown > 0 && bits != shown) {
        return "is " + std::to_string(bits) + ", but the block values have " + std::to_string(shown) +
               " bits";
    }
    return {};
}

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// ecb_vk.json stands for ecb_vk.txt.
const ReportFile* reportOfName(std::string_view base) {
    const ReportFile* file = nullptr;
    FileFormat format = FileFormat::Text;
    return reportOfFileName(base, file, format) && format == FileFormat::Json ? file : nullptr;
}

// The report the document holds: the one its "file" member names, or else
// the one of its name, with a finding when the member does not say so. False
// when it is neither.
bool takeReportKind(ReportDocument& doc, const Reader& reader, std::string_view fileName) {
    const ReportFile* byName = reportOfName(baseName(fileName));
    const Plain& file = reader.head[NameFile];
    const ReportFile* named = file.isString ? findReportFile(file.text.c_str()) : nullptr;
    doc.file = named != nullptr ? named : byName;
    if (doc.file == nullptr) {
        doc.whyNotAReport =
            "no report document: no \"file\" member names one of the eight reports, "
            "and the file's name is none of them";
        return false;
    }
    if (byName != doc.file) {
        doc.checkedAs = doc.file->name;
    }
    if (named == nullptr) {
        doc.findings.push_back({Location::atPath(json_member::File),
                                {},
                                {},
                                (file.present ? "is " + quoted(file) : std::string("is missing")) +
                                    ", expected \"" + doc.file->name + "\"",
                                false});
    } else if (byName != nullptr && byName != named) {
        // A file called like one report that holds another is the wrong file,
        // whatever its values: the report of its name is still missing.
        doc.findings.push_back({Location::atPath(json_member::File),
                                {},
                                {},
                                std::string("names ") + named->name +
                                    ", not the report of this file's name: checked as that report",
                                false});
    }
    return true;
}

// The notes on the members that frame the values and on lower-case digits.
void takeNotes(ReportDocument& doc, const Reader& reader) {
    std::string note = headNote(reader, *doc.file);
    if (!note.empty()) {
        doc.notes.push_back({Location{}, {}, {}, std::move(note), true});
    }
    if (!reader.lowerCasePath.empty()) {
        doc.notes.push_back(
            {Location{},
             {},
             {},
             "lower-case hexadecimal digits at " + reader.lowerCasePath + ", expected upper case",
             true});
    }
}

}  // namespace

read::ReportDocument readJsonReport(std::string_view bytes, std::string_view fileName) {
    ReportDocument doc;
    doc.hasClosingRule = true;  // a document is whole or is no JSON
    if (bytes.empty()) {
        doc.whyNotAReport = "an empty file, no report";
        return doc;
    }
    Reader reader;
    if (!Json::sax_parse(bytes.begin(), bytes.end(), &reader)) {
        doc.whyNotAReport = reader.whyNot;
        return doc;
    }
    if (!takeReportKind(doc, reader, fileName)) {
        return doc;
    }
    std::string blockBits =
        blockBitsFinding(reader.head[NameBlockBits], read::blockLengthShown(reader.sections));
    if (!blockBits.empty()) {
        doc.findings.push_back(
            {Location::atPath(json_member::BlockBits), {}, {}, std::move(blockBits), false});
    }
    doc.findings.insert(doc.findings.end(), std::make_move_iterator(reader.findings.begin()),
                        std::make_move_iterator(reader.findings.end()));
    if (!reader.sectionsSeen) {
        doc.findings.push_back({Location::atPath(json_member::Sections), {}, {}, "is missing", false});
    }
    takeNotes(doc, reader);
    doc.sections = std::move(reader.sections);
    return doc;
}

}  // namespace rijndael
