// The records of the validation tests: their inputs as the tests define them,
// their answers against the plain reference Rijndael for every pair, and the
// published known-answer and multi-block files reproduced record by record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher_api/cipher_api.h"
#include "records/seeded_generator.h"
#include "records/validation_cases.h"
#include "records/validation_compute.h"
#include "tests/support/bytes.h"
#include "tests/support/length_pairs.h"
#include "tests/support/published_vectors.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael {
namespace {

using test::Bytes;
using test::toHex;
namespace reference = test::reference;

ValidationSuite suiteOf(ValidationTest t, ChainingMode mode, const test::LengthPair& pair) {
    return {t, mode, pair.keyLen, pair.blockLen};
}

// SplitMix64's published first outputs from seed 0: the generator, and so
// every seeded set, is the same on every machine.
TEST(SeededGenerator, GivesSplitMix64sKnownOutputs) {
    SeededGenerator generator(0);
    EXPECT_EQ(generator.next(), 0xE220A8397B1DCDAFu);
    EXPECT_EQ(generator.next(), 0x6E789E6AA1B965F4u);
    EXPECT_EQ(generator.next(), 0x06C45D188009454Fu);
    // Ten bytes take one whole 64-bit output and two bytes of the next, low byte first:
    // E220A8397B1DCDAF gives af cd 1d 7b 39 a8 20 e2, and 6E789E6AA1B965F4 then gives f4 65. A
    // fresh generator is used because the one above has already moved on three outputs.
    std::uint8_t bytes[10];
    SeededGenerator(0).fill(bytes, sizeof bytes);
    EXPECT_EQ(toHex(bytes, sizeof bytes), "afcd1d7b39a820e2f465");
}

TEST(KnownAnswerCases, HoldTheRecordsOfEachTestForEveryPair) {
    for (const test::LengthPair& pair : test::AllLengthPairs) {
        for (const ChainingMode mode : {ChainingMode::Ecb, ChainingMode::Cbc}) {
            SCOPED_TRACE(test::pairName(pair) + (mode == ChainingMode::Cbc ? ", CBC" : ", ECB"));
            const std::size_t keyBytes = static_cast<std::size_t>(pair.keyLen / 8);
            const std::size_t blockBytes = static_cast<std::size_t>(pair.blockLen / 8);
            const Bytes zeroKey(keyBytes, 0);
            const Bytes zeroBlock(blockBytes, 0);
            // ECB cases carry an empty IV rather than a zero one; CBC cases carry a zero block of
            // the pair's block length.
            const Bytes iv = mode == ChainingMode::Cbc ? zeroBlock : Bytes();

            const auto varKey = knownAnswerCases(suiteOf(ValidationTest::VarKey, mode, pair));
            // One record per key bit, so a 192-bit key gives 24 * 8 = 192 records. The size is
            // asserted because the lines below index into the list.
            ASSERT_EQ(varKey.size(), keyBytes * 8);
            // Record i has the i + 1 leading bits set: 80.., c0.., then ff.. at the end.
            EXPECT_EQ(toHex(varKey[0].key), "80" + toHex(Bytes(keyBytes - 1, 0)));
            EXPECT_EQ(toHex(varKey[1].key), "c0" + toHex(Bytes(keyBytes - 1, 0)));
            // Index 8 is the first record to cross a byte boundary: nine leading bits are ff
            // followed by 80.
            EXPECT_EQ(toHex(varKey[8].key), "ff80" + toHex(Bytes(keyBytes - 2, 0)));
            EXPECT_EQ(toHex(varKey.back().key), toHex(Bytes(keyBytes, 0xff)));
            EXPECT_EQ(toHex(varKey[5].input), toHex(zeroBlock));
            EXPECT_EQ(toHex(varKey[5].iv), toHex(iv));

            // B records, not 128: the wide block's every bit.
            const auto varTxt = knownAnswerCases(suiteOf(ValidationTest::VarTxt, mode, pair));
            ASSERT_EQ(varTxt.size(), blockBytes * 8);
            EXPECT_EQ(toHex(varTxt[2].input), "e0" + toHex(Bytes(blockBytes - 1, 0)));
            EXPECT_EQ(toHex(varTxt.back().input), toHex(Bytes(blockBytes, 0xff)));
            EXPECT_EQ(toHex(varTxt[2].key), toHex(zeroKey));

            const auto keySbox = knownAnswerCases(suiteOf(ValidationTest::KeySbox, mode, pair));
            // The expected count depends on the key length alone, so wider blocks get the same
            // keys and differ just in the length of the zero input and IV.
            ASSERT_EQ(static_cast<int>(keySbox.size()), keysboxKeys(pair.keyLen).count);
            EXPECT_EQ(toHex(keySbox[0].key), keysboxKeys(pair.keyLen).values[0]);
            EXPECT_EQ(toHex(keySbox[0].input), toHex(zeroBlock));
            EXPECT_EQ(toHex(keySbox[0].iv), toHex(iv));

            const auto gfsbox = knownAnswerCases(suiteOf(ValidationTest::GFSbox, mode, pair));
            // The definition query and the case list must agree: where the test is not defined,
            // the list is empty.
            EXPECT_EQ(isValidationTestDefined(ValidationTest::GFSbox, pair.keyLen, pair.blockLen),
                      pair.blockLen == 128);
            if (pair.blockLen == 128) {
                ASSERT_EQ(static_cast<int>(gfsbox.size()), gfsboxPlaintexts(pair.keyLen).count);
                EXPECT_EQ(toHex(gfsbox[0].input), gfsboxPlaintexts(pair.keyLen).values[0]);
                EXPECT_EQ(toHex(gfsbox[0].key), toHex(zeroKey));
            } else {
                EXPECT_TRUE(gfsbox.empty()) << "GFSbox's plaintexts are 128-bit values";
            }
        }
    }
}

TEST(KnownAnswerCases, NoneForTheSeededTestsOrOtherLengths) {
    // A request without known answers yields an empty list, not an error. The first two ask for
    // seeded tests, the last two for a 160-bit key and a 64-bit block.
    EXPECT_TRUE(knownAnswerCases({ValidationTest::MMT, ChainingMode::Ecb, 128, 128}).empty());
    EXPECT_TRUE(knownAnswerCases({ValidationTest::MCT, ChainingMode::Ecb, 128, 128}).empty());
    EXPECT_TRUE(knownAnswerCases({ValidationTest::VarKey, ChainingMode::Ecb, 160, 128}).empty());
    EXPECT_TRUE(knownAnswerCases({ValidationTest::VarTxt, ChainingMode::Cbc, 128, 64}).empty());
}

TEST(SeededMultiblockCases, RecordIHoldsIPlusOneBlocksAndASeedRepeatsThem) {
    for (const test::LengthPair& pair : test::AllLengthPairs) {
        SCOPED_TRACE(test::pairName(pair));
        const ValidationSuite suite = suiteOf(ValidationTest::MMT, ChainingMode::Cbc, pair);
        const auto cases = seededMultiblockCases(suite, DIR_ENCRYPT, 7);
        ASSERT_EQ(cases.size(), static_cast<std::size_t>(MultiblockRecords));
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // Record i holds i + 1 blocks, so with 256-bit blocks record 0 has 32 bytes and record
            // 9 has 320.
            EXPECT_EQ(cases[i].input.size(), (i + 1) * static_cast<std::size_t>(pair.blockLen / 8));
            EXPECT_EQ(cases[i].key.size(), static_cast<std::size_t>(pair.keyLen / 8));
            EXPECT_EQ(cases[i].iv.size(), static_cast<std::size_t>(pair.blockLen / 8));
        }
        const auto again = seededMultiblockCases(suite, DIR_ENCRYPT, 7);
        // Record 9 stands for the whole set here. Its input depends on the seed and on how many
        // values were drawn before it, so a draw that is not repeatable shows up in it.
        EXPECT_EQ(toHex(again[9].input), toHex(cases[9].input));
        // Each direction, seed and file draws inputs of its own.
        EXPECT_NE(toHex(seededMultiblockCases(suite, DIR_DECRYPT, 7)[0].key), toHex(cases[0].key));
        EXPECT_NE(toHex(seededMultiblockCases(suite, DIR_ENCRYPT, 8)[0].key), toHex(cases[0].key));
        // The same suite with just the mode changed: the IV goes away, as in the known-answer
        // cases.
        ValidationSuite ecb = suite;
        ecb.mode = ChainingMode::Ecb;
        EXPECT_TRUE(seededMultiblockCases(ecb, DIR_ENCRYPT, 7)[0].iv.empty());
    }
}

