/*
 * Compares a plug-in's answers, which come from a child process, with what builtinCipher() gives
 * for the same calls and cases. Both tests work alike: a request goes out, mismatches are noted in
 * the result, and an answer that is not complete becomes a line saying how the child ended and
 * where. The conformance table arrives as one set of results. The random cases are checked one by
 * one as their records arrive, and the first that differs is written out in full.
 */
#include "plugin_host/extra_tests.h"

#include <cstring>
#include <memory>
#include <string>

#include "cipher_api/cipher_implementation.h"
#include "plugin_host/extra_checks.h"
#include "plugin_host/plugin_sections.h"
#include "text/hex.h"

namespace rijndael::plugin {

ConformanceResult testConformance(const Launch& launch, bool nullPointers) {
    ConformanceResult result;
    result.run = true;
    ConformanceRequest request;
    request.nullPointers = nullPointers;
    ConformanceResults expected;
    runConformanceCalls(builtinCipher(), request, expected);
    ConformanceResults received;
    const Answer answer = conformanceCalls(launch, request, received);
    result.calls = expected.count;
    const int done = answer.complete ? received.count : (answer.lastBegun < 0 ? 0 : answer.lastBegun);
    for (int k = 0; k < done && k < expected.count; ++k) {
        if (received.results[k] != expected.results[k]) {
            result.notes.push_back({conformanceCall(k, nullPointers).description,
                                    resultText(expected.results[k]), resultText(received.results[k])});
        }
    }
    if (!answer.complete) {
        result.calls = done;
        // A negative index means that no call was announced before the child ended, so the text
        // then names no call.
        result.end = "plug-in " + answer.end.describe(launch.timeout) +
                     (answer.lastBegun >= 0 ? std::string(" in the conformance call: ") +
                                                  conformanceCall(answer.lastBegun, nullPointers).description
                                            : std::string(" before the conformance calls"));
    }
    return result;
}

RandomResult testRandomCases(const Launch& launch, std::int32_t keyLen, std::int32_t blockLen,
                             std::uint64_t seed, int count) {
    RandomResult result;
    result.keyLen = keyLen;
    result.blockLen = blockLen;
    const RandomRequest request{keyLen, blockLen, seed, count};
    const Answer answer =
        randomCases(launch, request, [&](std::int32_t index, const unsigned char* values, std::size_t size) {
            // Value-initialised on the heap: the outcome holds two buffers of 16 blocks, and what
            // a short record does not fill stays zero.
            auto got = std::make_unique<RandomOutcome>();
            std::memcpy(got.get(), values, size < sizeof *got ? size : sizeof *got);
            // The case is built again from the seed and the index, so the record needs to carry
            // the outcome alone.
            const RandomCase c = randomCase(request, index);
            auto want = std::make_unique<RandomOutcome>();
            runRandomCase(builtinCipher(), request, c, *want);
            // The message's length, to which the comparisons are limited: 3 blocks of 192 bits are
            // 3 * 192 / 8 = 72 bytes.
            const std::size_t bytes = static_cast<std::size_t>(c.blocks * blockLen / 8);
            ++result.cases;
            const bool encrypted = got->encrypted == want->encrypted &&
                                   std::memcmp(got->ciphertext, want->ciphertext, bytes) == 0;
            // The plaintext is held against the message itself. The plug-in decrypts its own
            // ciphertext, so this can hold even when that ciphertext is wrong, which is why the
            // two directions are judged apart.
            const bool decrypted =
                got->decrypted == want->decrypted && std::memcmp(got->plaintext, c.message, bytes) == 0;
            if (encrypted && decrypted) return true;
            // The first differing case finds 0 here and goes on to be described; later ones are
            // counted and skipped. Returning true keeps the child going, as false would stop it.
            if (result.differing++ > 0) return true;
            std::vector<std::string>& lines = result.first;
            lines.push_back("case " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " +
                            (c.cbc ? "CBC" : "ECB") + ", " + std::to_string(c.blocks) +
                            (c.blocks == 1 ? " block" : " blocks") + (c.inPlace ? ", in place" : ", apart"));
            lines.push_back(std::string("KEY=") + c.keyText);
            if (c.cbc) lines.push_back(std::string("IV=") + c.ivText);
            lines.push_back("PT=" + hexString(c.message, static_cast<int>(bytes)));
            // A case wrong in both directions is reported for its encryption. The decryption lines
            // are reached with the right ciphertext, so the difference they show arose in
            // decrypting.
            if (!encrypted) {
                if (got->encrypted != want->encrypted) {
                    lines.push_back("blockEncrypt returned " + resultText(got->encrypted) + ", expected " +
                                    resultText(want->encrypted));
                }
                lines.push_back("expected CT=" + hexString(want->ciphertext, static_cast<int>(bytes)));
                lines.push_back("received CT=" + hexString(got->ciphertext, static_cast<int>(bytes)));
            } else {
                if (got->decrypted != want->decrypted) {
                    lines.push_back("blockDecrypt returned " + resultText(got->decrypted) + ", expected " +
                                    resultText(want->decrypted));
                }
                lines.push_back("decrypting that CT: received PT=" +
                                hexString(got->plaintext, static_cast<int>(bytes)));
            }
            return true;
        });
    if (!answer.complete) {
        result.end = "plug-in " + answer.end.describe(launch.timeout) + " in random case " +
                     std::to_string(answer.lastBegun + 1);
    }
    return result;
}

}  // namespace rijndael::plugin
