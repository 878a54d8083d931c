#include "check/json_document_reader.h"

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "records/report_set.h"

// The document is parsed whole (nlohmann/json parses and frees without
// recursion, so nesting depth is no danger) and then walked along the shape
// the writer gives it: members it does not know become values of their own
// name, which the checkers then report as one too many. Values that are not
// strings are described by their type, never dumped, since a dump of a deep
// array would recurse.

namespace rijndael {

namespace {

using Json = nlohmann::ordered_json;
using check::Finding;
using check::Location;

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

// Printable ASCII as it is, every other byte and the backslash as \xNN (the
// quote too in a path, where it closes the name), cut after `limit` bytes:
// texts of the document echoed in a message.
std::string escaped(const std::string& text, std::size_t limit = 64, bool inPath = false) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (k == limit) {
            shown += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[k]);
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\' && !(inPath && byte == '"')) {
            shown += text[k];
        } else {
            shown += "\\x";
            shown += Digits[byte >> 4];
            shown += Digits[byte & 0x0F];
        }
    }
    return shown;
}

// `parent.name`, or `parent["na\x01me"]` for a name that is no identifier.
std::string memberPath(const std::string& parent, const std::string& name) {
    if (isIdentifier(name) && name.size() <= 64) {
        return parent.empty() ? name : parent + "." + name;
    }
    return parent + "[\"" + escaped(name, 64, true) + "\"]";
}

std::string itemPath(const std::string& parent, std::size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

// What a value that should be a hexadecimal string is instead, as the text of
// its line: a number as written, any other value by its kind.
std::string valueText(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number() || value.is_boolean() || value.is_null()) {
        return value.dump();
    }
    return value.is_array() ? "[...]" : "{...}";
}

// A record number or key length: a non-negative JSON integer below 10^9, as a
// count of the text reports is at most nine digits; -1 for anything else.
long countOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        return n < 1000000000u ? static_cast<long>(n) : -1;
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        return n >= 0 && n < 1000000000 ? static_cast<long>(n) : -1;
    }
    return -1;
}

// The value names of the text: "ct" is the CT line. A name not in lower case
// stays as it is, and so matches no line the checkers expect.
std::string lineName(const std::string& member) {
    std::string name = member;
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            return member;
        }
    }
    return name;
}

