// The validation Monte Carlo chains: 100,000 dependent operations for one
// file, so nothing inside the 1,000 steps of a record allocates.
#include "records/validation_monte_carlo.h"

#include <cstring>
#include <memory>

#include "cipher_api/cipher_api.h"
#include "text/hex.h"

namespace rijndael {

namespace {

using BlockOperation = std::int32_t (*)(const void*, const void*, const std::uint8_t*, std::int32_t,
                                        std::uint8_t*);

// The two buffers must not overlap, as memcpy requires. `bytes` is not tested here, so
// validationMonteCarloRecord has to check the lengths first.
void copyBlock(std::uint8_t* dst, const std::uint8_t* src, int bytes) {
    std::memcpy(dst, src, static_cast<std::size_t>(bytes));
}

// Any direction other than DIR_ENCRYPT counts as decryption, as it does where the operation is
// chosen.
FailedCall operationCall(std::uint8_t direction) {
    return direction == DIR_ENCRYPT ? FailedCall::BlockEncrypt : FailedCall::BlockDecrypt;
}

// I[j+1] = O[j]; O[998] is the input of the last operation.
void ecbSteps(const CipherImplementation& cipher, const ValidationSuite& suite, std::uint8_t direction,
              Instances& in, BlockOperation operation, const ValidationCase& c,
              ValidationMonteCarloOutputs& out) {
    const int bytes = suite.blockLen / 8;
    const std::int32_t initResult = cipher.cipherInit(in.instance(), MODE_ECB, nullptr);
    if (initResult != RESULT_OK) {
        out.failure = {FailedCall::CipherInit, initResult};
        return;
    }
    std::uint8_t current[MaxBlockBytes];
    copyBlock(current, c.input.data(), bytes);
    for (int step = 0; step < ValidationMonteCarloSteps; ++step) {
        // The input is saved first because the operation overwrites `current`. After step 999
        // `previous` therefore holds that step's input, which is O[998], and `current` holds
        // O[999], with no special case for the last but one step.
        copyBlock(out.previous, current, bytes);
        const std::int32_t result = operation(in.instance(), in.key(), out.previous, suite.blockLen, current);
        // The operation returns the bits it processed, so a 128-bit block must give 128. On
        // failure `out.last` is still zero, while `out.previous` holds the input of the failed
        // step.
        if (result != suite.blockLen) {
            out.failure = {operationCall(direction), result};
            return;
        }
    }
    copyBlock(out.last, current, bytes);
}

// The chaining value reaches the cipher as text before every operation, so
// the instance carries nothing from one operation to the next. The two
// directions differ only in what becomes the next input: CV[j] when
// encrypting (IV, then CT[j-1]), O[j-1] when decrypting (IV, then PT[j-1]).
void cbcSteps(const CipherImplementation& cipher, const ValidationSuite& suite, std::uint8_t direction,
              Instances& in, BlockOperation operation, const ValidationCase& c,
              ValidationMonteCarloOutputs& out) {
    const int bytes = suite.blockLen / 8;
    const bool encrypting = direction == DIR_ENCRYPT;
    std::uint8_t input[MaxBlockBytes];
    std::uint8_t chaining[MaxBlockBytes];
    std::uint8_t output[MaxBlockBytes];
    std::uint8_t earlier[MaxBlockBytes];  // O[j-1]
    char chainingText[MaxHexText];
    copyBlock(input, c.input.data(), bytes);
    copyBlock(chaining, c.iv.data(), bytes);
    for (int step = 0; step < ValidationMonteCarloSteps; ++step) {
        bytesToHex(chainingText, chaining, bytes);
        cipher.setCipherBlockLength(in.instance(), suite.blockLen);
        const std::int32_t initResult = cipher.cipherInit(in.instance(), MODE_CBC, chainingText);
        if (initResult != RESULT_OK) {
            out.failure = {FailedCall::CipherInit, initResult};
            return;
        }
        const std::int32_t result = operation(in.instance(), in.key(), input, suite.blockLen, output);
        if (result != suite.blockLen) {
            out.failure = {operationCall(direction), result};
            return;
        }
        if (encrypting) {
            // The input must take the old chaining value before that is overwritten. Step 0 leaves
            // PT[1] = IV and CV[1] = CT[0]; step 1 leaves PT[2] = CT[0] and CV[2] = CT[1].
            copyBlock(input, chaining, bytes);   // PT[j+1] = CV[j]
            copyBlock(chaining, output, bytes);  // CV[j+1] = CT[j]
        } else {
            // The ciphertext just used must be saved before the next one replaces it. Step 0
            // leaves CV[1] = CT[0] and CT[1] = IV; step 1 leaves CV[2] = CT[1], which is the IV,
            // and CT[2] = PT[0].
            copyBlock(chaining, input, bytes);  // CV[j+1] = CT[j]
            // `earlier` has no value until the end of step 0, so the first step takes the IV
            // instead.
            copyBlock(input, step == 0 ? c.iv.data() : earlier, bytes);
        }
        // With 1,000 steps this is step 998, whose output is O[998].
        if (step == ValidationMonteCarloSteps - 2) {
            copyBlock(out.previous, output, bytes);
        }
        // Has to follow the choice of the next input, which still needs the output of the step
        // before this one.
        copyBlock(earlier, output, bytes);
    }
    copyBlock(out.last, output, bytes);
}

}  // namespace

// Tests the sizes before a step function runs, since those copy blocks into fixed arrays without
// looking at the vectors' sizes. The checks keep the order of the cipher calls, so a record with
// both a bad key and a bad input reports MakeKey. A complete record keeps the default `failure`,
// which validationMonteCarloChain reads as FailedCall::None.
ValidationMonteCarloOutputs validationMonteCarloRecord(const CipherImplementation& cipher,
                                                       const ValidationSuite& suite, std::uint8_t direction,
                                                       const ValidationCase& c) {
    ValidationMonteCarloOutputs out;
    const bool encrypting = direction == DIR_ENCRYPT;
    const std::size_t blockBytes = static_cast<std::size_t>(suite.blockLen / 8);
    // The second test bounds the text: bytesToHex writes the whole key here, with no cut at a
    // limit.
    if (c.key.size() != static_cast<std::size_t>(suite.keyLen / 8) || c.key.size() > MaxKeyBytes) {
        out.failure = {FailedCall::MakeKey, ERR_KEY_MATERIAL};
        return out;
    }
    char keyText[MaxHexText];
    bytesToHex(keyText, c.key.data(), static_cast<int>(c.key.size()));
    // Two rooms of up to 16 KiB each: on the heap, once per record, not in
    // the chain's steps.
    const std::unique_ptr<Instances> in = std::make_unique<Instances>(cipher, suite.blockLen);
    const std::int32_t made = cipher.makeKey(in->key(), direction, suite.keyLen, keyText);
    if (made != RESULT_OK) {
        out.failure = {FailedCall::MakeKey, made};
        return out;
    }
    if (!isReportLength(suite.blockLen) || (suite.mode == ChainingMode::Cbc && c.iv.size() != blockBytes)) {
        out.failure = {FailedCall::CipherInit, ERR_CIPHER_INSTANCE};
        return out;
    }
    // Exactly one block, where computeValidationCase takes several: 32 bytes with a 128-bit block
    // fail. The 0 is the number of bits processed.
    if (c.input.size() != blockBytes) {
        out.failure = {operationCall(direction), 0};
        return out;
    }
    const BlockOperation operation = encrypting ? cipher.blockEncrypt : cipher.blockDecrypt;
    if (suite.mode == ChainingMode::Ecb) {
        ecbSteps(cipher, suite, direction, *in, operation, c, out);
    } else {
        cbcSteps(cipher, suite, direction, *in, operation, c, out);
    }
    return out;
}

ValidationMonteCarloOutputs validationMonteCarloRecord(const ValidationSuite& suite, std::uint8_t direction,
                                                       const ValidationCase& c) {
    return validationMonteCarloRecord(builtinCipher(), suite, direction, c);
}

ValidationCase nextValidationMonteCarloCase(const ValidationSuite& suite, const ValidationCase& c,
                                            const ValidationMonteCarloOutputs& outputs) {
    ValidationCase next = c;
    const std::size_t bytes = static_cast<std::size_t>(suite.blockLen / 8);
    if (next.key.size() == static_cast<std::size_t>(suite.keyLen / 8)) {
        // Changes the copied key in place. For 128-bit blocks, a 128-bit key is XORed with O[999],
        // a 192-bit key with the last 8 bytes of O[998] followed by O[999], and a 256-bit key with
        // both in full.
        updateKey(next.key.data(), suite.keyLen, suite.blockLen, outputs.previous, outputs.last);
    }
    if (suite.mode == ChainingMode::Ecb) {
        next.input.assign(outputs.last, outputs.last + bytes);
    } else {
        next.iv.assign(outputs.last, outputs.last + bytes);
        next.input.assign(outputs.previous, outputs.previous + bytes);
    }
    return next;
}

// A `count` of zero or less gives no records and no failure.
CallFailure validationMonteCarloChain(const CipherImplementation& cipher, const ValidationSuite& suite,
                                      std::uint8_t direction, const ValidationCase& start, int count,
                                      std::vector<ValidationMonteCarloResult>& results) {
    results.clear();
    ValidationCase current = start;
    for (int record = 0; record < count; ++record) {
        const ValidationMonteCarloOutputs outputs =
            validationMonteCarloRecord(cipher, suite, direction, current);
        if (outputs.failure.call != FailedCall::None) {
            return outputs.failure;
        }
        const std::size_t bytes = static_cast<std::size_t>(suite.blockLen / 8);
        // Must come before the move below, which takes the contents of `current`. It is also
        // computed after the last record, where it is dropped.
        ValidationCase next = nextValidationMonteCarloCase(suite, current, outputs);
        results.push_back(
            {std::move(current), std::vector<std::uint8_t>(outputs.last, outputs.last + bytes)});
        current = std::move(next);
    }
    return {};
}

CallFailure validationMonteCarloChain(const ValidationSuite& suite, std::uint8_t direction,
                                      const ValidationCase& start, int count,
                                      std::vector<ValidationMonteCarloResult>& results) {
    return validationMonteCarloChain(builtinCipher(), suite, direction, start, count, results);
}

}  // namespace rijndael
