/*
 * Compares the values and records read from a report with what its layout expects, and reports
 * each difference through a FileCheck as a finding or a note. placeRecords sorts a section's
 * records into slots by number, and takeValues pairs values with layout lines; both leave a null
 * pointer where something is absent. Their results point into the caller's records and values,
 * which must stay alive and unmoved. expectValue then compares a single value by its bytes and
 * words the finding when it differs.
 */
#include "check/file_check.h"

#include <algorithm>

#include "text/escape.h"
#include "text/hex.h"

namespace rijndael::check {

namespace {

// Both ends are included: 3 to 3 is one missing record, 3 to 5 are three.
std::string recordRange(long from, long to) {
    return from == to ? "record " + indexLine(std::to_string(from)) + " is missing"
                      : "records " + indexLine(std::to_string(from)) + " to " +
                            indexLine(std::to_string(to)) + " are missing";
}

}  // namespace

std::string keySizeLine(const std::string& keyLen) {
    return std::string(KeySizeName) + "=" + keyLen;
}

std::string indexLine(const std::string& index) {
    return std::string(line_layout::Index.name) + "=" + index;
}

std::string recordContext(long keyLen, long index) {
    std::string context = keySizeLine(std::to_string(keyLen));
    // A negative index stands for the section as a whole, as in placeRecords, and leaves only the
    // key size.
    if (index >= 0) {
        context += " " + indexLine(std::to_string(index));
    }
    return context;
}

bool readHex(const Value& value, int count, std::uint8_t* out) {
    // The length is tested before decoding, so `out` needs room for `count` bytes and no more: 16
    // bytes take exactly 32 digits.
    return count >= 0 && value.text.size() == 2 * static_cast<std::size_t>(count) &&
           decodeHex(value.text, out);
}

bool holds(const Value& value, const std::uint8_t* bytes, int count) {
    // Sized for the longer of a block and a key; a larger count gives false instead of overrunning
    // the buffer.
    std::uint8_t read[MaxBlockBytes > MaxKeyBytes ? MaxBlockBytes : MaxKeyBytes];
    if (count > static_cast<int>(sizeof read) || !readHex(value, count, read)) {
        return false;
    }
    for (int k = 0; k < count; ++k) {
        if (read[k] != bytes[k]) {
            return false;
        }
    }
    return true;
}

std::string upperCase(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        // Changes ASCII letters only, whatever the locale.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// `digits` counts hexadecimal digits, where the `count` of wrongValue counts bytes.
void FileCheck::unreadableValue(const Value& value, const std::string& context, int digits) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + std::string.
    std::string text = "is ";
    if (value.text.empty()) {
        text += "empty";
    } else {
        text += '\'';
        text += escapedValue(value.text);
        text += '\'';
    }
    text += ", not " + std::to_string(digits) + " hexadecimal digits";
    valueFinding(value, context, std::move(text));
}

void FileCheck::wrongValue(const Value& value, const std::string& context, const std::uint8_t* expected,
                           int count, const std::string& suffix) {
    // The cases below run from least to most readable, each relying on the ones before. A 30-digit
    // value for 16 bytes is reported with both lengths, 30 and 32; the last case is left with
    // hexadecimal text of the right length, which needs no escaping.
    const std::string want = hexString(expected, count);
    std::string text;
    if (value.text.empty()) {
        text = "is empty, expected " + want;
    } else if (!isHexText(value.text)) {
        text = "is '" + escapedValue(value.text) + "', not hexadecimal digits; expected " + want;
    } else if (value.text.size() != want.size()) {
        text = "is " + escapedValue(value.text) + " (" + std::to_string(value.text.size()) +
               " digits), expected " + want + " (" + std::to_string(want.size()) + ")";
    } else {
        text = "is " + value.text + ", expected " + want;
    }
    valueFinding(value, context, text + suffix);
}

bool FileCheck::expectValue(const Value& value, const std::string& context, const std::uint8_t* expected,
                            int count) {
    if (holds(value, expected, count)) {
        return true;
    }
    wrongValue(value, context, expected, count);
    return false;
}

std::vector<const LineLayout*> recordValueLines(const ReportLayout& layout) {
    std::vector<const LineLayout*> lines;
    for (const LineLayout* line : recordLines(layout)) {
        // The index line is left out because the record carries its number separately, and
        // placeRecords checks it.
        if (line->value != LineValue::Index) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<const LineLayout*> sectionValueLines(const ReportLayout& layout) {
    return {layout.sectionLines.begin(), layout.sectionLines.end()};
}

namespace {

// "KEY, PT, CT": the names of `count` things, in order.
template <class Name>
std::string nameList(std::size_t count, Name name) {
    std::string list;
    for (std::size_t k = 0; k < count; ++k) {
        list += (k == 0 ? "" : ", ") + std::string(name(k));
    }
    return list;
}

// The note on lines of a text record in another order than the layout's.
void noteLineOrder(FileCheck& check, const TakenValues& taken, const Location& owner,
                   const std::string& context) {
    std::vector<const Value*> inFile;
    for (const Value* value : taken.found) {
        if (value != nullptr) {
            inFile.push_back(value);
        }
    }
    const auto byLine = [](const Value* a, const Value* b) { return a->where.line < b->where.line; };
    if (std::is_sorted(inFile.begin(), inFile.end(), byLine)) {
        return;
    }
    std::sort(inFile.begin(), inFile.end(), byLine);
    const std::string written = nameList(inFile.size(), [&](std::size_t k) { return inFile[k]->name; });
    const std::string expected =
        nameList(taken.lines.size(), [&](std::size_t k) { return taken.lines[k]->name; });
    check.notedLineOrder = true;
    check.note(owner, context + ": lines in the order " + written + ", expected " + expected);
}

}  // namespace

TakenValues takeValues(FileCheck& check, const std::vector<Value>& values,
                       const std::vector<const LineLayout*>& lines, const Location& owner,
                       const std::string& context) {
    // `found` runs parallel to `lines`: entry j is the value for line j, or null.
    TakenValues taken{lines, std::vector<const Value*>(lines.size(), nullptr)};
    std::vector<bool> used(values.size(), false);
    for (std::size_t j = 0; j < lines.size(); ++j) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            // Each value serves one line at most. A name the layout has twice therefore needs two
            // values, and a surplus duplicate stays unused for the loop below to report.
            if (!used[k] && values[k].name == lines[j]->name) {
                used[k] = true;
                taken.found[j] = &values[k];
                break;
            }
        }
        if (taken.found[j] == nullptr) {
            check.finding(owner, context, std::string("no ") + lines[j]->name + " line");
        }
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (!used[k]) {
            check.valueFinding(values[k], context, "line is one too many here");
        }
    }
    // The flag limits the order note to one per FileCheck, so a file written in another order
    // throughout does not repeat it for each record.
    if (!check.notedLineOrder && !owner.isPath()) {
        noteLineOrder(check, taken, owner, context);
    }
    return taken;
}

bool isComplete(const Record& record, std::size_t valueCount) {
    // Having enough values does not suffice, as a cut can fall inside the last one. `valueCount`
    // must be at least 1, so that back() has an element.
    return record.values.size() >= valueCount && record.values.back().ended;
}

std::vector<const Record*> placeRecords(FileCheck& check, const Section& section, long first, long count,
                                        std::size_t valueCount, bool lastSection) {
    // Slot k belongs to record first + k. `next` is the lowest number still acceptable and only
    // rises, so no slot is filled twice.
    std::vector<const Record*> slots(static_cast<std::size_t>(count), nullptr);
    const long end = first + count;
    const std::string context = recordContext(section.keyLen, -1);
    long next = first;
    const Record* last = nullptr;
    for (std::size_t k = 0; k < section.records.size(); ++k) {
        const Record& record = section.records[k];
        const bool final = k + 1 == section.records.size();
        // An unfinished record at the very end of a cut file is put down to the cut: it gets no
        // slot and no finding of its own.
        if (check.cut && lastSection && final && !isComplete(record, valueCount)) {
            check.truncated = true;
            break;
        }
        long index = record.index;
        if (index < 0) {
            check.finding(record.where, context,
                          std::string(line_layout::Index.name) + " line '" + escapedValue(record.indexText) +
                              "' holds no record number, taken as " + indexLine(std::to_string(next)));
            // Taking the expected number keeps the following records in step, so one unreadable
            // index does not also cause a gap.
            index = next;
        }
        // A repeated number counts as out of order: after record 4 `next` is 5, and a second 4 is
        // reported and dropped without moving `next`. What passes lies within the slots.
        if (index >= end || index < next) {
            check.finding(record.where, context,
                          index >= end ? indexLine(std::to_string(index)) + " is beyond the last record, " +
                                             indexLine(std::to_string(end - 1))
                                       : indexLine(std::to_string(index)) + " is out of order, expected " +
                                             indexLine(std::to_string(next)));
            continue;
        }
        // With `next` at 2 and a record 5, records 2 to 4 are reported here, at the record after
        // the gap.
        if (index > next) {
            check.finding(record.where, context, recordRange(next, index - 1));
        }
        slots[static_cast<std::size_t>(index - first)] = &record;
        last = &record;
        next = index + 1;
    }
    if (last != nullptr) {
        // A record whose own number was unreadable is named by the one it was given, next - 1. If
        // no record was placed, the text from an earlier section stays.
        check.lastComplete = recordContext(section.keyLen, last->index < 0 ? next - 1 : last->index) +
                             ", its last complete record";
    }
    if (next < end) {
        // Records absent from the end of a cut file's last section only mark it truncated;
        // elsewhere they are a finding, placed at the section when it has no usable record.
        if (check.cut && lastSection) {
            check.truncated = true;
        } else {
            const Location& where = last != nullptr ? last->where : section.where;
            check.finding(where, context, recordRange(next, end - 1));
        }
    }
    return slots;
}

}  // namespace rijndael::check