bool isHexDigits(const std::string& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

bool hasLowerCaseDigit(const std::string& text) {
    return isHexDigits(text) && text.find_first_of("abcdef") != std::string::npos;
}

std::string quoted(const Json& value) {
    return value.is_string() ? "\"" + escaped(value.get<std::string>()) + "\"" : valueText(value);
}

class Reader {
public:
    explicit Reader(check::ReportDocument& doc) : doc_(doc) {}

    void head(const Json& root) {
        const ReportFile& file = *doc_.file;
        const bool monteCarlo =
            file.kind == ReportKind::EcbMonteCarlo || file.kind == ReportKind::CbcMonteCarlo;
        expectMember(root, "algorithm", "Rijndael");
        expectMember(root, "mode", file.kind == ReportKind::CbcMonteCarlo ? "CBC" : "ECB");
        expectMember(root, "test", file.testLine);
        if (monteCarlo) {
            expectMember(root, "direction", file.direction == 0 ? "encrypt" : "decrypt");
        } else if (root.contains("direction")) {
            headNote("direction is " + quoted(root["direction"]) + ", which only Monte Carlo documents have");
        }
        for (const auto& [name, value] : root.items()) {
            if (!isHeadMember(name)) {
                headNote(memberPath("", name) + " is no member of a report document");
            }
        }
    }

    void sections(const Json& root) {
        const auto found = root.find("sections");
        if (found == root.end() || !found->is_array()) {
            doc_.findings.push_back({Location::atPath("sections"), {}, {},
                                     found == root.end() ? "is missing" : "is not an array", false});
            return;
        }
        for (std::size_t k = 0; k < found->size(); ++k) {
            section((*found)[k], itemPath("sections", k));
        }
    }

    // Its findings go at `at` in the reading's findings: the member stands
    // before the sections, whose values it is compared with.
    void blockBits(const Json& root, std::size_t at) {
        const auto found = root.find("blockBits");
        const long bits = found == root.end() ? -1 : countOf(*found);
        const long shown = blockLengthShown();
        std::string text;
        if (found == root.end()) {
            text = "is missing";
        } else if (bits != 128 && bits != 192 && bits != 256) {
            text = "is " + quoted(*found) + ", no block length of a report (128, 192 or 256)";
        } else if (shown > 0 && bits != shown) {
            text = "is " + std::to_string(bits) + ", but the block values have " + std::to_string(shown) + " bits";
        } else {
            return;
        }
        const auto place = doc_.findings.begin() + static_cast<std::ptrdiff_t>(at);
        doc_.findings.insert(place, {Location::atPath("blockBits"), {}, {}, std::move(text), false});
    }

private:
    static bool isHeadMember(const std::string& name) {
        for (const char* known : {"algorithm", "generator", "file", "mode", "test", "direction",
                                  "blockBits", "sections"}) {
            if (name == known) {
                return true;
            }
        }
        return false;
    }

    // Notes stand for the whole file: a path location reads as a finding.
    void headNote(std::string text) {
        if (!notedHead_) {
            notedHead_ = true;
            doc_.notes.push_back({Location{}, {}, {}, std::move(text), true});
        }
    }

    void expectMember(const Json& root, const char* name, const char* expected) {
        const auto found = root.find(name);
        if (found == root.end()) {
            headNote(std::string(name) + " is missing, expected \"" + expected + "\"");
        } else if (!found->is_string() || found->get<std::string>() != expected) {
            headNote(std::string(name) + " is " + quoted(*found) + ", expected \"" + expected + "\"");
        }
    }

    check::Value value(const Json& json, const std::string& name, const std::string& path) {
        check::Value v;
        v.where = Location::atPath(path);
        v.name = lineName(name);
        v.text = valueText(json);
        if (!notedCase_ && json.is_string() && hasLowerCaseDigit(v.text)) {
            notedCase_ = true;
            doc_.notes.push_back({Location{}, {}, {},
                                  "lower-case hexadecimal digits at " + path + ", expected upper case", true});
        }
        return v;
    }

    // An ecb_iv half: its members in order, the rounds array as the numbered
    // lines (CT1 .. of the encryption, PT1 .. of the decryption).
    void half(check::Section& section, const Json& json, const std::string& path, const char* roundName) {
        if (!json.is_object()) {
            doc_.findings.push_back({Location::atPath(path), {}, {}, "is not an object: its values are not read", false});
            return;
        }
        for (const auto& [name, member] : json.items()) {
            const std::string at = memberPath(path, name);
            if (name == "rounds" && member.is_array()) {
                for (std::size_t r = 0; r < member.size(); ++r) {
                    section.values.push_back(
                        value(member[r], std::string(roundName) + std::to_string(r + 1), itemPath(at, r)));
                }
            } else {
                section.values.push_back(value(member, name, at));
            }
        }
    }

    void section(const Json& json, const std::string& path) {
        if (!json.is_object()) {
            doc_.findings.push_back({Location::atPath(path), {}, {}, "is not an object: no section is read", false});
            return;
        }
        const auto keyBits = json.find("keyBits");
        const long keyLen = keyBits == json.end() ? -1 : countOf(*keyBits);
        if (keyLen < 0) {
            doc_.findings.push_back({Location::atPath(path + ".keyBits"), {}, {},
                                     keyBits == json.end()
                                         ? "is missing: the section is not checked"
                                         : "is " + quoted(*keyBits) + ", no key length: the section is not checked",
                                     false});
            return;
        }
        check::Section section;
        section.where = Location::atPath(path);
        section.keyLen = keyLen;
        section.keyLenText = std::to_string(keyLen);
        for (const auto& [name, member] : json.items()) {
            const std::string at = memberPath(path, name);
            if (name == "keyBits") {
                continue;
            }
            if (name == "records") {
                records(section, member, at);
            } else if (name == "encryption") {
                section.encryptionHeadingAt = static_cast<long>(section.values.size());
                half(section, member, at, "CT");
            } else if (name == "decryption") {
                section.decryptionHeadingAt = static_cast<long>(section.values.size());
                half(section, member, at, "PT");
            } else {
                section.values.push_back(value(member, name, at));
            }
        }
        doc_.sections.push_back(std::move(section));
    }

    void records(check::Section& section, const Json& json, const std::string& path) {
        if (!json.is_array()) {
            doc_.findings.push_back({Location::atPath(path), {}, {}, "is not an array: no record is read", false});
            return;
        }
        for (std::size_t j = 0; j < json.size(); ++j) {
            const Json& item = json[j];
            const std::string at = itemPath(path, j);
            if (!item.is_object()) {
                doc_.findings.push_back({Location::atPath(at), {}, {}, "is not an object: the record is not read", false});
                continue;
            }
            check::Record record;
            record.where = Location::atPath(at);
            for (const auto& [name, member] : item.items()) {
                if (name == "i") {
                    record.index = countOf(member);
                    record.indexText = valueText(member);
                } else {
                    record.values.push_back(value(member, name, memberPath(at, name)));
                }
            }
            section.records.push_back(std::move(record));
        }
    }

    // The block length most block values show, 0 when none shows one.
    long blockLengthShown() const {
        std::size_t counts[3] = {};
        const auto count = [&counts](const check::Value& v) {
            if (v.name == "KEY" || !isHexDigits(v.text)) {
                return;
            }
            for (int k = 0; k < 3; ++k) {
                if (v.text.size() == static_cast<std::size_t>(KeyLengths[k] / 4)) {
                    ++counts[k];
                }
            }
        };
        for (const check::Section& section : doc_.sections) {
            for (const check::Value& v : section.values) {
                count(v);
            }
            for (const check::Record& record : section.records) {
                for (const check::Value& v : record.values) {
                    count(v);
                }
            }
        }
        int best = 0;
        for (int k = 1; k < 3; ++k) {
            if (counts[k] > counts[best]) {
                best = k;
            }
        }
        return counts[best] > 0 ? KeyLengths[best] : 0;
    }

    check::ReportDocument& doc_;
    bool notedHead_ = false;
    bool notedCase_ = false;
};

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// ecb_vk.json stands for ecb_vk.txt.
const ReportFile* reportOfName(std::string_view base) {
    constexpr std::string_view Suffix = ".json";
    if (base.size() <= Suffix.size() || base.substr(base.size() - Suffix.size()) != Suffix) {
        return nullptr;
    }
    const std::string name = std::string(base.substr(0, base.size() - Suffix.size())) + ".txt";
    return findReportFile(name.c_str());
}

}  // namespace

