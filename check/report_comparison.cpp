/*
 * Reduces two parsed reports to at most one finding. A pair that differs in report kind or block
 * length is answered at once; otherwise a Comparison walks the sections, comparing first a
 * section's own values and then those of the records matched by number. Mismatches all go through
 * difference, which counts them and keeps the first. The result is built from that count and that
 * finding, so it has to be asked for after the walk.
 */
#include "check/report_comparison.h"

#include <cstddef>
#include <map>

#include "check/file_check.h"
#include "check/report_checker.h"
#include "text/escape.h"

// The two files are walked side by side: sections by key length, records by
// their I number, values by name (the k-th value of a name against the k-th
// of the same name). Only the first difference is described: one stale file
// differs everywhere, and its other differences add nothing.

namespace rijndael::check {

namespace {

// The first section with this key length wins, so a repeated section takes no part in the
// comparison.
const Section* sectionOf(const ReportDocument& doc, long keyLen) {
    for (const Section& section : doc.sections) {
        if (section.keyLen == keyLen) {
            return &section;
        }
    }
    return nullptr;
}

// The k-th value called `name` in `values`, or null.
const Value* sameNamed(const std::vector<Value>& values, const std::string& name, std::size_t k) {
    for (const Value& value : values) {
        // The decrement runs only when the name matches, so k counts down past earlier namesakes:
        // for CT, PT, CT and k = 1 the third value is returned.
        if (value.name == name && k-- == 0) {
            return &value;
        }
    }
    return nullptr;
}

// Serves one pair of documents: count_ and first_ are not reset, so another pair needs a new
// object.
class Comparison {
public:
    explicit Comparison(const std::string& otherName) : otherName_(escapedText(otherName)) {}

    void sections(const ReportDocument& doc, const ReportDocument& other);
    std::vector<Finding> result() const;

private:
    void values(const std::vector<Value>& mine, const std::vector<Value>& theirs, const Location& owner,
                const std::string& context);
    void difference(const Location& where, const std::string& context, const std::string& subject,
                    const std::string& text) {
        // Later differences are only counted, so the order of the calls decides which one is
        // described.
        if (count_++ == 0) {
            first_ = {where, context, subject, text, false};
        }
    }
    std::string placeInOther(const Location& where) const {
        if (where.isPath()) {
            return otherName_ + " at " + where.path;
        }
        return where.line > 0 ? otherName_ + ":" + std::to_string(where.line) : otherName_;
    }

    const std::string otherName_;  // escaped, as it stands in messages
    std::size_t count_ = 0;
    Finding first_;
};

void Comparison::values(const std::vector<Value>& mine, const std::vector<Value>& theirs,
                        const Location& owner, const std::string& context) {
    // How often each name has come up so far; a new name starts at 0, so the second CT here is
    // held against the second CT there.
    std::map<std::string, std::size_t> seen;
    for (const Value& value : mine) {
        const Value* other = sameNamed(theirs, value.name, seen[value.name]++);
        if (other == nullptr) {
            difference(value.where, context, value.name, "is a line that " + otherName_ + " does not hold");
        } else if (upperCase(value.text) != upperCase(other->text)) {
            difference(value.where, context, value.name,
                       "is " + escapedValue(value.text) + ", " + placeInOther(other->where) + " has " +
                           escapedValue(other->text));
        }
    }
    // The second pass looks only for values absent here, as differing texts were counted above.
    // Without the reset, positions would go on from the first pass's counts and present values
    // would look absent.
    seen.clear();
    for (const Value& value : theirs) {
        if (sameNamed(mine, value.name, seen[value.name]++) == nullptr) {
            // An absent value has no place in this file, so the finding points to the section or
            // record that lacks it.
            difference(owner, context, {},
                       "no " + value.name + " line, which " + placeInOther(value.where) + " holds");
        }
    }
}

void Comparison::sections(const ReportDocument& doc, const ReportDocument& other) {
    for (const std::int32_t keyLen : KeyLengths) {
        const Section* mine = sectionOf(doc, keyLen);
        const Section* theirs = sectionOf(other, keyLen);
        const std::string context = recordContext(keyLen, -1);
        if (mine == nullptr || theirs == nullptr) {
            // A key length absent from both files is no difference between them.
            if (mine != nullptr || theirs != nullptr) {
                difference(mine != nullptr ? mine->where : doc.end, {}, {},
                           "section " + recordContext(keyLen, -1) + " is in only one of this file and " +
                               otherName_);
            }
            continue;
        }
        values(mine->values, theirs->values, mine->where, context);
        std::map<long, const Record*> theirRecords;
        for (const Record& record : theirs->records) {
            // emplace keeps the first record of a number, so a later duplicate in the other file
            // is not compared.
            theirRecords.emplace(record.index, &record);
        }
        for (const Record& record : mine->records) {
            const auto found = theirRecords.find(record.index);
            const std::string recordText = "record " + indexLine(escapedValue(record.indexText));
            if (found == theirRecords.end()) {
                difference(record.where, context, {}, recordText + " is not in " + otherName_);
                continue;
            }
            values(record.values, found->second->values, record.where, recordContext(keyLen, record.index));
            // Matched records leave the map, so what remains after the loop is what only the other
            // file holds.
            theirRecords.erase(found);
        }
        for (const auto& [index, record] : theirRecords) {
            // Placed at the last record of this section, or at the section itself when it has no
            // records.
            difference(mine->records.empty() ? mine->where : mine->records.back().where, context, {},
                       "no record " + indexLine(escapedValue(record->indexText)) + ", which " +
                           placeInOther(record->where) + " holds");
        }
    }
}

std::vector<Finding> Comparison::result() const {
    if (count_ == 0) {
        return {};
    }
    Finding finding = first_;
    finding.text += count_ == 1 ? std::string(": the two files disagree")
                                : "; the two files disagree in " + std::to_string(count_) + " places";
    return {finding};
}

}  // namespace

std::vector<Finding> compareWithOtherForm(const ReportDocument& doc, const ReportDocument& other,
                                          const std::string& otherName) {
    // Compares addresses, not contents: both documents must point to the same shared entry for the
    // same kind of report.
    if (doc.file != other.file) {
        return {{Location{},
                 {},
                 {},
                 std::string("holds ") + doc.file->name + ", " + otherName + " holds " + other.file->name +
                     ": the two files disagree",
                 false}};
    }
    const std::int32_t blockLen = blockLengthOf(doc);
    const std::int32_t otherBlockLen = blockLengthOf(other);
    // Settled before the walk: runs with 128-bit and 192-bit blocks would differ in value after
    // value, and this one message names the cause.
    if (blockLen != otherBlockLen) {
        return {{Location{},
                 {},
                 {},
                 "holds " + std::to_string(blockLen) + "-bit blocks, " + otherName + " " +
                     std::to_string(otherBlockLen) + "-bit blocks: the two files disagree",
                 false}};
    }
    Comparison comparison(otherName);
    comparison.sections(doc, other);
    return comparison.result();
}

}  // namespace rijndael::check
