// A traced Monte Carlo record is the record itself with every output kept:
// the same closing values, and after a failed operation only the outputs
// before it.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "records/monte_carlo_records.h"
#include "records/report_set.h"
#include "tests/stand_in/stand_in_cipher.h"

namespace rijndael {
namespace {

// Rows are MaxBlockBytes wide whatever the section's block length, so a check of a 128-bit section
// compares the first 16 bytes of a row.
struct Outputs {
    std::uint8_t blocks[MonteCarloSteps][MaxBlockBytes];
};

TEST(MonteCarloTrace, KeepsEveryOutputOfTheRecord) {
    auto outputs = std::make_unique<Outputs>();
    for (const MonteCarloSection section : {MonteCarloSection{ChainingMode::Ecb, DIR_DECRYPT, 192, 128},
                                            MonteCarloSection{ChainingMode::Cbc, DIR_ENCRYPT, 128, 256}}) {
        SCOPED_TRACE(section.mode == ChainingMode::Ecb ? "ECB" : "CBC");
        MonteCarloInput input = monteCarloStart();
        input.key[0] = 0x2b;
        input.data[5] = 0x11;
        MonteCarloRecord record;
        monteCarloRecord(builtinCipher(), section, input, record);
        MonteCarloRecord traced;
        EXPECT_EQ(monteCarloTrace(builtinCipher(), section, input, traced, outputs->blocks), MonteCarloSteps);
        EXPECT_EQ(std::memcmp(traced.last, record.last, MaxBlockBytes), 0);
        // The last row must be the closing value itself. For ECB the row before it is also held
        // against record.previous.
        EXPECT_EQ(std::memcmp(outputs->blocks[MonteCarloSteps - 1], record.last, section.blockLen / 8), 0);
        if (section.mode == ChainingMode::Ecb) {
            EXPECT_EQ(
                std::memcmp(outputs->blocks[MonteCarloSteps - 2], record.previous, section.blockLen / 8), 0);
        }
    }
}

TEST(MonteCarloTrace, StopsAtAFailedOperation) {
    // Calls are numbered from 1 for each kind of operation, and setScript sets the counts back to
    // 0, so the fault hits the 4712th encryption of this trace. By then 4711 outputs are complete,
    // which is the count returned.
    stand_in::setScript(
        {stand_in::Cipher::Xor, {{.call = stand_in::Call::BlockEncrypt, .at = 4712, .result = -5}}});
    auto outputs = std::make_unique<Outputs>();
    MonteCarloRecord record;
    EXPECT_EQ(monteCarloTrace(stand_in::implementation(), {ChainingMode::Ecb, DIR_ENCRYPT, 128, 128},
                              monteCarloStart(), record, outputs->blocks),
              4711);
    EXPECT_EQ(record.failure.call, FailedCall::BlockEncrypt);
    EXPECT_EQ(record.failure.result, -5);
    EXPECT_EQ(outputs->blocks[0][0], 0x5A) << "XOR of the zero block";
    stand_in::setScript({});
}

}  // namespace
}  // namespace rijndael
