/*
 * Plans an order of key and block lengths and computes single turns of it. turnsOver searches with
 * place for an order in which neighbouring turns differ, and writes it to a TurnsRequest.
 * computeTurn reads one entry of that request and fills a TurnOutcome, with turnRandomRequest
 * naming the random cases. The inputs come from the request alone, so two processes given the same
 * one work on the same cases.
 */
#include "plugin_host/pair_turns.h"

#include <memory>
#include <string>

#include "records/known_answer_records.h"

namespace rijndael::plugin {

namespace {

using Pair = std::pair<std::int32_t, std::int32_t>;

// Depth-first over the pairs still to place: an order exists for every
// selection the test makes (at most nine pairs), and the search is small.
bool place(std::vector<Pair>& order, std::vector<int>& left, const std::vector<Pair>& pairs, bool both,
           std::size_t total) {
    if (order.size() == total) return true;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        if (left[k] == 0) continue;
        if (!order.empty()) {
            const Pair& last = order.back();
            const bool key = last.first != pairs[k].first;
            const bool block = last.second != pairs[k].second;
            if (both ? !(key && block) : !(key || block)) continue;
        }
        --left[k];
        order.push_back(pairs[k]);
        if (place(order, left, pairs, both, total)) return true;
        // Undone in step with the lines above, so a failed search leaves order and left as it
        // found them.
        order.pop_back();
        ++left[k];
    }
    return false;
}

}  // namespace

TurnsRequest turnsOver(const std::vector<Pair>& pairs, std::uint64_t seed) {
    TurnsRequest request;
    request.seed = seed;
    // No pairs give a total of 0, which place accepts at once, and the request has a count of 0.
    const std::size_t total = std::min<std::size_t>(pairs.size() * 2, MaxTurns);
    std::vector<Pair> order;
    // For (128, 128) and (128, 192) the strict pass places one pair and fails, since the key
    // length cannot change; the second pass then alternates them over four turns.
    for (const bool both : {true, false}) {
        std::vector<int> left(pairs.size(), 2);
        order.clear();
        if (place(order, left, pairs, both, total)) break;
    }
    if (order.size() != total) {
        // One pair: it runs twice all the same.
        order.clear();
        for (std::size_t k = 0; k < total; ++k) order.push_back(pairs[k / 2]);
    }
    request.count = static_cast<std::int32_t>(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        request.keyLen[k] = order[k].first;
        request.blockLen[k] = order[k].second;
    }
    return request;
}

RandomRequest turnRandomRequest(const TurnsRequest& request, int turn) {
    // The seed does not depend on the turn, so both turns of a pair run the same cases and differ
    // just in what ran before.
    return {request.keyLen[turn], request.blockLen[turn], request.seed, TurnRandomCases};
}

void computeTurn(const CipherImplementation& cipher, const TurnsRequest& request, int turn,
                 TurnOutcome& outcome) {
    const std::int32_t keyLen = request.keyLen[turn];
    const std::int32_t blockLen = request.blockLen[turn];
    // Four bits to a digit: a 128-bit key is 32 zeros.
    const std::string zeros(static_cast<std::size_t>(keyLen / 4), '0');
    auto key = std::make_unique<VariableTextKey>();
    makeVariableTextKey(cipher, *key, keyLen, blockLen, zeros.c_str());
    for (int index = 1; index <= TurnVariableTextRecords; ++index) {
        std::uint8_t pt[MaxBlockBytes] = {};
        variableTextPlaintext(pt, blockLen, index);
        variableTextRecord(*key, pt, outcome.variableText[index - 1].bytes);
    }
    const RandomRequest random = turnRandomRequest(request, turn);
    for (int k = 0; k < TurnRandomCases; ++k) {
        runRandomCase(cipher, random, randomCase(random, k), outcome.random[k]);
    }
}

}  // namespace rijndael::plugin
