/*
 * Compares a plug-in's turns with those of the built-in cipher and puts the outcome into words.
 * testStateAcrossPairs gives pairTurns a callback that takes a turn's answer, computes the same
 * turn on builtinCipher and lets difference describe the first mismatch. After the run, the Answer
 * tells whether the child finished, and result.end says how and where it stopped. Mismatches and
 * an early end are recorded separately, so one result can hold both.
 */
#include "plugin_host/pairs_test.h"

#include <cstring>
#include <memory>
#include <string>

#include "plugin_host/plugin_sections.h"
#include "records/known_answer_records.h"
#include "text/hex.h"

namespace rijndael::plugin {

namespace {

std::string pairOf(const TurnsRequest& request, int turn) {
    return std::to_string(request.keyLen[turn]) + "-bit key, " + std::to_string(request.blockLen[turn]) +
           "-bit blocks";
}

// The lines of the first difference of a turn, or none.
std::vector<std::string> difference(const TurnsRequest& request, int turn, const TurnOutcome& want,
                                    const TurnOutcome& got) {
    const std::int32_t keyLen = request.keyLen[turn];
    const std::int32_t blockLen = request.blockLen[turn];
    const int bytes = blockLen / 8;
    // The heading is built before anything is compared; it is dropped when no difference turns up
    // and the end returns an empty list. Turn 0 prints as turn 1 and has no pair before it.
    std::vector<std::string> lines{"turn " + std::to_string(turn + 1) + " of " +
                                   std::to_string(request.count) + ": " + pairOf(request, turn) +
                                   (turn > 0 ? ", after " + pairOf(request, turn - 1) : std::string())};
    for (int k = 0; k < TurnVariableTextRecords; ++k) {
        // Just the block's own bytes count: 16 of the array for 128-bit blocks.
        if (std::memcmp(want.variableText[k].bytes, got.variableText[k].bytes,
                        static_cast<std::size_t>(bytes)) == 0) {
            continue;
        }
        std::uint8_t pt[MaxBlockBytes] = {};
        // The records are numbered from 1, the array from 0, as in computeTurn.
        variableTextPlaintext(pt, blockLen, k + 1);
        lines.push_back("ecb_vt.txt, I=" + std::to_string(k + 1) +
                        ": KEY=" + std::string(static_cast<std::size_t>(keyLen / 4), '0') +
                        " PT=" + hexString(pt, bytes));
        lines.push_back("expected CT=" + hexString(want.variableText[k].bytes, bytes));
        lines.push_back("received CT=" + hexString(got.variableText[k].bytes, bytes));
        return lines;
    }
    const RandomRequest random = turnRandomRequest(request, turn);
    for (int k = 0; k < TurnRandomCases; ++k) {
        // Drawn again from the request to get the block count, mode and key text for the report;
        // computeTurn used the same call.
        const RandomCase c = randomCase(random, k);
        const int size = c.blocks * bytes;
        const RandomOutcome& w = want.random[k];
        const RandomOutcome& g = got.random[k];
        // A wrong result code is a difference even when the bytes agree.
        const bool encrypted = w.encrypted == g.encrypted &&
                               std::memcmp(w.ciphertext, g.ciphertext, static_cast<std::size_t>(size)) == 0;
        const bool decrypted = w.decrypted == g.decrypted &&
                               std::memcmp(w.plaintext, g.plaintext, static_cast<std::size_t>(size)) == 0;
        if (encrypted && decrypted) continue;
        lines.push_back("random case " + std::to_string(k + 1) + " (seed " + std::to_string(request.seed) +
                        "): " + (c.cbc ? "CBC" : "ECB") + ", " + std::to_string(c.blocks) +
                        (c.blocks == 1 ? " block" : " blocks") + ", KEY=" + c.keyText);
        // When both directions differ, the encryption alone is reported.
        if (!encrypted) {
            lines.push_back("expected CT=" + hexString(w.ciphertext, size) + " (" + resultText(w.encrypted) +
                            ")");
            lines.push_back("received CT=" + hexString(g.ciphertext, size) + " (" + resultText(g.encrypted) +
                            ")");
        } else {
            lines.push_back("decrypting: expected PT=" + hexString(w.plaintext, size) + " (" +
                            resultText(w.decrypted) + ")");
            lines.push_back("decrypting: received PT=" + hexString(g.plaintext, size) + " (" +
                            resultText(g.decrypted) + ")");
        }
        return lines;
    }
    return {};
}

}  // namespace

PairsResult testStateAcrossPairs(const Launch& launch, const TurnsRequest& request, int pairs) {
    PairsResult result;
    result.run = true;
    result.expectedTurns = request.count;
    result.pairs = pairs;
    const Answer answer =
        pairTurns(launch, request, [&](std::int32_t turn, const unsigned char* values, std::size_t size) {
            // Turn and size are checked before one indexes the request and the other sets the
            // length of the copy.
            if (turn < 0 || turn >= request.count || size != sizeof(TurnOutcome)) return false;
            auto got = std::make_unique<TurnOutcome>();
            std::memcpy(got.get(), values, size);
            auto want = std::make_unique<TurnOutcome>();
            computeTurn(builtinCipher(), request, turn, *want);
            // Counts the turns answered, whether or not they agree.
            ++result.turns;
            // The first differing turn stays; later ones are still counted but no longer
            // described.
            if (result.first.empty()) result.first = difference(request, turn, *want, *got);
            return true;
        });
    if (!answer.complete) {
        // With lastBegun 2 in a request of 18 the text says turn 3 of 18, after the pair of turn
        // 2; a value out of range reads as a stop before the first turn.
        const int turn = answer.lastBegun;
        result.end = "plug-in " + answer.end.describe(launch.timeout) +
                     (turn >= 0 && turn < request.count
                          ? (answer.lastCall >= 0 && launch.role != "peer"
                                 ? " while in " + callName(answer.lastCall, launch.blockFunction)
                                 : "") +
                                " in turn " + std::to_string(turn + 1) + " of " +
                                std::to_string(request.count) + ": " + pairOf(request, turn) +
                                (turn > 0 ? ", after " + pairOf(request, turn - 1) : std::string())
                          : std::string(" before its first turn"));
    } else if (answer.endedAfterWork()) {
        result.end = launch.role + " " + answer.end.describe(launch.timeout);
    }
    return result;
}

}  // namespace rijndael::plugin
