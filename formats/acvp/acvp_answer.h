// Vector sets with their results: a prompt written from seeded inputs for
// any of the nine pairs, and the answer to a prompt. Every result comes from
// records/, through the cipher interface (of a plug-in, when one answers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cipher_api/cipher_implementation.h"
#include "formats/acvp/acvp_vector_set.h"
#include "records/record_values.h"

namespace rijndael::acvp {

// For each block length and each key length 128, 192, 256, four groups: AFT
// encrypt, AFT decrypt (the ten seeded multi-block records, 1 to 10 blocks),
// MCT encrypt and MCT decrypt (one seeded start each). tgId and tcId count
// from 1 through the set; a session header {"acvVersion": "1.0"} packages it.
VectorSet generatedPrompt(ChainingMode mode, const std::vector<std::int32_t>& blockLens, std::uint64_t seed,
                          std::int64_t vsId);

// The vsId that acvp gives the set of `mode` for `seed`, from 1 to 10^9: the
// ECB set an odd number and the CBC set the even one after it, drawn from the
// seed, so that sets of different seeds check apart in one call too.
std::int64_t seededVsId(ChainingMode mode, std::uint64_t seed);

struct Answer {
    bool ok = false;
    VectorSet set;     // the prompt with every test answered
    std::string path;  // when not ok: the test whose cipher call failed
    CallFailure failure;
};

// AFT: the result of the test's inputs; MCT: the 100 records of the chain
// from them, entry i the record with COUNT = i. The results come from `cipher`.
Answer answerVectorSet(const VectorSet& prompt, const CipherImplementation& cipher = builtinCipher());

}  // namespace rijndael::acvp