// A fixed seed's first inputs, so a change of the draw (and with it of every
// seeded set written before) is seen.
TEST(SeededMultiblockCases, AFixedSeedGivesFixedInputs) {
    const auto cases =
        seededMultiblockCases({ValidationTest::MMT, ChainingMode::Cbc, 128, 128}, DIR_ENCRYPT, 1);
    // Key and block lengths differ on purpose of the check: 192 bits are the 48 hex digits of the
    // key and 256 bits the 64 of the input, so exchanged lengths cannot pass.
    const ValidationCase start =
        seededMonteCarloStart({ValidationTest::MCT, ChainingMode::Ecb, 192, 256}, DIR_DECRYPT, 1);
    EXPECT_EQ(toHex(cases[0].key), "f9440a10a3541cbbe025a510c1e47717");
    EXPECT_EQ(toHex(cases[0].iv), "80c1388144ede0745c01a5c2012a86e6");
    EXPECT_EQ(toHex(cases[0].input), "982c4de086c5cbd96601c6c523526ae0");
    EXPECT_EQ(toHex(start.key), "a5dd6c63244b943a13002912a6f129cee7a97d70a97390c7");
    EXPECT_EQ(toHex(start.input), "28ae558b23f3ca3c8cc98d34ace107afa9963a32c0c87a462d847fbf83667f23");
}

