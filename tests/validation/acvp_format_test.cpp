// The JSON vector sets: a prompt and its response written, read and written
// again for every pair; the packaging kept; malformed prompts and responses
// refused at their JSON path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher_api/cipher_api.h"
#include "formats/acvp/acvp_answer.h"
#include "formats/acvp/acvp_reader.h"
#include "formats/acvp/acvp_writer.h"
#include "formats/registry.h"
#include "records/validation_compute.h"
#include "tests/support/bytes.h"
#include "tests/support/length_pairs.h"

namespace rijndael {
namespace {

using test::toHex;

// One key length's four groups of a generated prompt.
acvp::VectorSet promptOfPair(ChainingMode mode, const test::LengthPair& pair) {
    acvp::VectorSet set = acvp::generatedPrompt(mode, {pair.blockLen}, 5, 17);
    std::vector<acvp::TestGroup> groups;
    for (acvp::TestGroup& group : set.groups) {
        if (group.keyLen == pair.keyLen) {
            groups.push_back(std::move(group));
        }
    }
    set.groups = std::move(groups);
    return set;
}

TEST(AcvpFormat, APromptAndItsResponseReadBackAsWrittenForEveryPair) {
    for (const test::LengthPair& pair : test::AllLengthPairs) {
        for (const ChainingMode mode : {ChainingMode::Ecb, ChainingMode::Cbc}) {
            SCOPED_TRACE(test::pairName(pair) + (mode == ChainingMode::Cbc ? ", CBC" : ", ECB"));
            const acvp::VectorSet prompt = promptOfPair(mode, pair);
            ASSERT_EQ(prompt.groups.size(), 4u);
            const std::string promptText = acvp::writePrompt(prompt);
            EXPECT_EQ(promptText.find("\"blockLen\"") != std::string::npos, pair.blockLen != 128);
            const acvp::ReadResult readPrompt = acvp::readPrompt(promptText);
            ASSERT_TRUE(readPrompt.ok) << acvp::located("prompt", readPrompt);
            EXPECT_EQ(acvp::writePrompt(readPrompt.set), promptText);

            const acvp::Answer answer = acvp::answerVectorSet(readPrompt.set);
            ASSERT_TRUE(answer.ok) << answer.path;
            const std::string responseText = acvp::writeResponse(answer.set);
            const acvp::ReadResult readResponse = acvp::readResponse(responseText);
            ASSERT_TRUE(readResponse.ok) << acvp::located("response", readResponse);
            EXPECT_EQ(acvp::writeResponse(readResponse.set), responseText);
            EXPECT_EQ(readResponse.set.sessionHeader, prompt.sessionHeader);

            // Each group answered as its test type has it.
            for (std::size_t g = 0; g < 4; ++g) {
                const acvp::TestGroup& asked = readPrompt.set.groups[g];
                const acvp::TestGroup& got = readResponse.set.groups[g];
                SCOPED_TRACE(testing::Message() << "tgId " << asked.tgId);
                EXPECT_EQ(got.tgId, asked.tgId);
                ASSERT_EQ(got.tests.size(), asked.tests.size());
                const acvp::TestCase& first = got.tests[0];
                EXPECT_EQ(first.tcId, asked.tests[0].tcId);
                if (asked.type == acvp::TestType::Mct) {
                    ASSERT_EQ(first.resultsArray.size(), 100u);
                    const acvp::MonteCarloEntry& entry = first.resultsArray[0];
                    EXPECT_EQ(toHex(entry.key), toHex(asked.tests[0].key));
                    EXPECT_EQ(toHex(entry.iv), toHex(asked.tests[0].iv));
                    EXPECT_EQ(toHex(asked.direction == DIR_ENCRYPT ? entry.pt : entry.ct),
                              toHex(asked.tests[0].data));
                } else {
                    EXPECT_EQ(first.resultIsCt, asked.direction == DIR_ENCRYPT);
                    const ValidationCase c{asked.tests[9].key, asked.tests[9].iv, asked.tests[9].data};
                    std::vector<std::uint8_t> expected;
                    computeValidationCase(acvp::suiteOf(readPrompt.set, asked), asked.direction, c, expected);
                    EXPECT_EQ(toHex(got.tests[9].result), toHex(expected));
                    EXPECT_EQ(got.tests[9].result.size(), static_cast<std::size_t>(10 * pair.blockLen / 8));
                }
            }
        }
    }
}

TEST(AcvpFormat, TheResponseKeepsThePromptsPackaging) {
    acvp::VectorSet prompt = promptOfPair(ChainingMode::Ecb, {128, 128});
    prompt.groups.resize(1);
    const std::string packaged = acvp::writeResponse(acvp::answerVectorSet(prompt).set);
    EXPECT_EQ(packaged.substr(0, 1), "[");
    EXPECT_NE(packaged.find("\"acvVersion\": \"1.0\""), std::string::npos);

    prompt.sessionHeader.clear();
    const std::string plain = acvp::writePrompt(prompt);
    ASSERT_EQ(plain.substr(0, 1), "{");
    const acvp::ReadResult read = acvp::readPrompt(plain);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(acvp::writeResponse(acvp::answerVectorSet(read.set).set).substr(0, 1), "{");
}

TEST(AcvpFormat, HexOfEitherCaseIsReadAndUpperCaseWritten) {
    const std::string text = R"({"vsId": 3, "algorithm": "ACVP-AES-ECB", "revision": "1.0", "testGroups": [
        {"tgId": 1, "testType": "AFT", "direction": "encrypt", "keyLen": 128, "tests": [
          {"tcId": 1, "key": "00000000000000000000000000000000", "pt": "f34481ec3cc627bacd5dc3FB08F273E6"}]}]})";
    const acvp::ReadResult read = acvp::readPrompt(text);
    ASSERT_TRUE(read.ok) << read.error;
    const std::string response = acvp::writeResponse(acvp::answerVectorSet(read.set).set);
    // The first GFSbox record of the published files.
    EXPECT_NE(response.find("\"ct\": \"0336763E966D92595A567CC9CE537F5E\""), std::string::npos) << response;
}

