// One record of a validation test computed through the cipher interface of
// the implementation it is handed, as the files' known-answer and multi-block
// records are: one key, one cipher instance, one call over all the record's
// blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "cipher_api/cipher_implementation.h"
#include "records/record_values.h"
#include "records/validation_cases.h"

namespace rijndael {

// makeKey for `direction` from the key as upper-case text, cipherInit with
// the suite's mode (CBC: the IV as text; ECB: no IV), then blockEncrypt or
// blockDecrypt of every block of c.input into `output` (resized to
// c.input.size()). Returns the first call whose result was not the expected
// one (RESULT_OK, or the bits of all blocks): then `output` means nothing.
// An input that is not whole blocks, empty, or a key or IV of the wrong size
// fails in the call that meets it.
CallFailure computeValidationCase(const CipherImplementation& cipher, const ValidationSuite& suite,
                                  std::uint8_t direction, const ValidationCase& c,
                                  std::vector<std::uint8_t>& output);

// The same on the project's own cipher (builtinCipher).
CallFailure computeValidationCase(const ValidationSuite& suite, std::uint8_t direction,
                                  const ValidationCase& c, std::vector<std::uint8_t>& output);

}  // namespace rijndael
