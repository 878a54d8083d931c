// Files of the validation tests with their results: a whole set written from
// the tests' own inputs, and the answer to a request (or to a response file,
// whose results are recomputed). Every result comes from records/, through
// the cipher interface (of a plug-in, when one answers).
#pragma once

#include <cstdint>
#include <string>

#include "cipher_api/cipher_implementation.h"
#include "formats/cavp/cavp_file.h"
#include "records/record_values.h"

namespace rijndael::cavp {

struct Answer {
    bool ok = false;
    File file;
    // When not ok: the record whose cipher call failed, and the call.
    std::size_t line = 0;
    CallFailure failure;
};

// The file of `suite` with [ENCRYPT] and [DECRYPT] sections: the known-answer
// records (decryption records decrypting the encryption records' results),
// or the seeded multi-block records, or the 100 records of a Monte Carlo
// chain from a seeded start, under `header`. Fails only when a cipher call does.
Answer generatedFile(const ValidationSuite& suite, std::uint64_t seed, std::vector<std::string> header);

// The request's header with its date line replaced by `date` (or one added at
// its end) and its records in their order with every result computed from
// the record's inputs. A Monte Carlo section is answered with 100 records
// chained from its COUNT = 0; any later records it holds are results too,
// and recomputed. The results come from `cipher`.
Answer answerFile(const File& request, const std::string& date,
                  const CipherImplementation& cipher = builtinCipher());

// The failed call of an answer that is not ok: "blockDecrypt returned -5"
// (the caller names the file and the record's line).
std::string failureText(const Answer& answer);

}  // namespace rijndael::cavp