std::string promptWith(const std::string& group, const std::string& algorithm = "ACVP-AES-CBC") {
    return R"({"vsId": 1, "algorithm": ")" + algorithm + R"(", "revision": "1.0", "testGroups": [)" + group + "]}";
}

std::string groupWith(const std::string& members, const std::string& test) {
    return "{\"tgId\": 1, " + members + ", \"tests\": [" + test + "]}";
}

const char* const Encrypt128 = R"("testType": "AFT", "direction": "encrypt", "keyLen": 128)";
const char* const GoodTest =
    R"({"tcId": 1, "key": "00000000000000000000000000000000", "iv": "00000000000000000000000000000000", "pt": "00000000000000000000000000000000"})";

TEST(AcvpFormat, MalformedPromptsAreRefusedAtTheirPath) {
    struct Case {
        const char* name;
        std::string text;
        const char* path;
        const char* message;  // a part of it
    };
    const std::string key = R"("key": "00000000000000000000000000000000")";
    const std::string iv = R"("iv": "00000000000000000000000000000000")";
    const Case cases[] = {
        {"not JSON", "{\"vsId\": ", "", "not JSON"},
        {"a number", "42", "", "neither a vector set nor an array"},
        {"array of three", "[{}, {}, {}]", "", "a session header and a vector set"},
        {"no vsId", R"({"algorithm": "ACVP-AES-ECB"})", "", "no member 'vsId'"},
        {"vsId text", R"({"vsId": "1"})", "vsId", "not a whole number"},
        {"CTR", promptWith("", "ACVP-AES-CTR"), "algorithm", "'ACVP-AES-CTR' is not one this program has"},
        {"CFB128", promptWith("", "ACVP-AES-CFB128"), "algorithm", "'ACVP-AES-CFB128'"},
        {"XTS", promptWith("", "ACVP-AES-XTS"), "algorithm", "'ACVP-AES-XTS'"},
        {"OFB", promptWith("", "ACVP-AES-OFB"), "algorithm", "'ACVP-AES-OFB'"},
        {"revision 2.0", R"({"vsId": 1, "algorithm": "ACVP-AES-ECB", "revision": "2.0"})", "revision",
         "revision '2.0' where 1.0 is due"},
        {"no groups", promptWith(""), "testGroups", "at least one element"},
        {"unknown member", R"({"vsId": 1, "algorithm": "ACVP-AES-ECB", "revision": "1.0", "mode": 1, "testGroups": []})",
         "mode", "a member this program does not know"},
        {"member name echoed", R"({"vsId": 1, "algorithm": "ACVP-AES-ECB", "revision": "1.0", "m\u0007": 1})",
         "m\\x07", "a member this program does not know"},
        {"test type", promptWith(groupWith(R"("testType": "LargeData", "direction": "encrypt", "keyLen": 128)", GoodTest)),
         "testGroups[0].testType", "test type 'LargeData' is not AFT or MCT"},
        {"direction", promptWith(groupWith(R"("testType": "AFT", "direction": "both", "keyLen": 128)", GoodTest)),
         "testGroups[0].direction", "'both' is not encrypt or decrypt"},
        {"key length 512", promptWith(groupWith(R"("testType": "AFT", "direction": "encrypt", "keyLen": 512)", GoodTest)),
         "testGroups[0].keyLen", "'512' is not 128, 192 or 256"},
        {"block length 64",
         promptWith(groupWith(std::string(Encrypt128) + R"(, "blockLen": 64)", GoodTest)),
         "testGroups[0].blockLen", "'64' is not 128, 192 or 256"},
        {"group member", promptWith(groupWith(std::string(Encrypt128) + R"(, "ivGen": "internal")", GoodTest)),
         "testGroups[0].ivGen", "a member this program does not know"},
        {"no tests", promptWith(groupWith(Encrypt128, "")), "testGroups[0].tests", "at least one element"},
        {"short key", promptWith(groupWith(Encrypt128, R"({"tcId": 1, "key": "00", )" + iv + R"(, "pt": "00"})")),
         "testGroups[0].tests[0].key", "1 bytes where 16 are due"},
        {"key not hex", promptWith(groupWith(Encrypt128, R"({"tcId": 1, "key": "zz"})")),
         "testGroups[0].tests[0].key", "not hexadecimal bytes: 'zz'"},
        {"no IV in CBC", promptWith(groupWith(Encrypt128, R"({"tcId": 1, )" + key + R"(, "pt": "00"})")),
         "testGroups[0].tests[0]", "no member 'iv'"},
        {"ct in an encrypt group",
         promptWith(groupWith(Encrypt128, R"({"tcId": 1, )" + key + ", " + iv + R"(, "ct": "00"})")),
         "testGroups[0].tests[0].ct", "a member this program does not know"},
        {"part of a block",
         promptWith(groupWith(Encrypt128, R"({"tcId": 1, )" + key + ", " + iv + R"(, "pt": "0011"})")),
         "testGroups[0].tests[0].pt", "2 bytes, not whole blocks of 16"},
        {"two blocks in MCT",
         promptWith(groupWith(R"("testType": "MCT", "direction": "encrypt", "keyLen": 128)",
                              R"({"tcId": 1, )" + key + ", " + iv + R"(, "pt": ")" + std::string(64, '0') + "\"}")),
         "testGroups[0].tests[0].pt", "32 bytes where 16 are due"},
        {"tcId twice", promptWith(groupWith(Encrypt128, std::string(GoodTest) + ", " + GoodTest)),
         "testGroups[0].tests[1].tcId", "tcId 1 given twice"},
        {"tgId twice", promptWith(groupWith(Encrypt128, GoodTest) + ", " + groupWith(Encrypt128, GoodTest)),
         "testGroups[1].tgId", "tgId 1 given twice"},
        {"control bytes echoed", promptWith(groupWith(Encrypt128, R"({"tcId": 1, "key": "0\u0001"})")),
         "testGroups[0].tests[0].key", "'0\\x01'"},
        {"path in a session array", "[{\"acvVersion\": \"1.0\"}, " + promptWith("", "ACVP-AES-GCM") + "]",
         "[1].algorithm", "'ACVP-AES-GCM'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const acvp::ReadResult read = acvp::readPrompt(c.text);
        ASSERT_FALSE(read.ok);
        EXPECT_EQ(read.path, c.path) << read.error;
        EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
    }
}

