/*
 * Runs the probes in the order their results depend on one another: encryption gives the S-box and
 * round keys, the key expansion is explained from those, and decryption is probed with the same
 * keys. The findings are written over a copy of the standard's components, which must then
 * reproduce the recorded states before any full table of rows is made. The lambdas in diagnosePair
 * share d, use and givenFault, so the order of their calls decides which difference is reported.
 */
#include "plugin_host/diagnosis/diagnosis.h"

#include <cstring>

#include "plugin_host/diagnosis/component_model.h"
#include "plugin_host/diagnosis/decryption_probe.h"
#include "plugin_host/diagnosis/encryption_probe.h"
#include "plugin_host/diagnosis/fault_sentences.h"
#include "plugin_host/diagnosis/key_schedule_probe.h"

namespace rijndael::diagnosis {

std::vector<std::string> Diagnosis::faults() const {
    std::vector<std::string> all;
    for (const ComponentRow& row : rows) all.insert(all.end(), row.faults.begin(), row.faults.end());
    return all;
}

namespace {

std::string hexOf(const std::uint8_t* bytes, int count) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += digits[bytes[k] >> 4];
        text += digits[bytes[k] & 15];
    }
    return text;
}

RoundKeyWords standardWords(const Components& standard, const std::uint8_t* key) {
    RoundKeyWords words;
    words.count = expandKey(standard, key, words.words);
    return words;
}

// The first observation the components do not reproduce, or "".
std::string unexplainedState(const Components& found, const std::vector<Observation>& seen) {
    // The standard's round count, not found.rounds: answers are recorded for that many rounds even
    // when the cipher has fewer.
    const int Nr = standardRounds(found.keyLen, found.blockLen);
    const auto bytes = static_cast<std::size_t>(found.blockLen / 8);
    for (const Observation& o : seen) {
        std::uint8_t states[MaxRounds + 1][MaxBlockBytes] = {};
        // A decryption has one state less, since its state after round Nr would be the ciphertext
        // itself.
        const int count = o.query.encrypting ? Nr + 1 : Nr;
        (o.query.encrypting ? encryptionStates : decryptionStates)(found, o.query.key, o.query.in, count,
                                                                   states);
        for (int r = 0; r < count; ++r) {
            if (std::memcmp(states[r], o.answer.states[r], bytes) != 0) {
                return std::string("the state after round ") + std::to_string(r) + " of " +
                       (o.query.encrypting ? "an encryption" : "a decryption") +
                       " is not the one they predict";
            }
        }
    }
    return {};
}

}  // namespace

void probeKey(std::uint8_t (&key)[32]) {
    // All 32 bytes are filled whatever the key length; shorter keys use the front of the array.
    for (int k = 0; k < 32; ++k) key[k] = static_cast<std::uint8_t>(k);
}