TEST(ComputeValidationCase, EqualsTheReferenceRijndaelForEveryPairModeAndDirection) {
    for (const test::LengthPair& pair : test::AllLengthPairs) {
        for (const ChainingMode mode : {ChainingMode::Ecb, ChainingMode::Cbc}) {
            const ValidationSuite suite = suiteOf(ValidationTest::MMT, mode, pair);
            for (const std::uint8_t direction : {DIR_ENCRYPT, DIR_DECRYPT}) {
                SCOPED_TRACE(test::pairName(pair) + (mode == ChainingMode::Cbc ? ", CBC" : ", ECB") +
                             (direction == DIR_ENCRYPT ? ", encrypt" : ", decrypt"));
                const std::size_t blockBytes = static_cast<std::size_t>(pair.blockLen / 8);
                // The records grow from a single block upwards, so CBC is compared both on the
                // first block, which takes the IV, and on later ones, which chain from the
                // ciphertext before them.
                for (const ValidationCase& c : seededMultiblockCases(suite, direction, 99)) {
                    Bytes expected;
                    // The ECB reference is told the block size. The CBC one gets no such argument
                    // and has the IV's length to go by, so c.iv must be exactly one block long.
                    if (mode == ChainingMode::Ecb) {
                        expected = direction == DIR_ENCRYPT
                                       ? reference::ecbEncrypt(c.key, blockBytes, c.input)
                                       : reference::ecbDecrypt(c.key, blockBytes, c.input);
                    } else {
                        expected = direction == DIR_ENCRYPT ? reference::cbcEncrypt(c.key, c.iv, c.input)
                                                            : reference::cbcDecrypt(c.key, c.iv, c.input);
                    }
                    Bytes output;
                    const CallFailure failure = computeValidationCase(suite, direction, c, output);
                    EXPECT_EQ(failure.call, FailedCall::None);
                    EXPECT_EQ(toHex(output), toHex(expected));
                }
            }
        }
    }
}

