// The JSON vector sets: the packaging kept, either case read, malformed
// prompts and responses refused at their JSON path. (The round trip of every
// pair is in acvp_every_pair_test.cpp.)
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
#include "tests/validation/generated_prompts.h"

namespace rijndael {
namespace {

using test::toHex;

// The session header decides the packaging. While it is set, the response is an array that opens
// with "["; once it is cleared, both the written prompt and its response are a bare object.
TEST(AcvpFormat, TheResponseKeepsThePromptsPackaging) {
    acvp::VectorSet prompt = test::promptOfPair(ChainingMode::Ecb, {128, 128});
    // One group is enough here, since the packaging lies outside the groups. This half answers the
    // set as built in memory, without a pass through text.
    prompt.groups.resize(1);
    const std::string packaged = acvp::writeResponse(acvp::answerVectorSet(prompt).set);
    EXPECT_EQ(packaged.substr(0, 1), "[");
    EXPECT_NE(packaged.find("\"acvVersion\": \"1.0\""), std::string::npos);

    prompt.sessionHeader.clear();
    const std::string plain = acvp::writePrompt(prompt);
    ASSERT_EQ(plain.substr(0, 1), "{");
    // The plain prompt goes through the reader, so the last check also shows that reading a bare
    // object leaves the session header empty; otherwise the response would open with "[".
    const acvp::ReadResult read = acvp::readPrompt(plain);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(acvp::writeResponse(acvp::answerVectorSet(read.set).set).substr(0, 1), "{");
}

// The plaintext mixes "f34481ec" with "FB08F273E6" in one string, so case is accepted digit by
// digit and not settled once for a value. The group has no blockLen, and the 16 bytes are taken as
// one 128-bit block.
TEST(AcvpFormat, HexOfEitherCaseIsReadAndUpperCaseWritten) {
    const std::string text = R"({"vsId": 3, "algorithm": "ACVP-AES-ECB", "revision": "1.0", "testGroups": [
        {"tgId": 1, "testType": "AFT", "direction": "encrypt", "keyLen": 128, "tests": [
          {"tcId": 1, "key": "00000000000000000000000000000000", "pt": "f34481ec3cc627bacd5dc3FB08F273E6"}]}]})";
    const acvp::ReadResult read = acvp::readPrompt(text);
    ASSERT_TRUE(read.ok) << read.error;
    // The search string includes the space after the colon, so it depends on the writer's layout
    // as well as on the digits.
    const std::string response = acvp::writeResponse(acvp::answerVectorSet(read.set).set);
    // The first GFSbox record of the published files.
    EXPECT_NE(response.find("\"ct\": \"0336763E966D92595A567CC9CE537F5E\""), std::string::npos) << response;
}

// The group text goes between the brackets as it stands: "" gives an empty testGroups array, and
// two groups joined with ", " give two elements. The default algorithm is CBC, so a test that
// should pass needs an iv.
std::string promptWith(const std::string& group, const std::string& algorithm = "ACVP-AES-CBC") {
    return R"({"vsId": 1, "algorithm": ")" + algorithm + R"(", "revision": "1.0", "testGroups": [)" + group +
           "]}";
}

// The members come without braces or outer commas, because the commas on both sides are added
// here. The tgId is fixed at 1, so two groups from this function always clash, which the "tgId
// twice" case uses.
std::string groupWith(const std::string& members, const std::string& test) {
    return "{\"tgId\": 1, " + members + ", \"tests\": [" + test + "]}";
}

// A fragment for groupWith, not a whole object. A case that appends a member wraps it in
// std::string first, as two character pointers cannot be added.
const char* const Encrypt128 = R"("testType": "AFT", "direction": "encrypt", "keyLen": 128)";
// Complete for a CBC encrypt group with 128-bit key and block, so that in a case about a group's
// member the test itself gives no second reason for refusal. Given twice in one group, it makes
// the repeated tcId.
const char* const GoodTest =
    R"({"tcId": 1, "key": "00000000000000000000000000000000", "iv": "00000000000000000000000000000000", "pt": "00000000000000000000000000000000"})";

