/*
 * Recovers the steps of a key expansion from its words by taking t(i), the difference between word
 * i and word i - Nk, and testing which step on word i - 1 gives it. RotWord has to be settled
 * first, because it decides which S-box byte is taken out to leave the round constant. The
 * remaining words must follow the plain recurrence, or SubWord at word 4 of long keys; a word that
 * fits neither ends the probe.
 */
#include "plugin_host/diagnosis/key_schedule_probe.h"

#include <algorithm>
#include <cstring>

namespace rijndael::diagnosis {

namespace {

bool fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

}  // namespace

bool probeKeyExpansion(std::int32_t keyLen, const std::uint8_t* key, const RoundKeyWords& words,
                       const std::uint8_t* box, KeyExpansion& out, std::string& why) {
    const int Nk = keyLen / 32;
    const auto w = [&](int i) { return words.words[i]; };
    for (int i = 0; i < Nk && i < words.count; ++i) {
        if (std::memcmp(w(i), key + 4 * i, 4) != 0)
            return fail(why, "the first round keys are not the key itself");
    }
    // t(i) = w[i] ^ w[i - Nk]: what the recurrence adds at word i.
    const auto t = [&](int i, int b) { return static_cast<std::uint8_t>(w(i)[b] ^ w(i - Nk)[b]); };
    // Each reading must hold over all groups to survive. Byte 0 is left out because the round
    // constant is mixed into it.
    bool rotated = true;
    bool plain = true;
    for (int i = Nk; i < words.count; i += Nk) {
        for (int b = 1; b < 4; ++b) {
            rotated = rotated && t(i, b) == box[w(i - 1)[(b + 1) % 4]];
            plain = plain && t(i, b) == box[w(i - 1)[b]];
        }
    }
    if (!rotated && !plain)
        return fail(why, "the key expansion's step at word 0 of each group is not explained");
    out.rotWord = rotated;
    for (int i = Nk; i < words.count; i += Nk) {
        const int j = i / Nk;
        // Taking the S-box byte out of byte 0 leaves the constant; 44 words with Nk 4 give j from
        // 1 to 10.
        out.rcon[j] = static_cast<std::uint8_t>(t(i, 0) ^ box[w(i - 1)[out.rotWord ? 1 : 0]]);
        out.rconSeen[j] = true;
    }
    // For Nk up to 6 neither flag is touched, so extraSubWord comes out true.
    bool substituted = true;
    bool kept = true;
    for (int i = Nk; i < words.count; ++i) {
        const int place = i % Nk;
        if (place == 0) continue;
        for (int b = 0; b < 4; ++b) {
            if (Nk > 6 && place == 4) {
                substituted = substituted && t(i, b) == box[w(i - 1)[b]];
                kept = kept && t(i, b) == w(i - 1)[b];
            } else if (t(i, b) != w(i - 1)[b]) {
                return fail(why, "word " + std::to_string(i) + " of the key expansion is not explained");
            }
        }
    }
    if (!substituted && !kept)
        return fail(why, "the key expansion's step at word 4 of each group is not explained");
    out.extraSubWord = substituted;
    return true;
}

int firstDifferingWord(const RoundKeyWords& a, const RoundKeyWords& b) {
    const int common = std::min(a.count, b.count);
    for (int i = 0; i < common; ++i) {
        if (std::memcmp(a.words[i], b.words[i], 4) != 0) return i;
    }
    return -1;
}

}  // namespace rijndael::diagnosis
