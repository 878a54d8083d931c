/*
 * Checks a plug-in against the program's own cipher in three ways: a table of invalid calls,
 * random cases and multi-block cases. Each test hands its request and a callback to a function
 * that gets the plug-in's answers from a child. The callback takes one answer at a time, works out
 * or looks up the program's own result for the same index, and adds any difference to the result
 * object. Invalid calls get a note for each mismatch, while the other two describe the first
 * differing case in full and only count later ones. Once the answers stop, the returned Answer
 * decides what `end` says about the child.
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

namespace {

// blockLen is in bits and block counts from 0: with 192-bit blocks, block 2 starts at byte 2 * 192
// / 8 = 48 and is 24 bytes long.
std::string blockText(const std::uint8_t* bytes, std::int32_t blockLen, int block) {
    return hexString(bytes + static_cast<std::size_t>(block * blockLen / 8), blockLen / 8);
}

// A message that differs, readable however long: the first differing block
// in full (the input given, the expected and the received output), the rest
// as a count. Nothing when no block of the `blocks` differs.
void differingBlocks(const char* given, const std::uint8_t* input, const char* wanted,
                     const std::uint8_t* expected, const std::uint8_t* received, int blocks,
                     std::int32_t blockLen, std::vector<std::string>& lines, const std::string& before = {}) {
    // Stays -1 until a difference is found, so it serves both as the index to print and as the
    // sign that nothing differed.
    int first = -1;
    int differing = 0;
    for (int b = 0; b < blocks; ++b) {
        if (blockText(expected, blockLen, b) == blockText(received, blockLen, b)) continue;
        first = first < 0 ? b : first;
        ++differing;
    }
    // Also taken when blocks is 0, so a caller may pass an empty comparison and get no lines.
    if (first < 0) return;
    const std::string at = " block " + std::to_string(first + 1);
    // With 4 blocks of which the second and fourth differ, this gives "first differing block: 2 of
    // 4 (2 blocks differ)". A one-block message drops the bracket, which would add nothing.
    lines.push_back(
        before + "first differing block: " + std::to_string(first + 1) + " of " + std::to_string(blocks) +
        (blocks == 1
             ? std::string()
             : " (" + std::to_string(differing) + (differing == 1 ? " block differs)" : " blocks differ)")));
    lines.push_back(std::string("given ") + given + at + "=" + blockText(input, blockLen, first));
    lines.push_back(std::string("expected ") + wanted + at + "=" + blockText(expected, blockLen, first));
    lines.push_back(std::string("received ") + wanted + at + "=" + blockText(received, blockLen, first));
}

}  // namespace

// The expected codes come from running the same table on the built-in cipher, not from the
// `expected` field of the table. result.made counts the accepted answers and so is also the index
// the next answer must have.
ConformanceResult testConformance(const Launch& launch, bool nullPointers) {
    ConformanceResult result;
    result.run = true;
    ConformanceRequest request;
    request.nullPointers = nullPointers;
    ConformanceResults expected;
    runConformanceCalls(builtinCipher(), request, expected);
    result.calls = expected.count;
    const Answer answer = conformanceCalls(
        launch, request, [&](std::int32_t index, const unsigned char* values, std::size_t size) {
            // Must come before the copy and the lookups. An answer counts only if it is the next
            // in order, lies inside the table and is exactly one 32-bit integer; since made starts
            // at 0 and only grows, a negative index is refused too.
            if (index != result.made || index >= expected.count || size != sizeof(std::int32_t)) return false;
            std::int32_t received = 0;
            std::memcpy(&received, values, sizeof received);
            ++result.made;
            if (received != expected.results[index]) {
                const ConformanceCall& call = conformanceCall(index, nullPointers);
                result.notes.push_back(
                    {call.description, resultText(expected.results[index]), resultText(received), call.rule});
            }
            return true;
        });
    if (!answer.complete) {
        // The call the child ended in has no result; those after it were not made.
        const bool inCall = answer.lastBegun >= result.made && answer.lastBegun < expected.count;
        // The call the child ended in is neither made nor counted as not run. With 20 calls, 7
        // answers and lastBegun 7, the eighth call was under way, so 20 - 7 - 1 = 12 were not run.
        result.notRun = expected.count - result.made - (inCall ? 1 : 0);
        result.end = "plug-in " + answer.end.describe(launch.timeout) +
                     (inCall ? std::string(" in the conformance call: ") +
                                   conformanceCall(answer.lastBegun, nullPointers).description
                             : std::string(" before the conformance calls"));
    } else if (answer.endedAfterWork()) {
        // All answers are in here, so the notes stand as they are and only the way the child ended
        // is added.
        result.end = launch.role + " " + answer.end.describe(launch.timeout);
    }
    return result;
}

// The callback rebuilds each case from the request and the index, which works because the same
// seed gives the same cases everywhere. Only the index and the outcome have to come back from the
// child.
RandomResult testRandomCases(const Launch& launch, std::int32_t keyLen, std::int32_t blockLen,
                             std::uint64_t seed, int count) {
    RandomResult result;
    result.keyLen = keyLen;
    result.blockLen = blockLen;
    const RandomRequest request{keyLen, blockLen, seed, count};
    const Answer answer =
        randomCases(launch, request, [&](std::int32_t index, const unsigned char* values, std::size_t size) {
            auto got = std::make_unique<RandomOutcome>();
            // Copies no more than the structure holds. If the answer is shorter, the remaining
            // fields keep their zero initial values.
            std::memcpy(got.get(), values, size < sizeof *got ? size : sizeof *got);
            const RandomCase c = randomCase(request, index);
            auto want = std::make_unique<RandomOutcome>();
            runRandomCase(builtinCipher(), request, c, *want);
            // Only the bytes the message uses are compared: 3 blocks of 192 bits are 72 bytes, and
            // the rest of the arrays is ignored.
            const std::size_t bytes = static_cast<std::size_t>(c.blocks * blockLen / 8);
            ++result.cases;
            const bool encrypted = got->encrypted == want->encrypted &&
                                   std::memcmp(got->ciphertext, want->ciphertext, bytes) == 0;
            // The plaintext is held against the original message, as the plug-in decrypts its own
            // ciphertext. A wrong encryption that its decryption undoes therefore fails only the
            // encryption test above.
            const bool decrypted =
                got->decrypted == want->decrypted && std::memcmp(got->plaintext, c.message, bytes) == 0;
            if (encrypted && decrypted) return true;
            // The increment comes after the test, so the first differing case sees 0 and goes on
            // to be described, while later ones are counted and leave here.
            if (result.differing++ > 0) return true;
            std::vector<std::string>& lines = result.first;
            lines.push_back("case " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " +
                            (c.cbc ? "CBC" : "ECB") + ", " + std::to_string(c.blocks) +
                            (c.blocks == 1 ? " block" : " blocks") + (c.inPlace ? ", in place" : ", apart"));
            lines.push_back(std::string("KEY=") + c.keyText);
            if (c.cbc) lines.push_back(std::string("IV=") + c.ivText);
            // Encryption is reported first, and decryption only if encryption was right. The CT
            // shown in the other branch is thus known to equal the program's own ciphertext.
            if (!encrypted) {
                if (got->encrypted != want->encrypted) {
                    lines.push_back("blockEncrypt returned " + resultText(got->encrypted) + ", expected " +
                                    resultText(want->encrypted));
                }
                differingBlocks("PT", c.message, "CT", want->ciphertext, got->ciphertext, c.blocks, blockLen,
                                lines, "encryption: ");
            } else {
                if (got->decrypted != want->decrypted) {
                    lines.push_back("blockDecrypt returned " + resultText(got->decrypted) + ", expected " +
                                    resultText(want->decrypted));
                }
                differingBlocks("CT", got->ciphertext, "PT", c.message, got->plaintext, c.blocks, blockLen,
                                lines, "decrypting that CT: ");
            }
            return true;
        });
    if (!answer.complete) {
        result.end = "plug-in " + answer.end.describe(launch.timeout) + " in random case " +
                     std::to_string(answer.lastBegun + 1);
    } else if (answer.endedAfterWork()) {
        result.end = launch.role + " " + answer.end.describe(launch.timeout);
    }
    return result;
}

namespace {

// The names a finding uses: the plug-in's own functions.
struct CallNames {
    const char* encrypt;
    const char* decrypt;
    const char* buffers;  // "input and output"
};

// One sentence for each direction whose failures follow the arrangement or
// the mode; none when every arrangement and mode fails alike (the first
// case then says it all).
void findingsOf(const bool (&failed)[2][2][ArrangementCount], bool misaligned, bool blockFunction,
                const CallNames& names, std::vector<std::string>& findings) {
    // `failed` is indexed by direction (0 encrypts), mode (0 is ECB) and arrangement. The limit of
    // 2 relies on Apart and InPlace being the first two enumerators.
    const int arrangements = misaligned ? ArrangementCount : 2;
    for (int d = 0; d < 2; ++d) {
        const char* call = d == 0 ? names.encrypt : names.decrypt;
        bool byArrangement[ArrangementCount] = {};
        bool byMode[2] = {};
        int failing = 0;
        for (int a = 0; a < arrangements; ++a) {
            // An arrangement counts as failing if either mode failed in it, and a mode if any
            // arrangement failed in it.
            byArrangement[a] = failed[d][0][a] || failed[d][1][a];
            failing += byArrangement[a] ? 1 : 0;
            byMode[0] = byMode[0] || failed[d][0][a];
            byMode[1] = byMode[1] || failed[d][1][a];
        }
        if (failing == 0) continue;
        const auto at = [&](Arrangement a) { return byArrangement[static_cast<int>(a)]; };
        // Stands before the test for all arrangements failing, so that a fault confined to CBC is
        // still named when it shows in every arrangement. It is skipped for a block function,
        // whose chaining is the program's.
        if (!blockFunction && !byMode[0] && byMode[1]) {
            findings.push_back(
                std::string(call) +
                " is right in ECB and wrong in CBC: the fault is in the plug-in's own CBC chaining");
        }
        if (failing == arrangements) continue;
        // Whether the misaligned in-place cases fail too makes no difference here. Without
        // misaligned arrangements their entries stay false, so the test still holds.
        if (at(Arrangement::InPlace) && !at(Arrangement::Apart) && !at(Arrangement::MisalignedApart)) {
            findings.push_back(std::string(call) + " gives a different result when " + names.buffers +
                               " are the same buffer");
        } else if (!at(Arrangement::Apart) && !at(Arrangement::InPlace)) {
            // At least one arrangement failed and neither aligned one did, so one or both
            // misaligned ones are named and the text can't be empty.
            std::string which;
            for (Arrangement a : {Arrangement::MisalignedApart, Arrangement::MisalignedInPlace}) {
                if (!at(a)) continue;
                which += (which.empty() ? "" : " and ") + std::string(arrangementName(a));
            }
            findings.push_back(std::string(call) +
                               " gives a different result when the buffers are not aligned (" + which +
                               "); right at aligned addresses");
        } else {
            // Takes the remaining mixtures, such as both apart arrangements failing while both
            // in-place ones pass, which reads "apart, apart at odd addresses only".
            std::string which;
            for (int a = 0; a < arrangements; ++a) {
                if (!byArrangement[a]) continue;
                which +=
                    (which.empty() ? "" : ", ") + std::string(arrangementName(static_cast<Arrangement>(a)));
            }
            findings.push_back(std::string(call) + " gives a different result with the buffers " + which +
                               " only");
        }
    }
}

}  // namespace

MultiBlockResult testMultiBlockCases(const Launch& launch, std::int32_t keyLen, std::int32_t blockLen,
                                     bool blockFunction) {
    MultiBlockResult result;
    result.keyLen = keyLen;
    result.blockLen = blockLen;
    const MultiBlockRequest request{keyLen, blockLen, !blockFunction};
    const int count = multiBlockCaseCount(request);
    const CallNames names = blockFunction ? CallNames{"encrypt_block", "decrypt_block", "in and out"}
                                          : CallNames{"blockEncrypt", "blockDecrypt", "input and output"};
    // Filled by the callback below and read by findingsOf once the answers have ended.
    bool failed[2][2][ArrangementCount] = {};
    const Answer answer = multiBlockCases(
        launch, request, [&](std::int32_t index, const unsigned char* values, std::size_t size) {
            // Checked first because the index selects the case to rebuild.
            if (index < 0 || index >= count) return false;
            auto got = std::make_unique<MultiBlockOutcome>();
            std::memcpy(got.get(), values, size < sizeof *got ? size : sizeof *got);
            const auto c = std::make_unique<MultiBlockCase>(multiBlockCase(request, index));
            auto want = std::make_unique<MultiBlockOutcome>();
            runMultiBlockCase(builtinCipher(), request, *c, *want);
            ++result.cases;
            // The blocks are compared only as far as the call says it went.
            const int blocks = want->result > 0 ? want->result / blockLen : 0;
            // A positive result is a length in bits: 640 with 128-bit blocks is 5 blocks, so 80
            // bytes are compared. If the program's own result is zero or negative, no bytes are
            // compared and the result codes alone decide.
            const bool same =
                std::memcmp(got->output, want->output, static_cast<std::size_t>(blocks * blockLen / 8)) == 0;
            if (got->result == want->result && same) return true;
            // Recorded before the early return below, since the findings need every failing case
            // and not just the first.
            failed[c->decrypting ? 1 : 0][c->cbc ? 1 : 0][static_cast<int>(c->arrangement)] = true;
            if (result.differing++ > 0) return true;
            const char* call = c->decrypting ? names.decrypt : names.encrypt;
            const char* given = c->decrypting ? "CT" : "PT";
            const char* wanted = c->decrypting ? "PT" : "CT";
            std::vector<std::string>& lines = result.first;
            lines.push_back("case " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " +
                            (c->cbc ? "CBC" : "ECB") + (c->decrypting ? " decryption, " : " encryption, ") +
                            std::to_string(c->blocks) + (c->blocks == 1 ? " block, " : " blocks, ") +
                            arrangementName(c->arrangement));
            lines.push_back(std::string("KEY=") + c->keyText);
            if (c->cbc) lines.push_back(std::string("IV=") + c->ivText);
            if (got->result != want->result && blockFunction && got->result == ERR_KEY_MATERIAL) {
                // The program's interface refuses only a key that set_key did not take.
                lines.push_back("set_key failed (returned other than 0)");
            } else if (got->result != want->result) {
                // For a block function the code compared here comes from the program's interface
                // around it, so that interface's call is named instead of encrypt_block or
                // decrypt_block.
                lines.push_back(
                    std::string(blockFunction ? (c->decrypting ? "blockDecrypt" : "blockEncrypt") : call) +
                    " returned " + resultText(got->result) + ", expected " + resultText(want->result));
            }
            // Blocks are listed only when the codes agree; otherwise the differing code is the
            // whole explanation.
            if (got->result == want->result) {
                differingBlocks(given, c->input, wanted, want->output, got->output, blocks, blockLen, lines);
            }
            return true;
        });
    // Runs even if the child ended early, so the findings then rest on just the cases that were
    // answered.
    findingsOf(failed, request.misaligned, blockFunction, names, result.findings);
    if (!answer.complete) {
        result.end = "plug-in " + answer.end.describe(launch.timeout) + " in multi-block case " +
                     std::to_string(answer.lastBegun + 1);
    } else if (answer.endedAfterWork()) {
        result.end = launch.role + " " + answer.end.describe(launch.timeout);
    }
    return result;
}

}  // namespace rijndael::plugin
