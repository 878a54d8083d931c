// The table reader on small fixtures in memory: it reads character by
// character, never looks at a separator, skips to just after a CR and one LF,
// and gives the end-of-file mark 0x1A once the file (or a 0x1A in it) ends.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cipher_api/cipher_api.h"
#include "driver/table_reader.h"
#include "tests/support/bytes.h"

namespace rijndael {
namespace {

using test::Bytes;

constexpr std::int32_t KeyBits = 128;
constexpr std::int32_t BlockBits = 128;

const std::string Key = "000102030405060708090A0B0C0D0E0F";
// Each byte is a separator and two digits, 48 characters in all, which with the 32 of the key make
// the 80 of Record.
const std::string Bytes16 = " 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF";
const std::string Record = Key + Bytes16;  // 80 characters, no line end
const std::string BlockHex = "00112233445566778899AABBCCDDEEFF";

// A table stream over a copy of `text` in memory.
struct MemoryTable {
    // Declared before the stream because the stream reads straight from this string's buffer,
    // which must stay in place until closeTable has run.
    std::string text;
    TableStream stream;

    explicit MemoryTable(std::string contents) : text(std::move(contents)) {
        stream.name = "memory";
        // The size is passed explicitly, so a NUL in the text counts as data. The empty-file case
        // passes 0, which a C library may refuse; the check below would show that.
        stream.file = fmemopen(text.data(), text.size(), "rb");
        EXPECT_NE(stream.file, nullptr);
    }
    ~MemoryTable() { closeTable(stream); }
    // A copy would share the open stream, and both destructors would then close it.
    MemoryTable(const MemoryTable&) = delete;
    MemoryTable& operator=(const MemoryTable&) = delete;
};

struct ReadOutcome {
    int status;
    std::string keyText;
    std::string block;  // bytes read, as hex
    TableRecordResult result;
};

ReadOutcome readRecord(TableStream& table, std::int32_t keyLen = KeyBits) {
    // Zero-filled and one longer than the longest key text, so it can be turned into a string
    // below even after a failed read.
    char keyText[MaxKeyTextLength + 1] = {};
    // Holds 128 bits, the block length this helper passes. Longer blocks need a buffer of their
    // own, as in the last test.
    std::uint8_t block[16] = {};
    ReadOutcome outcome;
    outcome.status = readTableRecord(table, keyLen, BlockBits, keyText, block, outcome.result);
    outcome.keyText = keyText;
    // All 16 bytes are converted even when the read stopped early, so tests of failures compare
    // just the leading part.
    outcome.block = test::toUpperHex(Bytes(block, block + 16));
    return outcome;
}

// Collects up to the end mark and leaves the mark out. A 0x1A inside the text stops it just like
// the real end.
std::string remaining(TableStream& table) {
    std::string rest;
    for (char c; (c = readTableChar(table)) != TableEndMark;) rest += c;
    return rest;
}

TEST(TableReader, ReadsKeyTextAndBlockThenSkipsToTheNextLine) {
    MemoryTable table(Record + " anything after the bytes\r\nNEXT");
    const ReadOutcome outcome = readRecord(table.stream);
    ASSERT_EQ(outcome.status, TABLE_RECORD_OK);
    EXPECT_EQ(outcome.keyText, Key);
    EXPECT_EQ(outcome.block, BlockHex);
    EXPECT_EQ(remaining(table.stream), "NEXT");
}

TEST(TableReader, LineEnds) {
    // The skip looks for a CR and then takes at most one LF. With "\nX\r\nY" the LF and the X are
    // skipped as trailing text, and reading goes on at Y.
    const struct {
        const char* name;
        std::string afterRecord;
        std::string rest;  // what the next read starts with
    } cases[] = {
        {"CR LF", "\r\nX", "X"},
        {"CR alone ends the line", "\rX", "X"},
        {"only one LF after the CR is skipped", "\r\n\nX", "\nX"},
        {"LF alone does not end the line", "\nX\r\nY", "Y"},
        {"a second CR is the next line's", "\r\rX", "\rX"},
        {"end of file without line end", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryTable table(Record + c.afterRecord);
        EXPECT_EQ(readRecord(table.stream).status, TABLE_RECORD_OK);
        EXPECT_EQ(remaining(table.stream), c.rest);
    }
}

TEST(TableReader, LfOnlyLineEndsFailAtRecordTwo) {
    // Without a CR to stop at, the skip after record one runs through the other two records to the
    // end of the file. Record two then consists of end marks: 32 for the key text, one for the
    // separator and two for byte 0, which is where it fails.
    MemoryTable table(Record + "\n" + Record + "\n" + Record + "\n");
    ASSERT_EQ(readRecord(table.stream).status, TABLE_RECORD_OK);
    const ReadOutcome second = readRecord(table.stream);
    ASSERT_EQ(second.status, TABLE_BAD_BYTE);
    EXPECT_EQ(second.result.byteIndex, 0);
    EXPECT_EQ(std::string(second.result.badText), "$\x1A\x1A");
    EXPECT_EQ(second.keyText, std::string(32, TableEndMark));
}

TEST(TableReader, AcceptsEitherCaseAndKeepsTheKeyTextAsRead) {
    // The digits mix both cases in the key and in the block. The key text must come back
    // unchanged, while the block is compared as bytes and so loses its case.
    MemoryTable table("0a0B0c0D0e0F0a0B0c0D0e0F0a0B0c0D 0a Bb cC dd EE ff 00 11 22 33 44 55 66 77 88 99\r\n");
    const ReadOutcome outcome = readRecord(table.stream);
    ASSERT_EQ(outcome.status, TABLE_RECORD_OK);
    EXPECT_EQ(outcome.keyText, "0a0B0c0D0e0F0a0B0c0D0e0F0a0B0c0D");
    EXPECT_EQ(outcome.block, "0ABBCCDDEEFF00112233445566778899");
}

TEST(TableReader, NeverExaminesTheSeparators) {
    // Hexadecimal digits, a NUL, a CR and an LF as separators.
    std::string record = Key;
    // The length 16 is needed because the literal contains a NUL, at which the string would
    // otherwise end.
    const std::string separators = std::string("F0A9\0\r\nz#-.\x1B\xFF~ 1", 16);
    for (int j = 0; j < 16; ++j) {
        record += separators[static_cast<std::size_t>(j)];
        // Byte j of the block is the pair of digits at 2*j. The CR and LF among the separators
        // must not end the record, since the reader goes by position until all 16 bytes are read.
        record += BlockHex.substr(static_cast<std::size_t>(2 * j), 2);
    }
    MemoryTable table(record + "\r\nX");
    const ReadOutcome outcome = readRecord(table.stream);
    ASSERT_EQ(outcome.status, TABLE_RECORD_OK);
    EXPECT_EQ(outcome.block, BlockHex);
    EXPECT_EQ(remaining(table.stream), "X");
}

TEST(TableReader, ReadsTheKeyTextWithoutLookingAtIt) {
    // Key texts are checked by makeKey, not here; a 256-bit key takes 64 characters.
    MemoryTable table(std::string(64, 'z') + Bytes16 + "\r\n");
    const ReadOutcome outcome = readRecord(table.stream, 256);
    ASSERT_EQ(outcome.status, TABLE_RECORD_OK);
    // 256 / 4 = 64 characters are taken, whatever they are. A wrong count would shift the block
    // and fail there.
    EXPECT_EQ(outcome.keyText, std::string(64, 'z'));
    EXPECT_EQ(outcome.block, BlockHex);
}

TEST(TableReader, BadBytes) {
    const struct {
        const char* name;
        std::string text;
        // Counts from 0, so the failing third byte of "00 11 2 33" has index 2.
        int byteIndex;
        // A "$" and the two characters read for the byte, with the end mark in place of each one
        // the file no longer had. A file cut inside the key, such as "0001", raises no error
        // there: marks fill the rest, and byte 0 is the first to fail.
        std::string badText;
        std::string blockSoFar;  // the bytes before the bad one, as hex
    } cases[] = {
        {"letter beyond F", Key + " 00 1G 22", 1, "$1G", "00"},
        {"blank inside a byte", Key + " 00 11 2 33", 2, "$2 ", "0011"},
        {"sign", Key + " -1", 0, "$-1", ""},
        {"cut short inside a byte", Key + " 00 11 2", 2, "$2\x1A", "0011"},
        {"cut short after a separator", Key + " 00 ", 1, "$\x1A\x1A", "00"},
        {"cut short inside the key", "0001", 0, "$\x1A\x1A", ""},
        {"empty file", "", 0, "$\x1A\x1A", ""},
        {"0x1A inside the file ends it",
         Key + " 00 1\x1A"
               "1 22 33",
         1, "$1\x1A", "00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryTable table(c.text);
        const ReadOutcome outcome = readRecord(table.stream);
        ASSERT_EQ(outcome.status, TABLE_BAD_BYTE);
        EXPECT_EQ(outcome.result.byteIndex, c.byteIndex);
        EXPECT_EQ(std::string(outcome.result.badText), c.badText);
        // Limited to the bytes before the bad one; nothing is claimed about the rest of the block.
        EXPECT_EQ(outcome.block.substr(0, c.blockSoFar.size()), c.blockSoFar);
    }
}

TEST(TableReader, A1AInsideTheFileIsTheEndAndIsNotConsumed) {
    // The mark stands in the trailing text, before the CR, so the skip meets it first and must
    // stop there.
    MemoryTable table(Record + " trailing \x1A" + "\r\n" + Record + "\r\n");
    ASSERT_EQ(readRecord(table.stream).status, TABLE_RECORD_OK);
    // The skip stopped at the mark; the record after it is never reached.
    const ReadOutcome next = readRecord(table.stream);
    EXPECT_EQ(next.status, TABLE_BAD_BYTE);
    EXPECT_EQ(next.keyText, std::string(32, TableEndMark));
    // Reads the file directly, past the reader. Getting 0x1A shows that two records' worth of
    // reads left the file position at the mark.
    EXPECT_EQ(std::fgetc(table.stream.file), 0x1A) << "the mark is still unread in the file";
}

TEST(TableReader, EveryReadAfterTheEndGivesTheMark) {
    MemoryTable table("AB");
    EXPECT_EQ(readTableChar(table.stream), 'A');
    EXPECT_EQ(readTableChar(table.stream), 'B');
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(readTableChar(table.stream), TableEndMark);
    }
    // The end is remembered in the stream, and error stays 0, which tells a normal end from a
    // failed read.
    EXPECT_TRUE(table.stream.atEnd);
    EXPECT_EQ(table.stream.error, 0);
}

TEST(TableReader, ReportsAReadErrorWithItsReason) {
    // A directory opens for reading on this system, but every read fails.
    const std::string dir = std::filesystem::temp_directory_path().string();
    ASSERT_FALSE(tableFileExists(dir.c_str())) << "a directory is no table file";
    TableStream table;
    // Opening succeeds with 0, so the failure can only come from the first read. The status must
    // then be the read error, not a bad byte made of end marks.
    ASSERT_EQ(openTable(table, dir.c_str()), 0);
    const ReadOutcome outcome = readRecord(table);
    EXPECT_EQ(outcome.status, TABLE_READ_ERROR);
    EXPECT_EQ(outcome.result.error, EISDIR);
    closeTable(table);
}

TEST(TableReader, OpeningAMissingFileGivesItsReason) {
    TableStream table;
    // openTable returns the system's error number itself, and file stays null, so there is nothing
    // to close.
    EXPECT_EQ(openTable(table, "/nonexistent-directory/table.128"), ENOENT);
    EXPECT_EQ(table.file, nullptr);
    EXPECT_FALSE(tableFileExists("/nonexistent-directory/table.128"));
}

// The wide report sets read B/8 bytes a record; a record written for a
// shorter block meets its line end where a byte should be, and fails there.
TEST(TableReader, ReadsBlockLengthOverEightBytesAndRefusesShorterRecords) {
    // 32 bytes at three characters each, 96 in all. The first 72 characters are the 24 bytes of a
    // 192-bit block.
    const std::string wideBytes = Bytes16 + " 01 23 45 67 89 AB CD EF" + " FE DC BA 98 76 54 32 10";
    const struct {
        std::int32_t blockLen;
        std::string record;
        int status;
        // Stays at -1 when the record is read in full, so a success is also checked for leaving no
        // byte index behind.
        int badByte;        // TABLE_BAD_BYTE: the byte that failed
        std::string block;  // the bytes read, as hex
    } cases[] = {
        {192, Key + wideBytes.substr(0, 72) + "\r\n", TABLE_RECORD_OK, -1, BlockHex + "0123456789ABCDEF"},
        {256, Key + wideBytes + "\r\n", TABLE_RECORD_OK, -1, BlockHex + "0123456789ABCDEFFEDCBA9876543210"},
        {256, Record + "\r\n", TABLE_BAD_BYTE, 16, BlockHex},
        {192, Record + "\r\n", TABLE_BAD_BYTE, 16, BlockHex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.blockLen << "-bit block, record of " << c.record.size() << " characters");
        // In the short records the CR is taken as the separator of byte 16, and the LF with the N
        // of "NEXT" as its digits. That byte fails after the 16 good ones.
        MemoryTable table(c.record + "NEXT");
        char keyText[MaxKeyTextLength + 1] = {};
        // Sized for the widest case, 256 bits.
        std::uint8_t block[32] = {};
        TableRecordResult result;
        EXPECT_EQ(readTableRecord(table.stream, KeyBits, c.blockLen, keyText, block, result), c.status);
        EXPECT_EQ(result.byteIndex, c.badByte);
        // Two hexadecimal digits stand for a byte, so half the expected text's length is the
        // number of bytes to compare: 16 for the refused records, 24 or 32 for the others.
        EXPECT_EQ(test::toUpperHex(Bytes(block, block + c.block.size() / 2)), c.block);
        if (c.status == TABLE_RECORD_OK) {
            EXPECT_EQ(remaining(table.stream), "NEXT");
        }
    }
}

}  // namespace
}  // namespace rijndael