Diagnosis diagnosePair(const RoundOracle& oracle, std::int32_t keyLen, std::int32_t blockLen,
                       const RoundKeysOracle& roundKeys) {
    Diagnosis d;
    d.keyLen = keyLen;
    d.blockLen = blockLen;
    Probe probe(oracle, keyLen, blockLen);
    const Components standard = standardComponents(keyLen, blockLen);
    const int Nb = blockLen / 32;
    std::string why;
    // A failure recorded by the probe outranks the outcome passed in. Callers may therefore treat
    // a false return from a probe as unexplained without asking whether the oracle or the states
    // caused it.
    const auto finish = [&](Diagnosis::Outcome outcome, std::string note) {
        d.queries = static_cast<int>(probe.observations().size());
        if (!probe.failure().empty()) {
            d.outcome = Diagnosis::Outcome::Failed;
            d.note = probe.failure();
        } else {
            d.outcome = outcome;
            d.note = std::move(note);
        }
        return d;
    };

    // A key of distinct bytes, so that no step of the key expansion is
    // hidden by a symmetry.
    std::uint8_t key[32];
    probeKey(key);

    // The round keys the implementation gives, compared first: a fault there
    // is the key schedule's, whatever the rounds show.
    KeyExpansionUse use;
    std::string givenFault;  // given round keys that are not the ones the rounds use
    const auto firstDifference = [&](const std::uint8_t* k, const RoundKeyWords& w, const char* whose) {
        // Only the first difference is kept, so given round keys, compared earlier, take
        // precedence over inferred ones, and the main key over the one-byte keys.
        if (!use.firstDifference.empty()) return;
        const int word = firstDifferingWord(w, standardWords(standard, k));
        if (word >= 0)
            use.firstDifference = whose + hexOf(k, keyLen / 8) + ": " + keyScheduleSentence(word, Nb);
    };
    // The given round keys of `k`, compared with the standard's and with
    // `inferred` (those the rounds use; none yet when its count is 0). False
    // when the oracle fails.
    const auto compareGiven = [&](const std::uint8_t* k, const RoundKeyWords& inferred) {
        // Without this oracle nothing is compared, and the diagnosis rests on the rounds alone.
        if (!roundKeys) return true;
        std::vector<std::uint8_t> bytes;
        std::string failure;
        if (!roundKeys(keyLen, blockLen, k, bytes, failure)) {
            // On a false return givenFault carries the oracle's own message, which the caller
            // passes on as the note.
            givenFault = failure;
            return false;
        }
        RoundKeyWords given;
        // A round key is 4 * Nb bytes, so for Nb = 4 a length of 176 passes as 11 round keys and
        // 180 does not. The upper bound keeps the memcpy below within given.words.
        if (bytes.empty() || bytes.size() % static_cast<std::size_t>(4 * Nb) != 0 ||
            bytes.size() > sizeof given.words) {
            if (givenFault.empty()) {
                givenFault = "the round keys the plug-in gives are " + std::to_string(bytes.size()) +
                             " bytes, no whole number of round keys";
            }
            return true;
        }
        given.count = static_cast<int>(bytes.size() / 4);
        std::memcpy(given.words, bytes.data(), bytes.size());
        firstDifference(k, given, "in the round keys the plug-in gives for key ");
        if (inferred.count == 0 || !givenFault.empty()) return true;
        const int word = firstDifferingWord(given, inferred);
        // The counts are compared as well, so a whole round key too many or too few is reported
        // even when no word differs.
        if (word >= 0 || given.count != inferred.count) {
            givenFault = "the round keys the plug-in gives for key " + hexOf(k, keyLen / 8) +
                         " differ from those its rounds use" +
                         (word >= 0 ? ", first at word " + std::to_string(word) : std::string());
        }
        return true;
    };
    // When nothing more is told, what the given round keys showed still is.
    const auto unexplained = [&](std::string reason) {
        if (!use.firstDifference.empty()) d.rows.push_back({"key schedule", {use.firstDifference}});
        return finish(Diagnosis::Outcome::Unexplained, std::move(reason));
    };
    if (!compareGiven(key, RoundKeyWords{})) return finish(Diagnosis::Outcome::Failed, givenFault);

    EncryptionPath path;
    RoundKeyWords words;
    // Round keys of an unusable length are reported in preference to what the encryption probe
    // could not show.
    if (!probeEncryption(probe, key, path, words, why))
        return unexplained(givenFault.empty() ? why : givenFault);
    // The first comparison may have left a complaint about the length, which would make the second
    // return before comparing. If the length is still wrong, the second call sets it again.
    givenFault.clear();
    if (!compareGiven(key, words)) return finish(Diagnosis::Outcome::Failed, givenFault);
    // Given keys that the rounds do not use say nothing reliable about the cipher, so the
    // diagnosis ends here.
    if (!givenFault.empty()) return unexplained(givenFault);
    Components found = standard;
    std::memcpy(found.sbox, path.sbox, sizeof found.sbox);
    // A first assumption: the key expansion reads the same box as the rounds. The loop over wrong
    // entries below replaces it where it can be measured.
    std::memcpy(found.keySbox, path.sbox, sizeof found.keySbox);
    std::memcpy(found.shifts, path.shifts, sizeof found.shifts);
    std::memcpy(found.mix, path.mix, sizeof found.mix);
    found.rounds = path.rounds;
    found.lastRoundMixes = path.lastRoundMixes;

    // Before the steps are looked for, so that a key schedule that is not
    // explained still shows where it differs.
    firstDifference(key, words, "for key ");

    KeyExpansion expansion;
    if (!probeKeyExpansion(keyLen, key, words, path.sbox, expansion, why)) return unexplained(why);
    for (int j = 1; j < RoundConstants; ++j) {
        // Constants the expansion never reached keep the standard's value and are not marked as
        // seen.
        if (!expansion.rconSeen[j]) continue;
        found.rcon[j] = expansion.rcon[j];
        use.rconSeen[j] = true;
    }
    found.rotWord = expansion.rotWord;
    found.extraSubWord = expansion.extraSubWord;

    // Each S-box entry the rounds have wrong, read by the key expansion
    // through a key of that byte alone: word Nk then holds SubWord of it.
    const int Nk = keyLen / 32;
    for (int x = 0; x < 256; ++x) {
        if (path.sbox[x] == standard.sbox[x]) continue;
        std::uint8_t probeKey[32];
        std::memset(probeKey, x, sizeof probeKey);
        RoundKeyWords other;
        // False here means that the probe failed, so finish takes the note from it and the empty
        // one is never shown.
        if (!encryptionRoundKeys(probe, path, probeKey, other)) return finish(Diagnosis::Outcome::Failed, {});
        if (!compareGiven(probeKey, other)) return finish(Diagnosis::Outcome::Failed, givenFault);
        if (!givenFault.empty()) return unexplained(givenFault);
        firstDifference(probeKey, other, "for key ");
        // The cipher may have too few round keys to reach word Nk: one round with Nb = 4 has 8
        // words, and a 256-bit key takes up all of them.
        if (other.count <= Nk) continue;
        // Equal key bytes make RotWord invisible, and row 1 is free of the round constant, which
        // enters row 0. For x = 53 hex and an entry ED, word Nk holds 53 ^ ED = BE there, and XOR
        // with 53 gives ED back.
        const std::uint8_t seen = static_cast<std::uint8_t>(other.words[Nk][1] ^ other.words[0][1]);
        use.sboxEntryProbed[x] = true;
        // Tells a box shared with the rounds from a separate one: false means the key expansion
        // reads another value than the rounds do.
        use.sboxEntryUsed[x] = seen == path.sbox[x];
        found.keySbox[x] = seen;
    }

    DecryptionPath inverse;
    if (!probeDecryption(probe, key, words, path.rounds, inverse, why)) return unexplained(why);
    std::memcpy(found.inverseSbox, inverse.inverseSbox, sizeof found.inverseSbox);
    std::memcpy(found.inverseShifts, inverse.inverseShifts, sizeof found.inverseShifts);
    std::memcpy(found.inverseMix, inverse.inverseMix, sizeof found.inverseMix);
    found.firstInverseRoundMixes = inverse.firstRoundMixes;

    // Each probe looks at a few rounds and assumes the others alike. Replaying each observation
    // under its own key is what tests that assumption.
    if (const std::string gap = unexplainedState(found, probe.observations()); !gap.empty()) {
        return unexplained("the components found do not explain them: " + gap);
    }
    d.rows = componentRows(found, use);
    // The rows must be in place first, because faults() gathers from them.
    return finish(d.faults().empty() ? Diagnosis::Outcome::Standard : Diagnosis::Outcome::Faults, {});
}

}  // namespace rijndael::diagnosis