check::ReportDocument readJsonReport(std::string_view bytes, std::string_view fileName) {
    check::ReportDocument doc;
    doc.hasClosingRule = true;  // a document is whole or is no JSON
    if (bytes.empty()) {
        doc.whyNotAReport = "an empty file, no report";
        return doc;
    }
    Json root;
    try {
        root = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& error) {
        // A syntax error, or a number beyond a double: "[json.exception.
        // parse_error.101] parse error at line 3, column 5: ... last read: '<bytes>'".
        const std::string what = error.what();
        const std::size_t bracket = what.find("] ");
        doc.whyNotAReport =
            "no JSON document: " + escaped(bracket == std::string::npos ? what : what.substr(bracket + 2), 200);
        return doc;
    }
    if (!root.is_object()) {
        doc.whyNotAReport = "no report document: the JSON value is not an object";
        return doc;
    }

    const std::string_view base = baseName(fileName);
    const ReportFile* byName = reportOfName(base);
    const auto file = root.find("file");
    const ReportFile* named =
        file != root.end() && file->is_string() ? findReportFile(file->get<std::string>().c_str()) : nullptr;
    doc.file = named != nullptr ? named : byName;
    if (doc.file == nullptr) {
        doc.whyNotAReport = "no report document: no \"file\" member names one of the eight reports, "
                            "and the file's name is none of them";
        return doc;
    }
    if (byName != doc.file) {
        doc.checkedAs = doc.file->name;
    }
    if (named == nullptr) {
        doc.findings.push_back({Location::atPath("file"), {}, {},
                                (file == root.end() ? std::string("is missing") : "is " + quoted(*file)) +
                                    ", expected \"" + doc.file->name + "\"",
                                false});
    } else if (byName != nullptr && byName != named) {
        // A file called like one report that holds another is the wrong file,
        // whatever its values: the report of its name is still missing.
        doc.findings.push_back({Location::atPath("file"), {}, {},
                                std::string("names ") + named->name +
                                    ", not the report of this file's name: checked as that report",
                                false});
    }

    Reader reader(doc);
    reader.head(root);
    const std::size_t beforeSections = doc.findings.size();
    reader.sections(root);
    reader.blockBits(root, beforeSections);
    return doc;
}

}  // namespace rijndael