TEST(AcvpFormat, MalformedResponsesAreRefusedAtTheirPath) {
    const std::string head = R"({"vsId": 1, "algorithm": "ACVP-AES-ECB", "revision": "1.0", "testGroups": [{"tgId": 1, "tests": [)";
    const struct {
        const char* name;
        std::string test;
        const char* path;
        const char* message;
    } cases[] = {
        {"ct and pt", R"({"tcId": 1, "ct": "00", "pt": "00"})", "testGroups[0].tests[0]", "more than one of"},
        {"ct not hex", R"({"tcId": 1, "ct": "0x"})", "testGroups[0].tests[0].ct", "not hexadecimal"},
        {"unknown member", R"({"tcId": 1, "md": "00"})", "testGroups[0].tests[0].md", "does not know"},
        {"entry without ct", R"({"tcId": 1, "resultsArray": [{"key": "00", "pt": "00"}]})",
         "testGroups[0].tests[0].resultsArray[0]", "no member 'ct'"},
        {"results not an array", R"({"tcId": 1, "resultsArray": {}})", "testGroups[0].tests[0].resultsArray",
         "not an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const acvp::ReadResult read = acvp::readResponse(head + c.test + "]}]}");
        ASSERT_FALSE(read.ok);
        EXPECT_EQ(read.path, c.path) << read.error;
        EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
    }
}

TEST(ValidationFormats, VectorSetsAreToldFromResponseFilesByContentAndFromReportsByVsId) {
    EXPECT_EQ(validationFormatOfContent(" \n[{}]"), FileFormat::Acvp);
    EXPECT_EQ(validationFormatOfContent("{"), FileFormat::Acvp);
    EXPECT_EQ(validationFormatOfContent("# CAVS 11.1\r\n"), FileFormat::Cavp);
    EXPECT_EQ(validationFormatOfContent(""), FileFormat::Cavp);

    EXPECT_TRUE(isValidationFile("ECBGFSbox128.rsp", ""));
    EXPECT_TRUE(isValidationFile("CBCMCT256-b192.req", ""));
    EXPECT_TRUE(isValidationFile("set.json", R"([{"acvVersion":"1.0"},{"vsId":1}])"));
    EXPECT_FALSE(isValidationFile("ecb_vk.json", R"({"file":"ecb_vk.txt"})"));
    EXPECT_FALSE(isValidationFile("ecb_vk.txt", "vsId"));

    // A response file is no report: the report formats alone name reports.
    const ReportFile* file = nullptr;
    FileFormat format = FileFormat::Text;
    EXPECT_FALSE(reportOfFileName("ecb_vk.rsp", file, format));
    EXPECT_TRUE(reportOfFileName("ecb_vk.json", file, format));
    EXPECT_EQ(format, FileFormat::Json);
}

}  // namespace
}  // namespace rijndael
