// The response files: written sets read back as written, the published
// files answered from their own inputs, and every malformed request refused
// at its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher_api/cipher_api.h"
#include "formats/cavp/cavp_answer.h"
#include "formats/cavp/cavp_reader.h"
#include "formats/cavp/cavp_writer.h"
#include "tests/support/files.h"
#include "tests/support/length_pairs.h"
#include "tests/support/published_vectors.h"

namespace rijndael {
namespace {

// Passed both to the header and to answerFile, so an answered file carries the same date line as
// the generated one and the two can be compared byte for byte.
const char* const Date = "Fri Dec 25 08:00:00 2026";

// The third argument is true only for the tests that are not known-answer ones, and only such a
// header has a line more: the one expected for VarTxt further down shows no trace of the 42.
std::vector<std::string> headerOf(const ValidationSuite& suite) {
    return cavp::header(suite, "rijndael-vectors 1.0", !isKnownAnswerTest(suite.test), 42, Date);
}

// False gives the .rsp name of a response file, true the .req name of a request.
std::string nameOf(const ValidationSuite& suite) {
    return cavp::fileName(suite, false);
}

// The published files end their lines with LF and writeFile ends them with CR LF, so a published
// text goes through here before a comparison. The CR is added before every LF unconditionally:
// "a\n" becomes "a\r\n", but a text that already had CR LF would get a second CR, so pass only LF
// text.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// The text after the header: the sections and their records.
std::string recordsOf(const std::string& text) {
    // Cuts at the first [ENCRYPT], which leaves out the header and its date and keeps whatever
    // follows, a later [DECRYPT] section included. Without that heading the result is empty, so
    // two such texts compare equal; a caller has to know that its text is not empty.
    const std::size_t at = text.find("[ENCRYPT]");
    return at == std::string::npos ? std::string() : text.substr(at);
}

// Every file of every pair but the Monte Carlo ones (their chains are the
// test below), written, read and written again: the same bytes, no notes.
TEST(CavpFormat, EveryWrittenFileReadsBackAsWritten) {
    for (const test::LengthPair& pair : test::AllLengthPairs) {
        for (const ChainingMode mode : {ChainingMode::Ecb, ChainingMode::Cbc}) {
            for (const ValidationTest t : ValidationTests) {
                const ValidationSuite suite{t, mode, pair.keyLen, pair.blockLen};
                // Not every test exists for every pair of lengths. GFSbox, for one, is refused by
                // the reader for blocks other than 128 bits, so generating it for a wide pair
                // would fail the test for no reason.
                if (t == ValidationTest::MCT || !isValidationTestDefined(t, pair.keyLen, pair.blockLen)) {
                    continue;
                }
                SCOPED_TRACE(nameOf(suite));
                const cavp::Answer generated = cavp::generatedFile(suite, 42, headerOf(suite));
                // ASSERT, not EXPECT, because the lines below use the file: a failure here leaves
                // the whole test, and the trace set above names the suite it stopped at.
                ASSERT_TRUE(generated.ok);
                const std::string bytes = cavp::writeFile(generated.file);
                // Checked on the bytes themselves, since the reader accepts a line with an LF
                // alone and merely notes it.
                EXPECT_TRUE(test::onlyCrLfLineEnds(bytes));
                const cavp::ReadResult read = cavp::readFile(bytes);
                ASSERT_TRUE(read.ok) << cavp::located(nameOf(suite), read.error);
                EXPECT_TRUE(read.notes.empty());
                // Test and block length are checked by value because the reader takes them from
                // the header lines. A header without a block length line reads as 128-bit blocks.
                EXPECT_EQ(read.file.suite.test, t);
                EXPECT_EQ(read.file.suite.blockLen, pair.blockLen);
                // Comparing the rewritten bytes covers what the fields checked above do not: mode,
                // key length, comment lines and every record.
                EXPECT_EQ(cavp::writeFile(read.file), bytes);
                // The answer to the file's own inputs is the file, but for the date.
                const cavp::Answer answered = cavp::answerFile(read.file, Date);
                ASSERT_TRUE(answered.ok);
                EXPECT_EQ(cavp::writeFile(answered.file), bytes);
            }
        }
    }
}

TEST(CavpFormat, AMonteCarloRequestIsAnsweredWithTheWholeChain) {
    // Key and block differ in length, and CBC brings an IV into the chain, so a mix-up of the two
    // lengths would show in the records.
    const ValidationSuite suite{ValidationTest::MCT, ChainingMode::Cbc, 192, 256};
    const cavp::Answer generated = cavp::generatedFile(suite, 7, headerOf(suite));
    ASSERT_TRUE(generated.ok);
    ASSERT_EQ(generated.file.sections.size(), 2u);
    // One record for each COUNT from 0 to 99; the request below keeps just the first of them.
    EXPECT_EQ(generated.file.sections[1].records.size(), 100u);
    // The request: COUNT = 0 of each section, without results.
    cavp::File request = generated.file;
    // The request is a copy, so the generated file stays whole as the expected value at the end.
    for (cavp::Section& section : request.sections) {
        section.records.resize(1);
        // The result is the ciphertext in an encryption section and the plaintext in a decryption
        // section. Once emptied, its line is no longer written, which is what makes the file a
        // request.
        cavp::resultOf(section, section.records[0]) = {};
    }
    const std::string requestText = cavp::writeFile(request);
    // The first and the last occurrence fall on the same position when the text has just one. With
    // the results emptied, the encryption section has no CIPHERTEXT line left, while the
    // decryption section still has its input.
    EXPECT_EQ(requestText.find("CIPHERTEXT = "), requestText.rfind("CIPHERTEXT = "))
        << "one, the decryption's data";
    const cavp::ReadResult read = cavp::readFile(requestText);
    ASSERT_TRUE(read.ok) << cavp::located("request", read.error);
    const cavp::Answer answered = cavp::answerFile(read.file, Date);
    ASSERT_TRUE(answered.ok);
    // The answer has to rebuild records 1 to 99 of both sections from COUNT = 0 alone and also
    // keep the request's header lines.
    EXPECT_EQ(cavp::writeFile(answered.file), cavp::writeFile(generated.file));
}

TEST(CavpFormat, WideFilesNameTheirBlockLengthInNameAndHeader) {
    const ValidationSuite suite{ValidationTest::VarTxt, ChainingMode::Ecb, 256, 192};
    // The name is made of mode, test and key length; "-b192" is added because the block is not 128
    // bits long, and the 128-bit name below goes without it.
    EXPECT_EQ(cavp::fileName(suite, false), "ECBVarTxt256-b192.rsp");
    EXPECT_EQ(cavp::fileName({ValidationTest::MMT, ChainingMode::Cbc, 128, 128}, true), "CBCMMT128.req");
    const std::vector<std::string> expected = {
        "# rijndael-vectors 1.0",
        "# Config info for aes_values",
        "# AESVS VarTxt test data for ECB",
        "# State : Encrypt and Decrypt",
        "# Key Length : 256",
        "# Block Length : 192",
        std::string("# Generated on ") + Date,
    };
    EXPECT_EQ(headerOf(suite), expected);
}

// ---- The published files ----------------------------------------------------

// For 128-bit blocks the known-answer files' records are the published
// records byte for byte (LF line ends aside); the multi-block files' inputs
// are the program's own, so those are compared by answering them below.
TEST(CavpFormat, KnownAnswerFilesOf128BitBlocksHoldThePublishedRecords) {
    const std::string directory = test::publishedAesDirectory();
    // The published files are optional, so a missing directory skips the test instead of failing
    // it.
    if (directory.empty()) {
        GTEST_SKIP() << test::publishedAesMissing();
    }
    for (const ChainingMode mode : {ChainingMode::Ecb, ChainingMode::Cbc}) {
        for (const ValidationTest t : {ValidationTest::GFSbox, ValidationTest::KeySbox,
                                       ValidationTest::VarKey, ValidationTest::VarTxt}) {
            // Key lengths vary while the block stays at 128 bits, the block length of the
            // published files.
            for (const std::int32_t keyLen : {128, 192, 256}) {
                const ValidationSuite suite{t, mode, keyLen, 128};
                SCOPED_TRACE(nameOf(suite));
                const std::string published = test::readFile(
                    directory + (mode == ChainingMode::Cbc ? "/CBC/" : "/ECB/") + nameOf(suite));
                // Needed because recordsOf turns an empty text into an empty string, which says
                // nothing about the records.
                ASSERT_FALSE(published.empty());
                // Any seed would do here, since the inputs of these four tests are fixed.
                const cavp::Answer generated = cavp::generatedFile(suite, 0, headerOf(suite));
                ASSERT_TRUE(generated.ok);
                EXPECT_EQ(recordsOf(cavp::writeFile(generated.file)), recordsOf(withCrLf(published)));
            }
        }
    }
}

TEST(CavpFormat, EveryPublishedFileIsAnsweredFromItsOwnInputs) {
    const std::vector<std::string> files = test::publishedRspFiles();
    if (files.empty()) {
        GTEST_SKIP() << test::publishedAesMissing();
    }
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string published = test::readFile(path);
        const cavp::ReadResult read = cavp::readFile(published);
        ASSERT_TRUE(read.ok) << cavp::located(path, read.error);
        ASSERT_EQ(read.notes.size(), 1u);
        EXPECT_EQ(read.notes[0].line, 1u);
        EXPECT_NE(read.notes[0].text.find("LF line ends"), std::string::npos);
        const cavp::Answer answered = cavp::answerFile(read.file, "Fri Apr 22 15:11:26 2011");
        ASSERT_TRUE(answered.ok);
        const std::string expected = withCrLf(published);
        const std::string written = cavp::writeFile(answered.file);
        // The date line differs from file to file; the records not at all.
        EXPECT_EQ(recordsOf(written), recordsOf(expected));
        // Compares the header lines above the date, which recordsOf has cut off. Together the two
        // checks leave out just the lines from "# Generated" to [ENCRYPT].
        EXPECT_EQ(written.substr(0, written.find("# Generated")),
                  expected.substr(0, expected.find("# Generated")));
    }
}

// ---- Malformed files ----------------------------------------------------------

const char* const GoodHeader =
    "# CAVS 11.1\n# Config info for aes_values\n# AESVS GFSbox test data for CBC\n"
    "# State : Encrypt and Decrypt\n# Key Length : 128\n# Generated on Fri Apr 22 15:11:26 2011\n\n";
// Four lines without a closing blank line, so a case can go on with the same record or end it by
// adding "\n" first. It has no CIPHERTEXT line, as in a request, and its IV line makes it a CBC
// record.
const char* const GoodRecord =
    "COUNT = 0\nKEY = 00000000000000000000000000000000\nIV = 00000000000000000000000000000000\n"
    "PLAINTEXT = f34481ec3cc627bacd5dc3fb08f273e6\n";

std::string withHeader(const std::string& test, const std::string& mode, const std::string& keyLength) {
    return "# CAVS 11.1\n# AESVS " + test + " test data for " + mode + "\n# Key Length : " + keyLength +
           "\n\n[ENCRYPT]\n\n" + GoodRecord;
}

TEST(CavpFormat, MalformedFilesAreRefusedAtTheirLine) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t line;
        const char* message;  // a part of it
    };
    const std::string good = std::string(GoodHeader) + "[ENCRYPT]\n\n";
    // A bad line is refused where it stands, but something left out has no line of its own. A
    // missing KEY, IV or data line is reported at the record's COUNT line (10), a section without
    // records at its heading (8), and a missing key length at the blank line that ends the header
    // (2). In the last case 64 digits are two blocks of data and 32 digits one block of result,
    // refused at the result's line, 9.
    const Case cases[] = {
        {"empty file", "", 1, "no '# AESVS"},
        {"mode CFB", withHeader("GFSbox", "CFB128", "128"), 2, "mode 'CFB128' is not one this program has"},
        {"mode OFB", withHeader("MMT", "OFB", "128"), 2, "mode 'OFB'"},
        {"mode CTR", withHeader("MMT", "CTR", "128"), 2, "mode 'CTR'"},
        {"mode XTS", withHeader("MMT", "XTS", "128"), 2, "mode 'XTS'"},
        {"unknown test", withHeader("SBoxes", "ECB", "128"), 2, "unknown test 'SBoxes'"},
        {"key length 512", withHeader("VarKey", "ECB", "512"), 3, "key length '512' is not 128, 192 or 256"},
        {"key length text", withHeader("VarKey", "ECB", "12x"), 3, "key length '12x'"},
        {"no key length", "# AESVS MMT test data for ECB\n\n[ENCRYPT]\n", 2, "no '# Key Length"},
        {"a second test",
         "# AESVS VarKey test data for ECB\n# Key Length : 128\n# AESVS MCT test data for ECB\n", 3,
         "a test or mode other than line 1's: '# AESVS MCT test data for ECB'"},
        {"a second mode", "# AESVS MMT test data for ECB\n# AESVS MMT test data for CBC\n", 2,
         "a test or mode other than line 1's"},
        {"a second key length", "# AESVS MMT test data for ECB\n# Key Length : 128\n# Key Length : 256\n", 3,
         "a key length other than line 2's: '# Key Length : 256'"},
        {"a second block length",
         "# AESVS MMT test data for ECB\n# Key Length : 128\n# Block Length : 192\n# Block Length : 256\n", 4,
         "a block length other than line 3's"},
        {"wide GFSbox", "# AESVS GFSbox test data for ECB\n# Key Length : 128\n# Block Length : 192\n\n", 4,
         "GFSbox is defined for 128-bit blocks only"},
        {"block length 64", "# AESVS MMT test data for ECB\n# Key Length : 128\n# Block Length : 64\n", 3,
         "block length '64'"},
        {"no section", std::string(GoodHeader), 7, "no [ENCRYPT] or [DECRYPT] section"},
        {"unknown section", std::string(GoodHeader) + "[VERIFY]\n", 8, "unknown section '[VERIFY]'"},
        {"second section", good + GoodRecord + "\n[ENCRYPT]\n", 15, "a second [ENCRYPT] section"},
        {"empty section", good + "[DECRYPT]\n\n", 8, "a section without records"},
        {"record before a section", std::string(GoodHeader) + GoodRecord, 8, "before [ENCRYPT] or [DECRYPT]"},
        {"comment among records", good + "# note\n", 10, "a comment line after the header"},
        {"unknown field", good + GoodRecord + "TAG = 00\n", 14, "unknown field 'TAG'"},
        {"no equals", good + "COUNT 0\n", 10, "not a 'NAME = value' line"},
        {"COUNT from 1", good + "COUNT = 1\n", 10, "COUNT = 1 where COUNT = 0 was due"},
        {"COUNT skipped", good + GoodRecord + "\nCOUNT = 2\n", 15, "COUNT = 2 where COUNT = 1 was due"},
        {"no blank line", good + GoodRecord + "COUNT = 1\n", 14, "a blank line ends each record"},
        {"field before COUNT", good + "KEY = 00\n", 10, "'KEY' before the record's COUNT line"},
        {"second KEY", good + GoodRecord + "KEY = 00000000000000000000000000000000\n", 14,
         "a second KEY line"},
        {"short key", good + "COUNT = 0\nKEY = 0000\n", 11, "KEY has 2 bytes; a 128-bit key has 16"},
        {"odd digits", good + "COUNT = 0\nKEY = 000\n", 11, "KEY is not hexadecimal bytes: '000'"},
        {"not hex", good + "COUNT = 0\nKEY = 0g\n", 11, "KEY is not hexadecimal bytes: '0g'"},
        {"control byte echoed", good + "COUNT = 0\nKEY = 0\x01\n", 11, "'0\\x01'"},
        {"empty value", good + "COUNT = 0\nKEY =\n", 11, "KEY is not hexadecimal bytes: ''"},
        {"short IV", good + "COUNT = 0\nIV = 00\n", 11, "IV has 1 bytes; a 128-bit block has 16"},
        {"two blocks in GFSbox", good + "COUNT = 0\nPLAINTEXT = " + std::string(64, '0') + "\n", 11,
         "GFSbox records hold one block of 16"},
        {"no key", good + "COUNT = 0\nIV = 00000000000000000000000000000000\n\n", 10,
         "record COUNT = 0 has no KEY line"},
        {"no IV in CBC", good + "COUNT = 0\nKEY = 00000000000000000000000000000000\n\n", 10,
         "has no IV line"},
        {"no data",
         good + "COUNT = 0\nKEY = 00000000000000000000000000000000\nIV = 00000000000000000000000000000000\n",
         10, "has no PLAINTEXT line"},
        {"IV in ECB", withHeader("VarKey", "ECB", "128"), 9, "an IV line in an ECB file"},
        {"part of a block in MMT",
         "# AESVS MMT test data for ECB\n# Key Length : 128\n\n[DECRYPT]\n\nCOUNT = 0\nCIPHERTEXT = 0011\n",
         7, "CIPHERTEXT has 2 bytes, not whole blocks of 16"},
        {"result of another length",
         "# AESVS MMT test data for ECB\n# Key Length : 128\n\n[ENCRYPT]\n\nCOUNT = 0\n"
         "KEY = 00000000000000000000000000000000\nPLAINTEXT = " +
             std::string(64, '0') + "\nCIPHERTEXT = " + std::string(32, '0') + "\n",
         9, "the result is not as long as the data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cavp::ReadResult read = cavp::readFile(c.text);
        // ASSERT, because the error has a meaning only when reading failed.
        ASSERT_FALSE(read.ok);
        EXPECT_EQ(read.error.line, c.line) << read.error.text;
        EXPECT_NE(read.error.text.find(c.message), std::string::npos) << read.error.text;
        // The form is name, line and text joined by colons, such as "f.req:10: ...".
        EXPECT_EQ(cavp::located("f.req", read.error),
                  "f.req:" + std::to_string(c.line) + ": " + read.error.text);
    }
}

