/*
 * Turns the bytes of a response file or request into a File, or stops at the first error with its
 * line number. Reader splits the bytes into lines, takes the leading "#" lines as the header and
 * then walks the body, with one line index handed from the header step to the body step. The
 * header has to come first, because the mode and lengths it names decide which value lines the
 * body accepts and how long they may be. Departures in line ends, letter case or line order are
 * only noted, and reading goes on.
 */
#include "formats/cavp/cavp_reader.h"

#include <charconv>

#include "cipher_api/cipher_api.h"
#include "text/escape.h"
#include "text/hex.h"

namespace rijndael::cavp {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Strips spaces and tabs only. A stray carriage return inside a line stays in the text, so a value
// or number that holds one is refused later.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Takes the whole text or nothing: from_chars skips no leading space and stops at the first
// character that is no digit, so "128 bits" leaves `at` short of `end` and is refused. A minus
// sign is accepted here, and callers reject such values by their own range or equality tests.
bool parseNumber(std::string_view text, long& number) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && at == end && !text.empty();
}

// Text from the input goes through escapedValue before it enters a message. The few messages that
// insert it directly do so after it has been matched against a fixed word such as "[ENCRYPT]" or
// "KEY".
std::string inQuotes(std::string_view text) {
    return "'" + escapedValue(text) + "'";
}

// The place of a line in a record's published order, for the order note.
enum Rank { CountRank, KeyRank, IvRank, DataRank, ResultRank };

// Serves one read: the result is moved out at the end and the note flags are not reset. It holds
// views of the caller's bytes, which must stay alive until read() returns.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    ReadResult read() {
        // Tested before the lines are split. Otherwise the first line would not start with "#",
        // the header would come out empty, and the error would speak of a missing test line
        // instead.
        if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") {
            fail(1, "a UTF-8 byte-order mark at the start, which no response file or request has: not read");
            return std::move(result_);
        }
        splitLines();
        std::size_t at = 0;
        if (!readHeader(at) || !readBody(at)) {
            result_.ok = false;
            return std::move(result_);
        }
        result_.ok = true;
        // The result is a member, so a plain return would copy the whole file. The move leaves the
        // reader without it.
        return std::move(result_);
    }

