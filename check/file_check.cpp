#include "check/file_check.h"

#include <algorithm>

#include "check/printable_text.h"
#include "cipher_api/hex_digits.h"

namespace rijndael::check {

namespace {

// The product's one digit table; -1 for a character that is no digit.
int hexDigit(char c) {
    const std::uint8_t value = rijndael::detail::HexDigitValue[static_cast<unsigned char>(c)];
    return value == rijndael::detail::NotAHexDigit ? -1 : value;
}

bool isHex(std::string_view text) {
    for (char c : text) {
        if (hexDigit(c) < 0) {
            return false;
        }
    }
    return true;
}

std::string recordRange(long from, long to) {
    return from == to ? "record I=" + std::to_string(from) + " is missing"
                      : "records I=" + std::to_string(from) + " to I=" + std::to_string(to) + " are missing";
}

}  // namespace

std::string recordContext(long keyLen, long index) {
    std::string context = "KEYSIZE=" + std::to_string(keyLen);
    if (index >= 0) {
        context += " I=" + std::to_string(index);
    }
    return context;
}

std::string hexText(const std::uint8_t* bytes, int count) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        text += Digits[bytes[k] >> 4];
        text += Digits[bytes[k] & 0x0F];
    }
    return text;
}

bool readHex(const Value& value, int count, std::uint8_t* out) {
    if (count < 0 || value.text.size() != 2 * static_cast<std::size_t>(count)) {
        return false;
    }
    for (int k = 0; k < count; ++k) {
        const int high = hexDigit(value.text[2 * k]);
        const int low = hexDigit(value.text[2 * k + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[k] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

bool holds(const Value& value, const std::uint8_t* bytes, int count) {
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

void bytesOfHex(const char* text, int count, std::uint8_t* out) {
    for (int k = 0; k < count; ++k) {
        out[k] = static_cast<std::uint8_t>(hexDigit(text[2 * k]) << 4 | hexDigit(text[2 * k + 1]));
    }
}

std::string upperCase(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

void FileCheck::unreadableValue(const Value& value, const std::string& context, int digits) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + std::string.
    std::string text = "is ";
    if (value.text.empty()) {
        text += "empty";
    } else {
        text += '\'';
        text += printableText(value.text);
        text += '\'';
    }
    text += ", not " + std::to_string(digits) + " hexadecimal digits";
    valueFinding(value, context, std::move(text));
}

void FileCheck::wrongValue(const Value& value, const std::string& context, const std::uint8_t* expected,
                           int count, const std::string& suffix) {
    const std::string want = hexText(expected, count);
    std::string text;
    if (value.text.empty()) {
        text = "is empty, expected " + want;
    } else if (!isHex(value.text)) {
        text = "is '" + printableText(value.text) + "', not hexadecimal digits; expected " + want;
    } else if (value.text.size() != want.size()) {
        text = "is " + printableText(value.text) + " (" + std::to_string(value.text.size()) +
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

std::vector<const Value*> takeValues(FileCheck& check, const std::vector<Value>& values,
                                     const std::vector<std::string>& names, const Location& owner,
                                     const std::string& context) {
    std::vector<const Value*> found(names.size(), nullptr);
    std::vector<bool> used(values.size(), false);
    for (std::size_t j = 0; j < names.size(); ++j) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (!used[k] && values[k].name == names[j]) {
                used[k] = true;
                found[j] = &values[k];
                break;
            }
        }
        if (found[j] == nullptr) {
            check.finding(owner, context, "no " + names[j] + " line");
        }
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (!used[k]) {
            check.valueFinding(values[k], context, "line is one too many here");
        }
    }
    if (!check.notedLineOrder && !owner.isPath()) {
        std::vector<const Value*> inFile;
        for (const Value* value : found) {
            if (value != nullptr) {
                inFile.push_back(value);
            }
        }
        const auto byLine = [](const Value* a, const Value* b) { return a->where.line < b->where.line; };
        if (!std::is_sorted(inFile.begin(), inFile.end(), byLine)) {
            std::sort(inFile.begin(), inFile.end(), byLine);
            std::string written;
            for (const Value* value : inFile) {
                written += (written.empty() ? "" : ", ") + value->name;
            }
            std::string expected;
            for (const std::string& name : names) {
                expected += (expected.empty() ? "" : ", ") + name;
            }
            check.notedLineOrder = true;
            check.note(owner, context + ": lines in the order " + written + ", expected " + expected);
        }
    }
    return found;
}

bool isComplete(const Record& record, std::size_t valueCount) {
    return record.values.size() >= valueCount && record.values.back().ended;
}

std::vector<const Record*> placeRecords(FileCheck& check, const Section& section, long first,
                                        long count, std::size_t valueCount, bool lastSection) {
    std::vector<const Record*> slots(static_cast<std::size_t>(count), nullptr);
    const long end = first + count;
    const std::string context = recordContext(section.keyLen, -1);
    long next = first;
    const Record* last = nullptr;
    for (std::size_t k = 0; k < section.records.size(); ++k) {
        const Record& record = section.records[k];
        const bool final = k + 1 == section.records.size();
        if (check.cut && lastSection && final && !isComplete(record, valueCount)) {
            check.truncated = true;
            break;
        }
        long index = record.index;
        if (index < 0) {
            check.finding(record.where, context,
                          "I line '" + printableText(record.indexText) + "' holds no record number, taken as I=" +
                              std::to_string(next));
            index = next;
        }
        if (index >= end || index < next) {
            check.finding(record.where, context,
                          index >= end ? "I=" + std::to_string(index) + " is beyond the last record, I=" +
                                             std::to_string(end - 1)
                                       : "I=" + std::to_string(index) + " is out of order, expected I=" +
                                             std::to_string(next));
            continue;
        }
        if (index > next) {
            check.finding(record.where, context, recordRange(next, index - 1));
        }
        slots[static_cast<std::size_t>(index - first)] = &record;
        last = &record;
        next = index + 1;
    }
    if (last != nullptr) {
        check.lastComplete = recordContext(section.keyLen, last->index < 0 ? next - 1 : last->index) +
                             ", its last complete record";
    }
    if (next < end) {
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