// A missing or duplicate member is reported at the object that holds it, a wrong or unknown member
// at its own path: without vsId the path is "", with vsId as text it is "vsId".
TEST(AcvpFormat, MalformedPromptsAreRefusedAtTheirPath) {
    struct Case {
        const char* name;
        std::string text;
        // Compared as a whole, where "" stands for the outermost value.
        const char* path;
        const char* message;  // a part of it
    };
    // Members without braces, 32 digits for 16 bytes each. Cases splice them in so that reading
    // gets past the key and the IV to the fault they are about.
    const std::string key = R"("key": "00000000000000000000000000000000")";
    const std::string iv = R"("iv": "00000000000000000000000000000000")";
    const Case cases[] = {
        {"not JSON", "{\"vsId\": ", "", "not JSON"},
        {"a number", "42", "", "neither a vector set nor an array"},
        {"array of three", "[{}, {}, {}]", "", "a session header and a vector set"},
        {"nested deep", std::string(1u << 20, '['), "", "nested deeper than 16 levels"},
        {"brackets in strings count for nothing", "{\"vsId\": \"" + std::string(100, '[') + "\"}", "vsId",
         "not a whole number"},
        {"no vsId", R"({"algorithm": "ACVP-AES-ECB"})", "", "no member 'vsId'"},
        {"vsId text", R"({"vsId": "1"})", "vsId", "not a whole number"},
        {"CTR", promptWith("", "ACVP-AES-CTR"), "algorithm", "'ACVP-AES-CTR' is not one this program has"},
        {"CFB128", promptWith("", "ACVP-AES-CFB128"), "algorithm", "'ACVP-AES-CFB128'"},
        {"XTS", promptWith("", "ACVP-AES-XTS"), "algorithm", "'ACVP-AES-XTS'"},
        {"OFB", promptWith("", "ACVP-AES-OFB"), "algorithm", "'ACVP-AES-OFB'"},
        {"revision 2.0", R"({"vsId": 1, "algorithm": "ACVP-AES-ECB", "revision": "2.0"})", "revision",
         "revision '2.0' where 1.0 is due"},
        {"no groups", promptWith(""), "testGroups", "at least one element"},
        {"unknown member",
         R"({"vsId": 1, "algorithm": "ACVP-AES-ECB", "revision": "1.0", "mode": 1, "testGroups": []})",
         "mode", "a member this program does not know"},
        {"member name echoed", R"({"vsId": 1, "algorithm": "ACVP-AES-ECB", "revision": "1.0", "m\u0007": 1})",
         "m\\x07", "a member this program does not know"},
        {"test type",
         promptWith(groupWith(R"("testType": "LargeData", "direction": "encrypt", "keyLen": 128)", GoodTest)),
         "testGroups[0].testType", "test type 'LargeData' is not AFT or MCT"},
        {"direction",
         promptWith(groupWith(R"("testType": "AFT", "direction": "both", "keyLen": 128)", GoodTest)),
         "testGroups[0].direction", "'both' is not encrypt or decrypt"},
        {"key length 512",
         promptWith(groupWith(R"("testType": "AFT", "direction": "encrypt", "keyLen": 512)", GoodTest)),
         "testGroups[0].keyLen", "'512' is not 128, 192 or 256"},
        {"block length 64", promptWith(groupWith(std::string(Encrypt128) + R"(, "blockLen": 64)", GoodTest)),
         "testGroups[0].blockLen", "'64' is not 128, 192 or 256"},
        {"group member",
         promptWith(groupWith(std::string(Encrypt128) + R"(, "ivGen": "internal")", GoodTest)),
         "testGroups[0].ivGen", "a member this program does not know"},
        {"no tests", promptWith(groupWith(Encrypt128, "")), "testGroups[0].tests", "at least one element"},
        {"short key",
         promptWith(groupWith(Encrypt128, R"({"tcId": 1, "key": "00", )" + iv + R"(, "pt": "00"})")),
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
         promptWith(
             groupWith(R"("testType": "MCT", "direction": "encrypt", "keyLen": 128)",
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
        {"vsId twice", R"({"vsId": 1, "vsId": 2})", "", "duplicate member \"vsId\""},
        {"pt twice", promptWith(groupWith(Encrypt128, R"({"tcId": 1, "pt": "00", "pt": "11"})")),
         "testGroups[0].tests[0]", "duplicate member \"pt\""},
        {"a name twice in a session header", R"([{"acvVersion": "1.0", "acvVersion": "0.5"}, {}])", "[0]",
         "duplicate member \"acvVersion\""},
        {"a name twice echoed", R"({"vsId": 1, "\u0001": 1, "\u0001": 2})", "", "duplicate member \"\\x01\""},
        {"a byte-order mark", "\xEF\xBB\xBF" + promptWith(""), "", "a UTF-8 byte-order mark before the JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const acvp::ReadResult read = acvp::readPrompt(c.text);
        // A fatal check: a prompt that is accepted ends the whole test, and the cases after it do
        // not run.
        ASSERT_FALSE(read.ok);
        EXPECT_EQ(read.path, c.path) << read.error;
        EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
    }
}

// A response's groups carry only tgId and tests here, without testType, direction or keyLen, and
// that alone must not be refused.
TEST(AcvpFormat, MalformedResponsesAreRefusedAtTheirPath) {
    // Ends inside the open tests array. The loop adds one test and then "]}]}", which closes the
    // tests, the group, testGroups and the set in that order.
    const std::string head =
        R"({"vsId": 1, "algorithm": "ACVP-AES-ECB", "revision": "1.0", "testGroups": [{"tgId": 1, "tests": [)";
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

// A response's member given twice is read once, the first of its name, and
// listed at its path within the vector set; its value, however deep, is skipped.
TEST(AcvpFormat, AResponsesDuplicateMembersAreListedAndTheFirstIsRead) {
    // The set is the second element of a session array, yet the paths listed below have no "[1]"
    // in front, unlike the path of a refused prompt in the same packaging.
    const acvp::ReadResult read = acvp::readResponse(
        R"([{"acvVersion": "1.0"}, {"vsId": 1, "algorithm": "ACVP-AES-ECB", "revision": "1.0", "testGroups": [)"
        R"({"tgId": 1, "tests": [{"tcId": 1, "ct": "00", "ct": "11", "ct": [[[{"ct": 2}]]]}]}]}])");
    ASSERT_TRUE(read.ok) << read.path << ": " << read.error;
    // Three ct members give two entries, one for each after the first; the ct nested in the
    // skipped value adds none.
    ASSERT_EQ(read.duplicates.size(), 2u);
    EXPECT_EQ(read.duplicates[0].path, "testGroups[0].tests[0].ct");
    EXPECT_EQ(read.duplicates[1].name, "ct");
    // The first value, "00", is kept; 0x11 here would mean that a later one had replaced it.
    EXPECT_EQ(read.set.groups[0].tests[0].result, test::Bytes{0x00});
    // Nesting within a skipped value counts too.
    const acvp::ReadResult deep = acvp::readResponse(R"({"vsId": 1, "vsId": )" + std::string(20, '['));
    // The text is also never closed, but the 20 brackets pass the limit of 16 first, so the depth
    // is what the error names.
    ASSERT_FALSE(deep.ok);
    EXPECT_NE(deep.error.find("nested deeper than 16 levels"), std::string::npos) << deep.error;
}

// Two sets of one seed, and sets of two seeds, have vsIds of their own, so
// that their prompts and responses are checked together.
TEST(AcvpFormat, TheVsIdsComeFromTheSeed) {
    // The last seed is the largest 64-bit value. Adding 1 to it below wraps to 0, which is well
    // defined for unsigned numbers, so there the comparison is with seed 0.
    for (const std::uint64_t seed : {0ull, 7ull, 18446744073709551615ull}) {
        SCOPED_TRACE(seed);
        const std::int64_t ecb = acvp::seededVsId(ChainingMode::Ecb, seed);
        // ECB takes an odd number and CBC the even one after it, so an ECB set and a CBC set never
        // share a vsId, whatever their seeds.
        EXPECT_EQ(ecb % 2, 1);
        EXPECT_EQ(acvp::seededVsId(ChainingMode::Cbc, seed), ecb + 1);
        EXPECT_GE(ecb, 1);
        EXPECT_LE(ecb + 1, 1000000000);
        EXPECT_NE(acvp::seededVsId(ChainingMode::Ecb, seed + 1), ecb);
    }
}

TEST(ValidationFormats, VectorSetsAreToldFromResponseFilesByContentAndFromReportsByVsId) {
    // Blanks and line ends before the first bracket are passed over. Content that opens with
    // neither "[" nor "{", empty content included, counts as Cavp.
    EXPECT_EQ(validationFormatOfContent(" \n[{}]"), FileFormat::Acvp);
    EXPECT_EQ(validationFormatOfContent("{"), FileFormat::Acvp);
    EXPECT_EQ(validationFormatOfContent("# CAVS 11.1\r\n"), FileFormat::Cavp);
    EXPECT_EQ(validationFormatOfContent(""), FileFormat::Cavp);

    // The .rsp and .req names are enough by themselves, hence the empty content. A .json name is
    // shared with the reports, so there the content must have a vsId; a .txt name is refused even
    // with one.
    EXPECT_TRUE(isValidationFile("ECBGFSbox128.rsp", ""));
    EXPECT_TRUE(isValidationFile("CBCMCT256-b192.req", ""));
    EXPECT_TRUE(isValidationFile("set.json", R"([{"acvVersion":"1.0"},{"vsId":1}])"));
    EXPECT_FALSE(isValidationFile("ecb_vk.json", R"({"file":"ecb_vk.txt"})"));
    EXPECT_FALSE(isValidationFile("ecb_vk.txt", "vsId"));

    // A response file is no report: the report formats alone name reports.
    const ReportFile* file = nullptr;
    // Starts as Text so that the Json expected at the end can only have been set by the call.
    FileFormat format = FileFormat::Text;
    EXPECT_FALSE(reportOfFileName("ecb_vk.rsp", file, format));
    EXPECT_TRUE(reportOfFileName("ecb_vk.json", file, format));
    EXPECT_EQ(format, FileFormat::Json);
}

}  // namespace
}  // namespace rijndael
