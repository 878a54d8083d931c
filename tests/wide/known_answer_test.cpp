// The four known-answer files of the set, rebuilt here line for line from the
// reference Rijndael and the project's table files and compared with what the
// run wrote. The title blocks and the closing rule are those of the 128-bit
// set, taken from the run with no options.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/wide/wide_run.h"

namespace rijndael::wide {
namespace {

namespace reference = test::reference;
using test::toUpperHex;

// The report stops right after the last '=', with no line end. The leading CR LF leaves an empty
// line after the last record, which has already ended its own line.
constexpr const char* KnownAnswerRule = "\r\n==========";

// Everything before the first section: the title block (and, in ecb_tbl.txt,
// the description above it).
std::string titleOf(const std::string& name) {
    const std::string text = test::readFile(baseRunFile(name));
    // The search is for the whole first header rather than the rule alone, so a rule within the
    // title block would not cut the title short.
    const std::size_t first = text.find("\r\n==========\r\n\r\nKEYSIZE=128\r\n");
    EXPECT_NE(first, std::string::npos) << "no first section in " << baseRunFile(name);
    // Without a match, substr takes the whole text and the test goes on with its failure recorded;
    // an ASSERT cannot stand here because the function returns a value.
    return text.substr(0, first);
}

// For 128 this is exactly the text titleOf stops before, so title and first section join with
// nothing lost or doubled.
std::string sectionHeader(std::int32_t keyLen) {
    return "\r\n==========\r\n\r\nKEYSIZE=" + std::to_string(keyLen) + "\r\n";
}

std::string line(const std::string& name, const std::string& value) {
    return name + "=" + value + "\r\n";
}

std::string recordNumber(int I) {
    return "\r\nI=" + std::to_string(I) + "\r\n";
}

// The bits of a key or block count from the most significant bit of byte 0.
Bytes withBit(std::size_t bytes, int bit) {
    // The bytes start at zero and one is set: bit 0 gives 80 in byte 0, bit 10 gives 0x80 >> 2 =
    // 20 in byte 1. The bit must be below 8 * bytes.
    Bytes value(bytes);
    value[static_cast<std::size_t>(bit / 8)] = static_cast<std::uint8_t>(0x80 >> (bit % 8));
    return value;
}

void expectReport(const std::string& name, const std::string& sections) {
    const std::string written = test::readFile(runFile(name));
    // ASSERT leaves only this helper, not the calling test, so the tests call it as their last
    // step.
    ASSERT_FALSE(written.empty()) << runFile(name);
    expectSameLines(written, titleOf(name) + sections + KnownAnswerRule, runFile(name));
}

TEST(BLOCK_SUITE(KnownAnswers), VariableKey) {
    std::string sections;
    const Bytes zeroBlock(BlockBytes);
    for (const std::int32_t keyLen : KeyLengths) {
        // The plaintext is the same for the whole section, so it is written once under the header
        // and the records carry only KEY and CT.
        sections += sectionHeader(keyLen) + "\r\n" + line("PT", zeroDigits(BlockBits));
        // The key length sets the number of records: 128, 192 and 256 in the three sections,
        // whatever the block length.
        for (int bit = 0; bit < keyLen; ++bit) {
            const Bytes key = withBit(static_cast<std::size_t>(keyLen / 8), bit);
            sections += recordNumber(bit + 1) + line("KEY", toUpperHex(key)) +
                        line("CT", toUpperHex(reference::encryptBlock(key, zeroBlock)));
        }
    }
    expectReport("ecb_vk.txt", sections);
}

TEST(BLOCK_SUITE(KnownAnswers), VariableText) {
    std::string sections;
    for (const std::int32_t keyLen : KeyLengths) {
        const Bytes zeroKey(static_cast<std::size_t>(keyLen / 8));
        sections += sectionHeader(keyLen) + "\r\n" + line("KEY", zeroDigits(keyLen));
        // Here the block length sets the number of records, so the three sections are equally
        // long.
        for (int bit = 0; bit < BlockBits; ++bit) {
            const Bytes plaintext = withBit(BlockBytes, bit);
            sections += recordNumber(bit + 1) + line("PT", toUpperHex(plaintext)) +
                        line("CT", toUpperHex(reference::encryptBlock(zeroKey, plaintext)));
        }
    }
    expectReport("ecb_vt.txt", sections);
}

// One record of a table file as its layout gives it: K/4 key digits, then a
// separator and two digits per block byte.
struct TableRecord {
    std::string keyText;
    Bytes block;
};

std::vector<TableRecord> readTable(std::int32_t keyLen) {
    std::vector<TableRecord> records;
    const std::size_t keyChars = static_cast<std::size_t>(keyLen / 4);
    for (const std::string& text : test::splitCrLf(test::readFile(tableFile(keyLen)))) {
        // This comes before the length check, so whatever follows the 128th line is neither read
        // nor reported as too short.
        if (records.size() == 128) {
            break;
        }
        // A 128-bit key with 256-bit blocks needs 32 + 3 * 32 = 128 characters. EXPECT only
        // records the failure; the test below it is what keeps substr from running past a short
        // line.
        EXPECT_GE(text.size(), keyChars + 3 * BlockBytes) << tableFile(keyLen);
        if (text.size() < keyChars + 3 * BlockBytes) {
            break;
        }
        std::string digits;
        for (std::size_t j = 0; j < BlockBytes; ++j) {
            // The + 1 steps over the separator, whose value is not checked: after 32 key digits
            // the first two pairs are at 33 and 36.
            digits += text.substr(keyChars + 3 * j + 1, 2);
        }
        // The key stays as text so that the KEY line repeats the file's own digits instead of a
        // re-encoded form.
        records.push_back({text.substr(0, keyChars), test::fromHex(digits)});
    }
    EXPECT_EQ(records.size(), 128u) << tableFile(keyLen);
    return records;
}

TEST(BLOCK_SUITE(KnownAnswers), Tables) {
    std::string sections;
    for (const std::int32_t keyLen : KeyLengths) {
        sections += sectionHeader(keyLen) + "\r\n";
        int I = 0;
        for (const TableRecord& record : readTable(keyLen)) {
            ++I;
            const Bytes key = test::fromHex(record.keyText);
            // Records 1 to 64 give a plaintext to encrypt, 65 to 128 a ciphertext to decrypt. The
            // lines come out as PT then CT either way, so the two references below only choose
            // which side was read and which computed.
            const bool encrypting = I <= 64;
            const Bytes result = encrypting ? reference::encryptBlock(key, record.block)
                                            : reference::decryptBlock(key, record.block);
            const Bytes& plaintext = encrypting ? record.block : result;
            const Bytes& ciphertext = encrypting ? result : record.block;
            sections += recordNumber(I) + line("KEY", record.keyText) + line("PT", toUpperHex(plaintext)) +
                        line("CT", toUpperHex(ciphertext));
        }
    }
    expectReport("ecb_tbl.txt", sections);
}

TEST(BLOCK_SUITE(KnownAnswers), IntermediateValues) {
    std::string sections;
    for (const std::int32_t keyLen : KeyLengths) {
        const Bytes key = countingBytes(static_cast<std::size_t>(keyLen / 8));
        const Bytes plaintext = countingBytes(BlockBytes);
        const std::vector<Bytes> states = reference::encryptionStates(key, plaintext);
        const int Nr = static_cast<int>(states.size()) - 1;
        // The longer of key and block decides the rounds: K=128 with B=256 gives 256 / 32 + 6 =
        // 14, and with B=256 all three sections have 14.
        EXPECT_EQ(Nr, (keyLen > BlockBits ? keyLen : BlockBits) / 32 + 6);
        const Bytes& ciphertext = states.back();

        // Unlike the other three reports, KEY follows the KEYSIZE line with no empty line between
        // them.
        sections += sectionHeader(keyLen) + line("KEY", toUpperHex(key));
        sections +=
            "\r\nIntermediate Ciphertext Values (Encryption)\r\n\r\n" + line("PT", toUpperHex(plaintext));
        // The state after the last round is left out because it is the ciphertext, written below
        // as plain CT: 14 rounds give CT1 to CT13, then CT.
        for (int r = 1; r < Nr; ++r) {
            sections += line("CT" + std::to_string(r), toUpperHex(states[static_cast<std::size_t>(r)]));
        }
        sections += line("CT", toUpperHex(ciphertext));
        sections +=
            "\r\nIntermediate Ciphertext Values (Decryption)\r\n\r\n" + line("CT", toUpperHex(ciphertext));
        for (int d = 1; d < Nr; ++d) {
            // PTd is the ciphertext with d rounds undone. With 14 rounds, PT1 is the state after
            // round 13 and PT13 the one after round 1.
            sections += line("PT" + std::to_string(d),
                             toUpperHex(reference::decryptToRound(key, ciphertext, Nr - d)));
        }
        // Round 0 also takes off the initial round key, so this is the plaintext recovered by
        // decryption, not a copy of the input.
        sections += line("PT", toUpperHex(reference::decryptToRound(key, ciphertext, 0)));
    }
    expectReport("ecb_iv.txt", sections);
}

}  // namespace
}  // namespace rijndael::wide