TEST(CavpFormat, LayoutDifferencesAreNotesAtTheirFirstLine) {
    const std::string text =
        std::string("# AESVS GFSbox test data for ECB\r\n# Key Length : 128\r\n\r\n[DECRYPT]\r\n\r\n") +
        "COUNT = 0\r\nPLAINTEXT = F34481EC3CC627BACD5DC3FB08F273E6\n"
        "KEY = 00000000000000000000000000000000\r\n"
        "CIPHERTEXT = 0336763e966d92595a567cc9ce537f5e\r\n";
    const cavp::ReadResult read = cavp::readFile(text);
    // Differences of layout do not refuse a file; the reader takes it and lists them as notes.
    ASSERT_TRUE(read.ok) << read.error.text;
    ASSERT_EQ(read.notes.size(), 3u);
    EXPECT_EQ(read.notes[0].line, 7u);  // the one line with an LF alone
    EXPECT_NE(read.notes[0].text.find("LF line ends"), std::string::npos);
    EXPECT_EQ(read.notes[1].line, 7u);
    EXPECT_NE(read.notes[1].text.find("upper-case"), std::string::npos);
    // The order is noted at KEY, the first line to come too late: in this decryption section it
    // follows PLAINTEXT, the result.
    EXPECT_EQ(read.notes[2].line, 8u);
    EXPECT_NE(read.notes[2].text.find("another order"), std::string::npos);
    // Either case reads as the same bytes.
    EXPECT_EQ(read.file.sections[0].records[0].plaintext.bytes[0], 0xf3);
}

}  // namespace
}  // namespace rijndael
