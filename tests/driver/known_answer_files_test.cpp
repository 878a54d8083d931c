// The four known-answer files, the frame of all eight reports and the console
// transcript of the one whole run of the program (the full_run fixture). The
// expected files are built here from their layout, with every ciphertext and
// plaintext from libcrypto's AES and the intermediate values from the
// reference Rijndael, and compared line by line with what the program wrote.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/aes_oracle.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/line_diff.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael::test {
namespace {

std::string upperHex(const Bytes& bytes) {
    return toUpperHex(bytes);
}

// One 128-bit block through libcrypto's AES.
Bytes opensslBlock(const Bytes& key, const Bytes& block, bool encrypt) {
    return opensslEcb(encrypt ? AesDirection::Encrypt : AesDirection::Decrypt, key, block);
}

// The order is the order of the KEYSIZE sections in each known-answer file and of the console
// lines, so the loops below and the indexed checks depend on it as well as on the values.
constexpr int KeyLengths[] = {128, 192, 256};
// Ten equals signs here and eleven in Rule11. Neither ends in CR LF, because a report stops right
// after its closing rule.
constexpr const char* Rule10 = "\r\n==========";
constexpr const char* Rule11 = "\r\n===========";

std::string runFile(const std::string& name) {
    return readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/" + name);
}

// Fills the two %s places of a title format, file name first. The buffer bounds the result:
// snprintf cuts text beyond 4095 characters, which would show up as a title mismatch. The longest
// format used here is 605 characters before filling.
std::string format(const char* pattern, const std::string& a, const std::string& b) {
    std::vector<char> out(4096);
    std::snprintf(out.data(), out.size(), pattern, a.c_str(), b.c_str());
    return out.data();
}

// The ten-line title format of every report but the tables report.
std::string titleFormat(const std::string& modeLine, const std::string& testLine) {
    // The result is still a printf pattern: both %s stay in place until title() fills them, so
    // modeLine and testLine must hold no percent sign. There is no CR LF at the end; title() adds
    // it.
    return "\r\n=========================\r\n\r\nFILENAME:  \"%s\"\r\n\r\n" + modeLine + "\r\n" + testLine +
           "\r\n\r\nAlgorithm Name: Rijndael\r\nPrincipal Submitter: %s";
}

// Must stay defined above Frames, which copies it: objects at namespace scope in one source file
// are initialised in the order of their definitions.
const std::string TablesTitleFormat =
    "/* Description of what tables are tested:\r\n"
    "   The provided implementations each use a different set of tables\r\n"
    "    - Java implementation: uses no tables\r\n"
    "    - reference C implementation: uses Logtable, Alogtable, S, Si, rcon\r\n"
    "    - fast C implementation: uses Logtable, Alogtable,  rcon\r\n"
    "        and additionally, T1, T2, T3, T4, T5, T6, T7, T8\r\n"
    "        and (for the inverse key schedule only) U1, U2, U3, U4.\r\n"
    "   All these tables are tested.\r\n" +
    titleFormat("Electronic Codebook (ECB) Mode", "Tables Known Answer Tests");

// The title block as written: formatted, then CR LF.
std::string title(const std::string& formatText, const std::string& fileName) {
    return format(formatText.c_str(), fileName, "Mira Tollens") + "\r\n";
}

// One row for each report. The expected-file builders pick rows by position (0 for ecb_vk.txt, 1
// for ecb_vt.txt, 3 for ecb_iv.txt), so reordering the rows breaks them. The known-answer files
// close with the ten-sign rule, the Monte Carlo files with the eleven-sign one.
const struct ReportFrame {
    const char* name;
    std::string titleFormat;
    const char* rule;
} Frames[] = {
    {"ecb_vk.txt", titleFormat("Electronic Codebook (ECB) Mode", "Variable Key Known Answer Tests"), Rule10},
    {"ecb_vt.txt", titleFormat("Electronic Codebook (ECB) Mode", "Variable Text Known Answer Tests"), Rule10},
    {"ecb_tbl.txt", TablesTitleFormat, Rule10},
    {"ecb_iv.txt", titleFormat("Electronic Codebook (ECB) Mode", "Intermediate Value Known Answer Tests"),
     Rule10},
    {"ecb_e_m.txt", titleFormat("Electronic Codebook (ECB) Mode - ENCRYPTION", "Monte Carlo Test"), Rule11},
    {"ecb_d_m.txt", titleFormat("Electronic Codebook (ECB) Mode - DECRYPTION", "Monte Carlo Test"), Rule11},
    {"cbc_e_m.txt", titleFormat("Cipher Block Chaining (CBC) Mode - ENCRYPTION", "Monte Carlo Test"), Rule11},
    {"cbc_d_m.txt", titleFormat("Cipher Block Chaining (CBC) Mode - DECRYPTION", "Monte Carlo Test"), Rule11},
};

// Callers often pass text that itself begins with CR LF. After a finished line that gives an empty
// line first: "\r\nI=1" becomes an empty line and then I=1.
std::string line(const std::string& text) {
    return text + "\r\n";
}

// Ends right after the KEYSIZE line. The three callers add another CR LF for the empty line their
// files have there; the intermediate value file has none.
std::string sectionHeader(int keyLen) {
    return "\r\n==========\r\n\r\nKEYSIZE=" + std::to_string(keyLen) + "\r\n";
}

// Key text with only bit i set, for keyLen / 4 digits.
std::string singleBitKey(int keyLen, int i) {
    // Bit 0 is the leftmost bit, the top bit of the first hex digit. For i = 5 the digit index is
    // 1 and "8421"[1] is 4, so the key text starts 04 and the rest is zeros.
    std::string key(static_cast<std::size_t>(keyLen / 4), '0');
    key[static_cast<std::size_t>(i / 4)] = "8421"[i % 4];
    return key;
}

std::string expectedVariableKey() {
    std::string out = title(Frames[0].titleFormat, "ecb_vk.txt");
    const Bytes zero(16, 0);
    for (const int keyLen : KeyLengths) {
        out += sectionHeader(keyLen) + "\r\n" + line("PT=" + upperHex(zero));
        // One record for each key bit, so the sections grow with the key: 128, 192 and 256
        // records. The printed index is one higher than the bit number.
        for (int i = 0; i < keyLen; ++i) {
            const std::string key = singleBitKey(keyLen, i);
            out += line("\r\nI=" + std::to_string(i + 1)) + line("KEY=" + key) +
                   line("CT=" + upperHex(opensslBlock(fromHex(key), zero, true)));
        }
    }
    return out + Rule10;
}

std::string expectedVariableText() {
    std::string out = title(Frames[1].titleFormat, "ecb_vt.txt");
    for (const int keyLen : KeyLengths) {
        const Bytes key(static_cast<std::size_t>(keyLen / 8), 0);
        out += sectionHeader(keyLen) + "\r\n" + line("KEY=" + upperHex(key));
        for (int i = 0; i < 128; ++i) {
            Bytes block(16, 0);
            // Bits count from the top of each byte, as in the key texts. For i = 10 this is byte 1
            // with 0x80 >> 2 = 0x20, so PT starts 0020. The block is 128 bits for every key
            // length, hence 128 records in each section.
            block[static_cast<std::size_t>(i / 8)] = static_cast<std::uint8_t>(0x80 >> (i % 8));
            out += line("\r\nI=" + std::to_string(i + 1)) + line("PT=" + upperHex(block)) +
                   line("CT=" + upperHex(opensslBlock(key, block, true)));
        }
    }
    return out + Rule10;
}

std::string expectedTables() {
    std::string out = title(TablesTitleFormat, "ecb_tbl.txt");
    for (const int keyLen : KeyLengths) {
        out += sectionHeader(keyLen) + "\r\n";
        // The inputs come from the table.128, table.192 and table.256 files in the run directory;
        // only the answers are computed here. Each file must supply at least 128 records, one a
        // line.
        const std::vector<std::string> records = splitCrLf(runFile("table." + std::to_string(keyLen)));
        for (int n = 0; n < 128; ++n) {
            const std::string& record = records[static_cast<std::size_t>(n)];
            const std::string keyText = record.substr(0, static_cast<std::size_t>(keyLen / 4));
            std::string blockText;
            // After the key digits each block byte takes three characters, a separator and two hex
            // digits. With a 128-bit key the key fills positions 0 to 31, so byte 0 is read at 33
            // and byte 1 at 36.
            for (std::size_t j = 0; j < 16; ++j) blockText += record.substr(keyText.size() + 3 * j + 1, 2);
            const Bytes read = fromHex(blockText);
            // The first 64 records give a plaintext to encrypt, the other 64 a ciphertext to
            // decrypt. So for I=64 the block read is printed as PT, and for I=65 as CT with the
            // computed block as PT.
            const bool encrypting = n < 64;
            const Bytes result = opensslBlock(fromHex(keyText), read, encrypting);
            out += line("\r\nI=" + std::to_string(n + 1)) + line("KEY=" + keyText) +
                   line("PT=" + upperHex(encrypting ? read : result)) +
                   line("CT=" + upperHex(encrypting ? result : read));
        }
    }
    return out + Rule10;
}

int roundsFor(int keyLen) {
    // Gives 10, 12 and 14 rounds for 128, 192 and 256-bit keys. This holds for 128-bit blocks, the
    // size all these files use.
    return keyLen / 32 + 6;
}

std::string expectedIntermediateValues() {
    std::string out = title(Frames[3].titleFormat, "ecb_iv.txt");
    for (const int keyLen : KeyLengths) {
        Bytes key(static_cast<std::size_t>(keyLen / 8));
        for (std::size_t k = 0; k < key.size(); ++k) key[k] = static_cast<std::uint8_t>(k);
        const Bytes pt = fromHex(countingHex(0, 16));
        // The states are indexed by round number, and rounds 1 to Nr - 1 are read from them. The
        // final ciphertext is taken from libcrypto instead, so the two sources together cover the
        // whole encryption.
        const std::vector<Bytes> states = reference::encryptionStates(key, pt);
        const int Nr = roundsFor(keyLen);
        auto stateHex = [&](int r) { return upperHex(states[static_cast<std::size_t>(r)]); };
        const std::string ct = upperHex(opensslBlock(key, pt, true));

        out += "\r\n==========\r\n\r\n" + line("KEYSIZE=" + std::to_string(keyLen)) +
               line("KEY=" + upperHex(key)) + line("\r\nIntermediate Ciphertext Values (Encryption)\r\n") +
               line("PT=" + upperHex(pt));
        for (int r = 1; r < Nr; ++r) out += line("CT" + std::to_string(r) + "=" + stateHex(r));
        out += line("CT=" + ct);
        out += line("\r\nIntermediate Ciphertext Values (Decryption)\r\n") + line("CT=" + ct);
        // Decryption passes through the encryption states in reverse, so PTd is the state after
        // round Nr - d. With a 128-bit key PT1 repeats CT9 and PT9 repeats CT1.
        for (int d = 1; d < Nr; ++d) out += line("PT" + std::to_string(d) + "=" + stateHex(Nr - d));
        out += line("PT=" + upperHex(pt));
    }
    return out + Rule10;
}

void expectSameReport(const std::string& got, const std::string& expected) {
    test::expectSameLines(got, expected, "the report");
}

TEST(KnownAnswerFiles, TheRunEndedWithExitCode0) {
    // The comparison is with the whole file, so a line end after the digit would fail too.
    EXPECT_EQ(runFile("exit_code.txt"), "0");
}

TEST(KnownAnswerFiles, VariableKeyFileIsExact) {
    expectSameReport(runFile("ecb_vk.txt"), expectedVariableKey());
}
TEST(KnownAnswerFiles, VariableTextFileIsExact) {
    expectSameReport(runFile("ecb_vt.txt"), expectedVariableText());
}
TEST(KnownAnswerFiles, TablesFileIsExact) {
    expectSameReport(runFile("ecb_tbl.txt"), expectedTables());
}
TEST(KnownAnswerFiles, IntermediateValueFileIsExact) {
    expectSameReport(runFile("ecb_iv.txt"), expectedIntermediateValues());
}

TEST(ReportFrames, TitleBlocksAndClosingRulesOfAllEightFiles) {
    // Pins the constant before its %s places are filled. The title check below uses this same
    // constant, so the length is a separate guard against an accidental edit here.
    EXPECT_EQ(TablesTitleFormat.size(), 605u) << "the tables title format text";
    for (const ReportFrame& frame : Frames) {
        SCOPED_TRACE(frame.name);
        const std::string text = runFile(frame.name);
        const std::string expectedTitle = title(frame.titleFormat, frame.name);
        // A file shorter than the title yields a shorter substring and fails the comparison; it
        // does not throw.
        EXPECT_EQ(text.substr(0, expectedTitle.size()), expectedTitle);
        const std::string rule = frame.rule;
        // The last block line's CR LF, then the rule, and nothing after it.
        const std::string ending = "\r\n" + rule;
        // Guards the unsigned subtractions below; the extra 1 is for the character just before the
        // ending, which is read as well.
        ASSERT_GE(text.size(), ending.size() + 1);
        EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
        // The line before the closing rule must be a value line, not another rule.
        EXPECT_NE(text[text.size() - ending.size() - 1], '=');
        EXPECT_TRUE(onlyCrLfLineEnds(text)) << "a CR or LF on its own";
    }
    // rfind with position 0 tests for a prefix. The tables report opens directly with its
    // description, while the variable-key report opens with an empty line.
    EXPECT_EQ(runFile("ecb_tbl.txt").rfind("/* Description of what tables are tested:\r\n", 0), 0u);
    EXPECT_EQ(runFile("ecb_vk.txt").substr(0, 2), "\r\n");
}

// Record counts and the key texts, checked from the files themselves.
TEST(KnownAnswerFiles, SectionsHoldTheirRecords) {
    const struct {
        const char* name;
        int records[3];
    } files[] = {
        {"ecb_vk.txt", {128, 192, 256}}, {"ecb_vt.txt", {128, 128, 128}}, {"ecb_tbl.txt", {128, 128, 128}}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::vector<std::string> lines = splitCrLf(runFile(file.name));
        // Stays -1 until the first KEYSIZE line, so a record that comes before any section fails
        // the assertion below and never becomes an index.
        int section = -1;
        std::vector<int> counts(3, 0);
        for (const std::string& l : lines) {
            if (l.rfind("KEYSIZE=", 0) == 0) {
                ++section;
                ASSERT_LT(section, 3);
                EXPECT_EQ(l, "KEYSIZE=" + std::to_string(KeyLengths[section]));
            } else if (l.rfind("I=", 0) == 0) {
                ASSERT_GE(section, 0);
                // The counter starts again in each section, so the expected numbers run 1, 2, 3
                // and so on; a gap, a repeat or a wrong order fails at that line.
                EXPECT_EQ(l, "I=" + std::to_string(++counts[static_cast<std::size_t>(section)]));
            } else if (l.rfind("KEY=", 0) == 0 && std::string(file.name) == "ecb_vk.txt") {
                // A hex digit with at most one bit set is 0, 1, 2, 4 or 8. The search starts at 4
                // to skip the text KEY=.
                EXPECT_EQ(l.find_first_not_of("01248", 4), std::string::npos) << l;
            }
        }
        // A section that is absent leaves its count at 0 and fails here.
        for (int s = 0; s < 3; ++s) EXPECT_EQ(counts[static_cast<std::size_t>(s)], file.records[s]);
    }
}

TEST(IntermediateValueFile, DecryptionRepeatsTheEncryptionRoundsBackwards) {
    const std::vector<std::string> lines = splitCrLf(runFile("ecb_iv.txt"));
    for (const int keyLen : KeyLengths) {
        SCOPED_TRACE(keyLen);
        const int Nr = roundsFor(keyLen);
        std::size_t at = 0;
        while (at < lines.size() && lines[at] != "KEYSIZE=" + std::to_string(keyLen)) ++at;
        ASSERT_LT(at, lines.size());
        // KEYSIZE, KEY, empty, heading, empty, PT, CT1 .. CT(Nr-1), CT,
        // empty, heading, empty, CT, PT1 .. PT(Nr-1), PT.
        const std::size_t firstCt = at + 6;
        // CT1 to CT(Nr-1) and the final CT take Nr lines, then come an empty line, the heading, an
        // empty line and the repeated CT. With Nr = 10, PT1 is 14 lines after CT1.
        const std::size_t firstPt = firstCt + static_cast<std::size_t>(Nr) + 4;
        ASSERT_LT(firstPt + static_cast<std::size_t>(Nr), lines.size());
        EXPECT_EQ(lines[at + 1].substr(0, 4), "KEY=") << "no empty line after KEYSIZE";
        for (int d = 1; d < Nr; ++d) {
            const std::string pt = lines[firstPt + static_cast<std::size_t>(d - 1)];
            // Pairs PTd with CT(Nr-d). For Nr = 10 and d = 1 the offset is 8, the line of CT9.
            const std::string ct = lines[firstCt + static_cast<std::size_t>(Nr - d - 1)];
            EXPECT_EQ(pt.substr(0, pt.find('=')), "PT" + std::to_string(d));
            EXPECT_EQ(ct.substr(0, ct.find('=')), "CT" + std::to_string(Nr - d));
            // Compares from the equals sign on, since the labels differ. Both values come from the
            // program's file, so this check needs no outside cipher.
            EXPECT_EQ(pt.substr(pt.find('=')), ct.substr(ct.find('=')));
        }
        EXPECT_EQ(lines[firstPt + static_cast<std::size_t>(Nr) - 1], lines[at + 5])
            << "the last PT is the plaintext";
        EXPECT_EQ(lines[firstPt - 1], lines[firstCt + static_cast<std::size_t>(Nr) - 1]) << "CT repeated";
    }
}

TEST(IntermediateValueFile, FirstRoundValuesAreFips197Rounds) {
    // Round 1 by hand, for the 128-bit key 00 01 .. 0F and the plaintext
    // 00 01 .. 0F: round key 0 turns the plaintext into zeros, S gives 0x63
    // everywhere, which the row shift and the column mixing keep, so X1 is
    // 0x63 XOR round key 1 in every byte.
    const std::vector<std::string> lines = splitCrLf(runFile("ecb_iv.txt"));
    Bytes key(16);
    for (std::size_t k = 0; k < 16; ++k) key[k] = static_cast<std::uint8_t>(k);
    const Bytes x1 = reference::encryptRounds(key, fromHex(countingHex(0, 16)), 1);
    // FIPS-197 Appendix C.1 uses the same key and lists its round key 1.
    const Bytes roundKey1 = fromHex("d6aa74fdd2af72fadaa678f1d6ab76fe");
    Bytes expected(16);
    // The first byte is 0x63 ^ 0xD6 = 0xB5 and the second 0x63 ^ 0xAA = 0xC9, so the line starts
    // CT1=B5C9.
    for (std::size_t k = 0; k < 16; ++k) expected[k] = static_cast<std::uint8_t>(0x63 ^ roundKey1[k]);
    // Checks the reference implementation against the hand calculation before the program's file
    // is checked against the same value.
    EXPECT_EQ(upperHex(x1), upperHex(expected));
    bool found = false;
    for (const std::string& l : lines) {
        if (l.rfind("CT1=", 0) == 0) {
            EXPECT_EQ(l, "CT1=" + upperHex(expected));
            found = true;
            // Each key length has a CT1 line, and the hand calculation is for 128 bits, the first
            // section, so the search stops at the first match.
            break;
        }
    }
    EXPECT_TRUE(found);
}

TEST(Console, TranscriptOfTheWholeRun) {
    const std::string console = runFile("console.txt");
    std::string expected;
    const char* kats[] = {"Variable-Key KAT", "Variable-Text KAT", "Tables KAT", "Intermediate value KAT"};
    for (const char* kat : kats) {
        for (const int keyLen : KeyLengths) {
            // There are two spaces before done: one follows the colon and one belongs to " done.",
            // with no progress dots between them as in the Monte Carlo lines.
            expected += std::string("Executing ") + kat + " (key " + std::to_string(keyLen) + "):  done.\r\n";
        }
    }
    // Must be an assertion that ends the test: with a console shorter than the expected text, the
    // substr below would throw.
    ASSERT_EQ(console.substr(0, expected.size()), expected) << "the known-answer part";
    const std::vector<std::string> rest = splitCrLf(console.substr(expected.size()));
    ASSERT_EQ(rest.size(), 14u) << "twelve Monte Carlo lines, the prompt line, nothing after";
    int n = 0;
    for (const char* mode : {"ECB", "CBC"}) {
        for (const char* direction : {"ENCRYPT", "DECRYPT"}) {
            for (const int keyLen : KeyLengths) {
                // Each line carries 400 dots. The text between "done (" and the closing ")." is
                // the elapsed time, which changes from run to run, so only the start and the end
                // are compared.
                const std::string start = std::string("Executing ") + mode + " MCT (" + direction + ", key " +
                                          std::to_string(keyLen) + "): " + std::string(400, '.') + " done (";
                const std::string& l = rest[static_cast<std::size_t>(n++)];
                EXPECT_EQ(l.substr(0, start.size()), start);
                EXPECT_EQ(l.substr(l.size() - 2), ").");
            }
        }
    }
    EXPECT_EQ(rest[12], "* hit <enter> to exit...");
    // The empty last element shows that the prompt line ended in CR LF and that nothing followed
    // it.
    EXPECT_EQ(rest[13], "");
}

}  // namespace
}  // namespace rijndael::test
