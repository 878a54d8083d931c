// The Monte Carlo test of the validation files: 100 records of 1,000 chained
// single-block operations (not the reports' 400 of 10,000, and with another
// chaining in CBC decryption). With O[j] the output and I[j] the input of
// operation j of a record:
// - ECB: O[j] = E(K, I[j]) (D decrypting), I[j+1] = O[j].
// - CBC encrypting: CT[j] = E(K, PT[j] ^ CV[j]), CV[0] = IV, CV[j] = CT[j-1];
//   PT[j+1] = IV for j = 0, else CT[j-1].
// - CBC decrypting: PT[j] = D(K, CT[j]) ^ CV[j], CV[0] = IV, CV[j] = CT[j-1];
//   CT[j+1] = IV for j = 0, else PT[j-1].
// The record's result is O[999]. The next record: ECB input O[999]; CBC IV
// O[999] and input O[998]; the key XORed with the last keyLen bits of
// O[998] || O[999] (updateKey), which for 128-bit blocks is the published
// rule for each key length.
#pragma once

#include <cstdint>
#include <vector>

#include "cipher_api/cipher_implementation.h"
#include "records/record_values.h"
#include "records/validation_cases.h"

namespace rijndael {

inline constexpr int ValidationMonteCarloRecords = 100;
inline constexpr int ValidationMonteCarloSteps = 1000;

struct ValidationMonteCarloOutputs {
    std::uint8_t last[MaxBlockBytes] = {};      // O[999]: the record's result
    std::uint8_t previous[MaxBlockBytes] = {};  // O[998]
    // The first failed call; the rest of the record is then not computed.
    CallFailure failure;
};

// One record from its inputs (c.input is one block): makeKey once, cipherInit
// once in ECB and before every operation in CBC (with CV[j] as text), the
// operations one block at a time. A key, IV or input of the wrong size fails
// in the call that meets it. On `cipher`, or on the project's own cipher.
ValidationMonteCarloOutputs validationMonteCarloRecord(const CipherImplementation& cipher,
                                                       const ValidationSuite& suite, std::uint8_t direction,
                                                       const ValidationCase& c);
ValidationMonteCarloOutputs validationMonteCarloRecord(const ValidationSuite& suite, std::uint8_t direction,
                                                       const ValidationCase& c);

// The inputs of the record after the one that started from `c` and gave `outputs`.
ValidationCase nextValidationMonteCarloCase(const ValidationSuite& suite, const ValidationCase& c,
                                            const ValidationMonteCarloOutputs& outputs);

// Record COUNT = i: its inputs and its result (one block).
struct ValidationMonteCarloResult {
    ValidationCase inputs;
    std::vector<std::uint8_t> output;
};

// `count` records chained from `start` into `results` (cleared first). Stops
// at the first failed call and returns it; `results` then holds the records
// before the one that failed. On `cipher`, or on the project's own cipher.
CallFailure validationMonteCarloChain(const CipherImplementation& cipher, const ValidationSuite& suite,
                                      std::uint8_t direction, const ValidationCase& start, int count,
                                      std::vector<ValidationMonteCarloResult>& results);
CallFailure validationMonteCarloChain(const ValidationSuite& suite, std::uint8_t direction,
                                      const ValidationCase& start, int count,
                                      std::vector<ValidationMonteCarloResult>& results);

}  // namespace rijndael
