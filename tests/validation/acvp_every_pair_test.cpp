// A prompt of each pair of lengths and mode, written, read and written again,
// answered, and its response read and written again: the same bytes each
// time, every group answered as its test type has it. The Monte Carlo chains
// of all nine pairs make it a test of the whole-set program (no sanitizers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher_api/cipher_api.h"
#include "formats/acvp/acvp_answer.h"
#include "formats/acvp/acvp_reader.h"
#include "formats/acvp/acvp_writer.h"
#include "records/validation_compute.h"
#include "tests/support/bytes.h"
#include "tests/support/length_pairs.h"
#include "tests/validation/generated_prompts.h"

namespace rijndael {
namespace {

using test::toHex;

// Two modes for each pair of lengths; the trace names both, since the checks below are the same
// for all of them.
TEST(AcvpFormat, APromptAndItsResponseReadBackAsWrittenForEveryPair) {
    for (const test::LengthPair& pair : test::AllLengthPairs) {
        for (const ChainingMode mode : {ChainingMode::Ecb, ChainingMode::Cbc}) {
            SCOPED_TRACE(test::pairName(pair) + (mode == ChainingMode::Cbc ? ", CBC" : ", ECB"));
            const acvp::VectorSet prompt = test::promptOfPair(mode, pair);
            // The loop over the groups uses the indices 0 to 3, so another count has to stop the
            // test here.
            ASSERT_EQ(prompt.groups.size(), 4u);
            const std::string promptText = acvp::writePrompt(prompt);
            // The member is written only when the block length is not 128, so a 128-bit prompt
            // must not contain it at all.
            EXPECT_EQ(promptText.find("\"blockLen\"") != std::string::npos, pair.blockLen != 128);
            const acvp::ReadResult readPrompt = acvp::readPrompt(promptText);
            ASSERT_TRUE(readPrompt.ok) << acvp::located("prompt", readPrompt);
            // Comparing the texts also covers what the reader might drop: a member lost on reading
            // would be absent from the second text.
            EXPECT_EQ(acvp::writePrompt(readPrompt.set), promptText);

            // The answer is computed from the set that was read back, not from the generated one,
            // so the results depend on what the text carried.
            const acvp::Answer answer = acvp::answerVectorSet(readPrompt.set);
            ASSERT_TRUE(answer.ok) << answer.path;
            const std::string responseText = acvp::writeResponse(answer.set);
            const acvp::ReadResult readResponse = acvp::readResponse(responseText);
            ASSERT_TRUE(readResponse.ok) << acvp::located("response", readResponse);
            EXPECT_EQ(acvp::writeResponse(readResponse.set), responseText);
            // Compared with the generated prompt, so the header has to survive both round trips
            // and the answering between them.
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
                    // The first entry of a chain shows its starting values, which must be those of
                    // the prompt. The later entries are only counted here.
                    EXPECT_EQ(toHex(entry.key), toHex(asked.tests[0].key));
                    EXPECT_EQ(toHex(entry.iv), toHex(asked.tests[0].iv));
                    // The prompt's data is the plaintext when encrypting and the ciphertext when
                    // decrypting, so the direction chooses the member to compare.
                    EXPECT_EQ(toHex(asked.direction == DIR_ENCRYPT ? entry.pt : entry.ct),
                              toHex(asked.tests[0].data));
                } else {
                    EXPECT_EQ(first.resultIsCt, asked.direction == DIR_ENCRYPT);
                    // The test at index 9 is computed again directly from the prompt's values,
                    // without going through the answering code.
                    const ValidationCase c{asked.tests[9].key, asked.tests[9].iv, asked.tests[9].data};
                    std::vector<std::uint8_t> expected;
                    computeValidationCase(acvp::suiteOf(readPrompt.set, asked), asked.direction, c, expected);
                    EXPECT_EQ(toHex(got.tests[9].result), toHex(expected));
                    // The data of this test is ten blocks long: with 192-bit blocks 10 * 192 / 8 =
                    // 240 bytes.
                    EXPECT_EQ(got.tests[9].result.size(), static_cast<std::size_t>(10 * pair.blockLen / 8));
                }
            }
        }
    }
}

}  // namespace
}  // namespace rijndael