TEST(ComputeValidationCase, InputsOfTheWrongSizeFailInTheCallThatMeetsThem) {
    const ValidationSuite cbc{ValidationTest::MMT, ChainingMode::Cbc, 128, 128};
    struct Case {
        const char* name;
        std::size_t keyBytes, ivBytes, inputBytes;
        FailedCall call;
    };
    // Each row makes one size wrong and leaves the others right, so the failing call can be put
    // down to that input. A 24-byte key would be a proper 192-bit key, but the suite says 128 bits
    // and the suite decides. 24 input bytes are one and a half blocks, and an empty input is
    // refused as well rather than giving an empty answer.
    const Case cases[] = {
        {"short key", 15, 16, 16, FailedCall::MakeKey},
        {"long key", 24, 16, 16, FailedCall::MakeKey},
        {"short IV", 16, 8, 16, FailedCall::CipherInit},
        {"part of a block", 16, 16, 24, FailedCall::BlockEncrypt},
        {"no block", 16, 16, 0, FailedCall::BlockEncrypt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ValidationCase input{Bytes(c.keyBytes, 1), Bytes(c.ivBytes, 2), Bytes(c.inputBytes, 3)};
        Bytes output;
        EXPECT_EQ(computeValidationCase(cbc, DIR_ENCRYPT, input, output).call, c.call);
    }
}

// ---- The published files ----------------------------------------------------

struct PublishedName {
    ValidationSuite suite;
    // Stays false unless the test part of the file name is recognised; suite is not to be used
    // before this is checked.
    bool ok = false;
};

// "ECBGFSbox128.rsp" -> GFSbox, ECB, 128-bit key.
PublishedName suiteOfFile(const std::string& path) {
    PublishedName result;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare file name is taken
    // whole.
    const std::string name = path.substr(path.rfind('/') + 1);
    result.suite.mode = name.rfind("CBC", 0) == 0 ? ChainingMode::Cbc : ChainingMode::Ecb;
    // The 7 is the tail of three key-length digits plus ".rsp". "ECBGFSbox128.rsp" has 16
    // characters, so the test is the 16 - 3 - 7 = 6 characters from index 3, "GFSbox", and the key
    // length the 3 from index 9, "128".
    const std::string test = name.substr(3, name.size() - 3 - 7);
    result.suite.keyLen = std::stoi(name.substr(name.size() - 7, 3));
    result.ok = findValidationTest(test, result.suite.test);
    return result;
}

// A field the record lacks reads as empty bytes. This is how an ECB record, which has no IV line,
// becomes a case with an empty IV equal to the defined one.
Bytes field(const test::PublishedRecord& record, const char* name) {
    const auto it = record.fields.find(name);
    return it == record.fields.end() ? Bytes() : test::fromHex(it->second);
}

TEST(PublishedFiles, EveryRecordFollowsFromItsInputsAndTheKnownAnswerInputsAreTheTestsOwn) {
    const std::vector<std::string> files = test::publishedRspFiles();
    // The published files are optional on a machine: without them the test is skipped with a
    // message, not failed.
    if (files.empty()) {
        GTEST_SKIP() << test::publishedAesMissing();
    }
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const PublishedName name = suiteOfFile(path);
        ASSERT_TRUE(name.ok);
        const test::PublishedFile file = test::readPublishedFile(path);
        // Empty for the seeded tests, so it is consulted below just for known-answer files.
        const std::vector<ValidationCase> defined = knownAnswerCases(name.suite);
        for (const auto& [heading, records] : file.sections) {
            const bool encrypting = heading == "ENCRYPT";
            // Fatal, because another heading would otherwise be run as decryption.
            ASSERT_TRUE(encrypting || heading == "DECRYPT") << heading;
            // Both sections must have as many records as the test defines. The check is fatal
            // since defined[i] is read for every record below.
            if (isKnownAnswerTest(name.suite.test)) {
                ASSERT_EQ(records.size(), defined.size());
            }
            for (std::size_t i = 0; i < records.size(); ++i) {
                SCOPED_TRACE(heading + " COUNT = " + std::to_string(i));
                // The input is the side the operation starts from: PLAINTEXT under ENCRYPT,
                // CIPHERTEXT under DECRYPT. The other field is the expected output.
                const ValidationCase c{field(records[i], "KEY"), field(records[i], "IV"),
                                       field(records[i], encrypting ? "PLAINTEXT" : "CIPHERTEXT")};
                if (isKnownAnswerTest(name.suite.test)) {
                    EXPECT_EQ(toHex(c.key), toHex(defined[i].key));
                    EXPECT_EQ(toHex(c.iv), toHex(defined[i].iv));
                    // Decryption records decrypt the encryption records' answers.
                    EXPECT_EQ(toHex(field(records[i], "PLAINTEXT")), toHex(defined[i].input));
                }
                // Computed from the file's own inputs, not from the defined ones, so the answers
                // of seeded files are checked too.
                Bytes output;
                EXPECT_EQ(
                    computeValidationCase(name.suite, encrypting ? DIR_ENCRYPT : DIR_DECRYPT, c, output).call,
                    FailedCall::None);
                EXPECT_EQ(toHex(output), toHex(field(records[i], encrypting ? "CIPHERTEXT" : "PLAINTEXT")));
            }
        }
    }
}

}  // namespace
}  // namespace rijndael