private:
    struct Line {
        std::string_view text;
        std::size_t number;
    };

    // Keeps the first error only, so a caller further up cannot overwrite the precise one.
    // Returning false lets each check report and stop in one statement.
    bool fail(std::size_t line, std::string text) {
        if (result_.error.text.empty()) {
            result_.error = {line, std::move(text)};
        }
        return false;
    }

    // Records a kind of departure once, at the first line that shows it; `given` is the flag for
    // that kind. A file with LF ends throughout therefore gets one note, not one for each line.
    void note(bool& given, std::size_t line, std::string text) {
        if (!given) {
            given = true;
            result_.notes.push_back({line, std::move(text)});
        }
    }

    void splitLines() {
        std::size_t start = 0;
        std::size_t number = 1;
        while (start < bytes_.size()) {
            std::size_t end = bytes_.find('\n', start);
            const bool ended = end != std::string_view::npos;
            // A last line without a line end is still a line, and gets no LF note because it has
            // no end to judge. Input that finishes with a line end yields no extra empty line,
            // since `start` then equals the size.
            if (!ended) {
                end = bytes_.size();
            }
            std::string_view text = bytes_.substr(start, end - start);
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
            } else if (ended) {
                note(lfNoted_, number, "LF line ends, expected CR LF");
            }
            lines_.push_back({text, number});
            start = end + 1;
            ++number;
        }
    }

    // The lines that say what the file is: test and mode, key length, block
    // length. A header may repeat one, but not name two things: a VarKey
    // request with an MCT line added would otherwise be answered as either.
    bool readHeader(std::size_t& at) {
        // Zero means the line has not been seen, which works because line numbers start at 1. Each
        // of these keeps the number of the first such line, for the conflict message to point at.
        std::size_t testLine = 0;
        std::size_t keyLine = 0;
        std::size_t blockLine = 0;
        ValidationSuite& suite = result_.file.suite;
        for (; at < lines_.size() && startsWith(lines_[at].text, "#"); ++at) {
            const Line& line = lines_[at];
            result_.file.header.emplace_back(line.text);
            // The line readers below write straight into `suite`, so the earlier values have to be
            // copied first to tell a harmless repeat from a second, different statement.
            const ValidationSuite before = suite;
            if (startsWith(line.text, "# AESVS ")) {
                if (!readTestLine(line) ||
                    (testLine != 0 && (suite.test != before.test || suite.mode != before.mode) &&
                     !conflicts(line, testLine, "test or mode"))) {
                    return false;
                }
                testLine = testLine == 0 ? line.number : testLine;
            } else if (startsWith(line.text, "# Key Length : ")) {
                // 15 is the length of the prefix just matched, as 17 is for the block length and 8
                // for the test line. Changing a prefix means changing its number too.
                if (!readLength(line, line.text.substr(15), "key", suite.keyLen) ||
                    (keyLine != 0 && suite.keyLen != before.keyLen &&
                     !conflicts(line, keyLine, "key length"))) {
                    return false;
                }
                keyLine = keyLine == 0 ? line.number : keyLine;
            } else if (startsWith(line.text, "# Block Length : ")) {
                if (!readLength(line, line.text.substr(17), "block", suite.blockLen) ||
                    (blockLine != 0 && suite.blockLen != before.blockLen &&
                     !conflicts(line, blockLine, "block length"))) {
                    return false;
                }
                blockLine = blockLine == 0 ? line.number : blockLine;
            }
        }
        const bool haveTest = testLine != 0;
        const bool haveKeyLength = keyLine != 0;
        const std::size_t headerEnd = at < lines_.size() ? lines_[at].number : lines_.size() + 1;
        if (!haveTest) {
            return fail(headerEnd, "no '# AESVS <test> test data for <mode>' line in the header");
        }
        if (!haveKeyLength) {
            return fail(headerEnd, "no '# Key Length : <bits>' line in the header");
        }
        // Checked only after the loop, since the header lines may come in any order and the test's
        // name alone does not settle whether the block length fits. The block length line is
        // optional, unlike the other two.
        if (!isValidationTestDefined(suite.test, suite.keyLen, suite.blockLen)) {
            return fail(headerEnd, std::string(validationTestName(suite.test)) +
                                       " is defined for 128-bit blocks only, not " +
                                       std::to_string(suite.blockLen));
        }
        return true;
    }

    // Returns false in every case, through fail; the conditions in readHeader use
    // `!conflicts(...)` so that reporting the clash also makes them true.
    bool conflicts(const Line& line, std::size_t first, const char* what) {
        return fail(line.number, std::string("a ") + what + " other than line " + std::to_string(first) +
                                     "'s: " + inQuotes(line.text) + "; the header names one");
    }

    bool readTestLine(const Line& line) {
        const std::string_view rest = line.text.substr(8);
        const std::string_view middle = " test data for ";
        // For "# AESVS VarTxt test data for ECB" the rest is "VarTxt test data for ECB", the split
        // is at 6 and the mode is what follows the middle text. The mode is trimmed but the test
        // name is not.
        const std::size_t split = rest.find(middle);
        if (split == std::string_view::npos) {
            return fail(line.number, "not '# AESVS <test> test data for <mode>': " + inQuotes(line.text));
        }
        const std::string_view test = rest.substr(0, split);
        const std::string_view mode = trimmed(rest.substr(split + middle.size()));
        if (!findValidationTest(test, result_.file.suite.test)) {
            return fail(line.number,
                        "unknown test " + inQuotes(test) + ": GFSbox, KeySbox, VarKey, VarTxt, MMT or MCT");
        }
        if (mode == "ECB") {
            result_.file.suite.mode = ChainingMode::Ecb;
        } else if (mode == "CBC") {
            result_.file.suite.mode = ChainingMode::Cbc;
        } else {
            return fail(line.number, "mode " + inQuotes(mode) + " is not one this program has: ECB or CBC");
        }
        return true;
    }

    bool readLength(const Line& line, std::string_view text, const char* what, std::int32_t& bits) {
        long number = 0;
        // The comparison with the narrowed value matters where long is wider than 32 bits:
        // 4294967424 narrows to 128 and would otherwise pass as a supported length. `bits` is
        // written only on success.
        if (!parseNumber(trimmed(text), number) || !isSupportedLength(static_cast<std::int32_t>(number)) ||
            number != static_cast<std::int32_t>(number)) {
            return fail(line.number,
                        std::string(what) + " length " + inQuotes(trimmed(text)) + " is not 128, 192 or 256");
        }
        bits = static_cast<std::int32_t>(number);
        return true;
    }

    // Starts at the line where the header ended. A record is ended by a blank line, a section line
    // or the end of the input; several blank lines in a row do no harm, as closing with no record
    // open succeeds.
    bool readBody(std::size_t& at) {
        for (; at < lines_.size(); ++at) {
            const Line& line = lines_[at];
            if (trimmed(line.text).empty()) {
                if (!closeRecord()) {
                    return false;
                }
                continue;
            }
            // Indexing the first character relies on the blank-line test above, which has already
            // taken out empty lines.
            if (line.text[0] == '#') {
                return fail(line.number, "a comment line after the header");
            }
            if (line.text[0] == '[') {
                // The record must be closed before the section is opened: closeRecord looks at the
                // last section's last record, and a section just added has none.
                if (!closeRecord() || !openSection(line)) {
                    return false;
                }
                continue;
            }
            if (!readValueLine(line)) {
                return false;
            }
        }
        // The input may end without a blank line, so the last record and section get their
        // completeness checks here.
        if (!closeRecord() || !closeSection()) {
            return false;
        }
        if (result_.file.sections.empty()) {
            return fail(lines_.size(), "no [ENCRYPT] or [DECRYPT] section");
        }
        return true;
    }

    bool openSection(const Line& line) {
        std::uint8_t direction = 0;
        if (line.text == "[ENCRYPT]") {
            direction = DIR_ENCRYPT;
        } else if (line.text == "[DECRYPT]") {
            direction = DIR_DECRYPT;
        } else {
            return fail(line.number, "unknown section " + inQuotes(line.text) + ": [ENCRYPT] or [DECRYPT]");
        }
        // The section being left is checked for records before another is added, because
        // closeSection looks only at the last one. The two directions may come in either order,
        // each at most once.
        if (!closeSection()) {
            return false;
        }
        for (const Section& section : result_.file.sections) {
            if (section.direction == direction) {
                return fail(line.number, "a second " + std::string(line.text) + " section");
            }
        }
        result_.file.sections.push_back({direction, line.number, {}});
        return true;
    }

    bool closeSection() {
        if (!result_.file.sections.empty() && result_.file.sections.back().records.empty()) {
            return fail(result_.file.sections.back().line, "a section without records");
        }
        return true;
    }

    bool readValueLine(const Line& line) {
        const std::size_t equals = line.text.find('=');
        if (equals == std::string_view::npos) {
            return fail(line.number, "not a 'NAME = value' line: " + inQuotes(line.text));
        }
        const std::string_view name = trimmed(line.text.substr(0, equals));
        const std::string_view value = trimmed(line.text.substr(equals + 1));
        if (result_.file.sections.empty()) {
            return fail(line.number, "a record line before [ENCRYPT] or [DECRYPT]");
        }
        Section& section = result_.file.sections.back();
        // COUNT is handled ahead of the open-record test because it is the line that opens one.
        // The other names fill in the record at the back of the section.
        if (name == "COUNT") {
            return openRecord(section, line, value);
        }
        if (!recordOpen_) {
            return fail(line.number, inQuotes(name) + " before the record's COUNT line");
        }
        Record& record = section.records.back();
        const bool encrypting = section.direction == DIR_ENCRYPT;
        if (name == "KEY") {
            return readValue(line, name, value, record.key, KeyRank);
        }
        if (name == "IV") {
            if (result_.file.suite.mode != ChainingMode::Cbc) {
                return fail(line.number, "an IV line in an ECB file");
            }
            return readValue(line, name, value, record.iv, IvRank);
        }
        if (name == "PLAINTEXT") {
            // PLAINTEXT is the data when encrypting and the result when decrypting, so its rank
            // follows the section, and CIPHERTEXT takes the other one.
            return readValue(line, name, value, record.plaintext, encrypting ? DataRank : ResultRank);
        }
        if (name == "CIPHERTEXT") {
            return readValue(line, name, value, record.ciphertext, encrypting ? ResultRank : DataRank);
        }
        return fail(line.number,
                    "unknown field " + inQuotes(name) + ": COUNT, KEY, IV, PLAINTEXT or CIPHERTEXT");
    }

    bool openRecord(Section& section, const Line& line, std::string_view value) {
        if (recordOpen_) {
            return fail(line.number, "COUNT inside a record: a blank line ends each record");
        }
        long count = 0;
        // Counts run from 0 without gaps in each section, so the number due is the number of
        // records already held: after two records the next must be COUNT = 2. This also bounds the
        // value before it is narrowed to int.
        const long due = static_cast<long>(section.records.size());
        if (!parseNumber(value, count) || count != due) {
            return fail(line.number, "COUNT = " + escapedValue(value) +
                                         " where COUNT = " + std::to_string(due) + " was due");
        }
        Record record;
        record.line = line.number;
        record.count = static_cast<int>(count);
        // The record is stored while still empty and filled in place. Its completeness is tested
        // only in closeRecord.
        section.records.push_back(std::move(record));
        recordOpen_ = true;
        lastRank_ = CountRank;
        return true;
    }

    // Checks and stores one value line of the open record. Its line number is stored with the
    // bytes, and being nonzero it marks the value as present, which is how a second line of the
    // same name is caught.
    bool readValue(const Line& line, std::string_view name, std::string_view text, Value& value, Rank rank) {
        if (value.present()) {
            return fail(line.number, "a second " + std::string(name) + " line in the record");
        }
        std::vector<std::uint8_t> bytes;
        if (!decodeHex(text, bytes) || bytes.empty()) {
            return fail(line.number, std::string(name) + " is not hexadecimal bytes: " + inQuotes(text));
        }
        if (text.find_first_of("ABCDEF") != std::string_view::npos) {
            note(upperNoted_, line.number, "upper-case hexadecimal digits, expected lower case");
        }
        // Ranks rise in the published order, so a lower one than the last means a line came late.
        // KEY, PLAINTEXT, IV gives 1, 3, 2 and the note falls on the IV line; the record is still
        // read.
        if (rank < lastRank_) {
            note(orderNoted_, line.number,
                 "the lines of a record in another order than COUNT, KEY, IV, data, result");
        }
        lastRank_ = rank;
        const ValidationSuite& suite = result_.file.suite;
        const std::size_t blockBytes = static_cast<std::size_t>(suite.blockLen / 8);
        const std::size_t size = bytes.size();
        if (rank == KeyRank && size != static_cast<std::size_t>(suite.keyLen / 8)) {
            return fail(line.number, "KEY has " + std::to_string(size) + " bytes; a " +
                                         std::to_string(suite.keyLen) + "-bit key has " +
                                         std::to_string(suite.keyLen / 8));
        }
        if (rank == IvRank && size != blockBytes) {
            return fail(line.number, "IV has " + std::to_string(size) + " bytes; a " +
                                         std::to_string(suite.blockLen) + "-bit block has " +
                                         std::to_string(blockBytes));
        }
        // Covers data and result alike. With 128-bit blocks an MMT value may have 32 bytes but not
        // 24, while the other tests take exactly 16. Empty values, which would pass the remainder
        // test, were refused above.
        if (rank >= DataRank) {
            if (suite.test == ValidationTest::MMT && size % blockBytes != 0) {
                return fail(line.number, std::string(name) + " has " + std::to_string(size) +
                                             " bytes, not whole blocks of " + std::to_string(blockBytes));
            }
            if (suite.test != ValidationTest::MMT && size != blockBytes) {
                return fail(line.number, std::string(name) + " has " + std::to_string(size) + " bytes; " +
                                             validationTestName(suite.test) + " records hold one block of " +
                                             std::to_string(blockBytes));
            }
        }
        value.bytes = std::move(bytes);
        value.line = line.number;
        return true;
    }

    // Checks what can be known only once the record has ended. Missing lines are reported at the
    // COUNT line, since they have no line of their own.
    bool closeRecord() {
        if (!recordOpen_) {
            return true;
        }
        recordOpen_ = false;
        const Section& section = result_.file.sections.back();
        const Record& record = section.records.back();
        const std::string which = "record COUNT = " + std::to_string(record.count);
        if (!record.key.present()) {
            return fail(record.line, which + " has no KEY line");
        }
        if (result_.file.suite.mode == ChainingMode::Cbc && !record.iv.present()) {
            return fail(record.line, which + " has no IV line");
        }
        if (!dataOf(section, record).present()) {
            return fail(record.line, which + " has no " +
                                         (section.direction == DIR_ENCRYPT ? "PLAINTEXT" : "CIPHERTEXT") +
                                         " line");
        }
        // A missing result is no error, because a request has none. The length comparison matters
        // for MMT, where data and result may each be any number of blocks; elsewhere both have
        // already been held to one block.
        const Value& result = resultOf(section, record);
        if (result.present() && result.bytes.size() != dataOf(section, record).bytes.size()) {
            return fail(result.line, "the result is not as long as the data");
        }
        return true;
    }

    std::string_view bytes_;
    std::vector<Line> lines_;
    ReadResult result_;
    // True from a COUNT line until closeRecord. While it is true the last section exists and its
    // last record is the one being filled, which readValueLine and closeRecord rely on.
    bool recordOpen_ = false;
    Rank lastRank_ = CountRank;
    bool lfNoted_ = false;
    bool upperNoted_ = false;
    bool orderNoted_ = false;
};

}  // namespace

// Header lines and value bytes are copied into the result's file, so that file does not refer to
// `bytes` after the call.
ReadResult readFile(std::string_view bytes) {
    return Reader(bytes).read();
}

std::string located(const std::string& name, const Message& message) {
    if (message.line == 0) {
        return name + ": " + message.text;
    }
    return name + ":" + std::to_string(message.line) + ": " + message.text;
}

}  // namespace rijndael::cavp
