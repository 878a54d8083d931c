#include "plugin_host/diagnosis/sbox_reads.h"

#include "plugin_host/diagnosis/component_model.h"

namespace rijndael::diagnosis {

SboxReads sboxEntriesRead(std::int32_t keyLen, std::int32_t blockLen, const std::uint8_t* key,
                          const std::uint8_t* in) {
    const Components standard = standardComponents(keyLen, blockLen);
    const int Nb = blockLen / 32;
    const int Nk = keyLen / 32;
    SboxReads reads;
    // The rounds read their input states, those after rounds 0 .. Nr - 1.
    std::uint8_t states[MaxRounds + 1][MaxBlockBytes] = {};
    encryptionStates(standard, key, in, standard.rounds, states);
    for (int r = 0; r < standard.rounds; ++r) {
        for (int k = 0; k < 4 * Nb; ++k) reads.set(states[r][k]);
    }
    // The key expansion reads the word before each word 0 (and word 4 of
    // 256-bit keys) of a group.
    Word w[MaxWords];
    const int count = expandKey(standard, key, w);
    for (int i = Nk; i < count; ++i) {
        if (i % Nk != 0 && !(Nk > 6 && i % Nk == 4)) continue;
        for (const std::uint8_t b : w[i - 1]) reads.set(b);
    }
    return reads;
}

int onlyExplainingEntry(const std::vector<SboxReads>& differing, const std::vector<SboxReads>& agreeing) {
    if (differing.empty()) return -1;
    SboxReads candidates;
    candidates.set();
    for (const SboxReads& r : differing) candidates &= r;
    for (const SboxReads& r : agreeing) candidates &= ~r;
    if (candidates.count() != 1) return -1;
    for (int x = 0; x < 256; ++x) {
        if (candidates.test(static_cast<std::size_t>(x))) return x;
    }
    return -1;
}

}  // namespace rijndael::diagnosis
