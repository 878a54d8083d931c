// The records of the Monte Carlo files: 10,000 chained operations of one
// direction in ECB or CBC mode per record, the key folded from the last two
// outputs between records. A record is computed from its own inputs (its KEY,
// IV and first data line), so records can be computed one after the other
// (the reports) or each on its own (the checker).
#pragma once

#include <cstdint>

#include "cipher_api/cipher_implementation.h"
#include "records/record_values.h"
#include "records/report_set.h"

namespace rijndael {

enum class ChainingMode : std::uint8_t { Ecb, Cbc };

struct MonteCarloSection {
    ChainingMode mode = ChainingMode::Ecb;
    std::uint8_t direction = 0;  // DIR_ENCRYPT or DIR_DECRYPT
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    // Operations per record: MonteCarloSteps in the reports, fewer in a
    // shortened test (at least 2, at most MonteCarloSteps).
    std::int32_t steps = MonteCarloSteps;
};

// The lines of a record that it starts from.
struct MonteCarloInput {
    std::uint8_t key[MaxKeyBytes] = {};     // KEY: keyLen / 8 bytes
    std::uint8_t iv[MaxBlockBytes] = {};    // IV (CBC only): blockLen / 8 bytes
    std::uint8_t data[MaxBlockBytes] = {};  // the first data line: PT encrypting, CT decrypting
};

struct MonteCarloRecord {
    std::uint8_t last[MaxBlockBytes] = {};      // the 10,000th output: the closing line
    std::uint8_t previous[MaxBlockBytes] = {};  // the 9,999th output (not in the report)
    // The first failed call, and then the rest of the record is not computed:
    // makeKey (before the IV and first data lines are written), cipherInit or
    // the block operation (after them).
    CallFailure failure;
};

// Every section starts from the all-zero key, IV and data block.
MonteCarloInput monteCarloStart();

// Computes one record on `cipher`: makeKey once, then section.steps operations
// (10,000 in the reports), run by the implementation itself when it has
// monteCarloSteps. ECB calls
// cipherInit once per record; CBC calls it before every operation with the
// chaining value as upper-case hexadecimal text (blockLen / 4 digits), since
// the cipher instance carries nothing from one operation to the next.
// Encryption: CT(j) = E(PT(j) ^ IV(j)), PT(j+1) = IV(j), IV(j+1) = CT(j).
// Decryption: PT(j) = D(CT(j)) ^ IV(j), IV(j+1) = CT(j), CT(j+1) = PT(j).
void monteCarloRecord(const CipherImplementation& cipher, const MonteCarloSection& section,
                      const MonteCarloInput& input, MonteCarloRecord& record);

// monteCarloRecord with every operation's output kept: outputs[j] is the
// output of operation j + 1 (MonteCarloSteps blocks of room). Returns the
// operations that succeeded, all of them unless record.failure says otherwise.
// For naming the first operation at which two implementations part.
int monteCarloTrace(const CipherImplementation& cipher, const MonteCarloSection& section,
                    const MonteCarloInput& input, MonteCarloRecord& record,
                    std::uint8_t (*outputs)[MaxBlockBytes]);

// The inputs of the record after `record`: its key by updateKey, its first data
// line and IV by the chaining (ECB: data = last; CBC encrypting: IV = last,
// data = previous; CBC decrypting: IV = previous, data = last).
void nextMonteCarloInput(const MonteCarloSection& section, const MonteCarloInput& input,
                         const MonteCarloRecord& record, MonteCarloInput& next);

// The key update: with P the 9999th and L the 10000th output, blockLen / 8
// bytes each, the keyLen / 8 key bytes are XORed with the last keyLen / 8
// bytes of P || L. For 128-bit blocks: 128 takes L[0..15]; 192 takes P[8..15]
// then L[0..15]; 256 takes P[0..15] then L[0..15]. Lengths other than 128,
// 192, 256 leave the key unchanged.
void updateKey(std::uint8_t* key, std::int32_t keyLen, std::int32_t blockLen, const std::uint8_t* previous,
               const std::uint8_t* last);

}  // namespace rijndael
