/*
 * Recovers the encryption from chosen states after round 0, which become possible once the
 * all-zero plaintext has shown round key 0. Round 1 is taken apart from the outside in: one-byte
 * differences give ShiftRows and MixColumns up to a factor, and with those undone 256 further
 * states give the S-box. The later rounds are then only classified with these components, which
 * also yields their round keys. encryptionRoundKeys reuses the finished path to read another key's
 * round keys from a single query.
 */
#include "plugin_host/diagnosis/encryption_probe.h"

#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "cipher_core/tables.h"

namespace rijndael::diagnosis {

namespace {

using Block = std::uint8_t[MaxBlockBytes];
constexpr Block Zero = {};

bool sameBlock(const std::uint8_t* a, const std::uint8_t* b, int bytes) {
    return std::memcmp(a, b, static_cast<std::size_t>(bytes)) == 0;
}

// Encrypts the plaintext whose round-0 state is `target`, given round key 0.
bool askRound0(Probe& probe, const std::uint8_t* key, const Block& k0, const Block& target, ProbeStates& out,
               std::string& why) {
    Block pt = {};
    // Round 0 XORs k0 in again and leaves target. The check after the query catches a cipher whose
    // first step is anything else.
    for (int k = 0; k < probe.bytes(); ++k) pt[k] = static_cast<std::uint8_t>(target[k] ^ k0[k]);
    if (!probe.ask(true, key, pt, out)) return false;
    if (!sameBlock(out.states[0], target, probe.bytes())) {
        why = "the state after round 0 is not the plaintext XOR one round key";
        return false;
    }
    return true;
}

bool fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

enum class RoundKind { None, Full, Last };

// The key that explains round r of every observation as `kind`, if one does.
bool roundKeyOf(const EncryptionPath& path, const std::vector<const ProbeStates*>& seen, int r, int Nb,
                RoundKind kind, Block& key) {
    const int bytes = 4 * Nb;
    for (std::size_t q = 0; q < seen.size(); ++q) {
        Block b = {};
        std::memcpy(b, seen[q]->states[r - 1], static_cast<std::size_t>(bytes));
        if (kind != RoundKind::None) forwardRound(path, b, Nb, kind == RoundKind::Full);
        Block k = {};
        // The state after the round XOR the round without its key is the key itself. A wrong kind
        // gives a value that changes with the data, which the comparison with the first
        // observation exposes.
        for (int i = 0; i < bytes; ++i) k[i] = static_cast<std::uint8_t>(seen[q]->states[r][i] ^ b[i]);
        if (q == 0) {
            std::memcpy(key, k, sizeof k);
        } else if (!sameBlock(k, key, bytes)) {
            return false;
        }
        // A missing round has to leave the state unchanged; a constant XOR alone does not count as
        // none.
        if (kind == RoundKind::None && !sameBlock(k, Zero, bytes)) return false;
    }
    return true;
}

}  // namespace

// A round up to, but not including, the addition of its key. The box, the shifts and, if it mixes,
// the matrix in path must already be filled in.
void forwardRound(const EncryptionPath& path, std::uint8_t* block, int Nb, bool mixes) {
    subBytes(block, path.sbox, Nb);
    shiftRowsLeft(block, path.shifts, Nb);
    if (mixes) mixColumns(block, path.mix, Nb);
}

bool probeEncryption(Probe& probe, const std::uint8_t* key, EncryptionPath& path, RoundKeyWords& keys,
                     std::string& why) {
    const int Nb = probe.Nb();
    const int bytes = probe.bytes();
    const int Nr = probe.Nr();
    const Components standard = standardComponents(probe.keyLen(), probe.blockLen());
    ProbeStates first;
    const Block zero = {};
    if (!probe.ask(true, key, zero, first)) return false;
    Block k0 = {};
    // Zero XOR the key is the key, so the first state reveals round key 0.
    std::memcpy(k0, first.states[0], static_cast<std::size_t>(bytes));

    // One byte v at position k in an otherwise zero state: the difference
    // after round 1 is column `shift` places left, d * (column of MixColumns).
    ProbeStates base;
    if (!askRound0(probe, key, k0, zero, base, why)) return false;
    std::uint8_t column[4][4] = {};  // [input row][output row], times d
    bool rowSeen[4] = {};
    bool found = false;
    // One value v serves a whole pass over the positions, so that the columns found share the
    // factor d = S[v] ^ S[0]. A box in which S[v] equals S[0] shows nothing, hence up to four
    // tries.
    for (std::uint8_t v = 1; v <= 4 && !found; ++v) {
        found = true;
        for (int k = 0; k < bytes && found; ++k) {
            Block target = {};
            target[k] = v;
            ProbeStates one;
            if (!askRound0(probe, key, k0, target, one, why)) return false;
            int reached = -1;
            std::uint8_t d[4] = {};
            for (int c = 0; c < Nb; ++c) {
                bool any = false;
                for (int i = 0; i < 4; ++i) {
                    // Both states had the same round key added, so it cancels and only the mixed
                    // difference remains.
                    d[i] = static_cast<std::uint8_t>(one.states[1][4 * c + i] ^ base.states[1][4 * c + i]);
                    any = any || d[i] != 0;
                }
                if (!any) continue;
                if (reached >= 0)
                    return fail(why,
                                "a one-byte difference before round 1 reaches more than one column after it");
                reached = c;
                if (!rowSeen[k % 4]) {
                    // The first position of a row records its column; the other positions of that
                    // row must repeat it.
                    std::memcpy(column[k % 4], d, 4);
                } else if (std::memcmp(column[k % 4], d, 4) != 0) {
                    return fail(why, "MixColumns differs from column to column");
                }
            }
            if (reached < 0) {
                found = false;  // S[v] = S[0]: try another byte
                break;
            }
            const int row = k % 4;
            // Rotation to the left, modulo Nb: with Nb = 4, byte 1 (column 0, row 1) reaching
            // column 3 gives (0 - 3 + 4) % 4 = 1.
            const auto shift = static_cast<std::uint8_t>((k / 4 - reached + Nb) % Nb);
            if (rowSeen[row] && path.shifts[row] != shift)
                return fail(why, "ShiftRows moves the bytes of one row by different amounts");
            path.shifts[row] = shift;
            rowSeen[row] = true;
        }
        if (!found) {
            // Columns from an abandoned pass carry another factor and must not be compared with
            // those of the next v.
            for (bool& seen : rowSeen) seen = false;
        }
    }
    if (!found) return fail(why, "round 1 shows no difference for one-byte differences before it");

    // The factor d that makes the most entries those of the standard matrix.
    std::map<std::uint8_t, int> votes;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Each entry is d times a coefficient, so dividing by the standard's coefficient gives
            // d wherever the two agree. With S[1] ^ S[0] = 7C ^ 63 = 1F, the entry for coefficient
            // 2 is 3E, and 3E / 2 is 1F.
            if (column[j][i] != 0) ++votes[multiply(column[j][i], inverse(standard.mix[i][j]))];
        }
    }
    std::uint8_t d = 0;
    int most = 0;
    for (const auto& [factor, count] : votes) {
        if (count > most) {
            most = count;
            d = factor;
        }
    }
    // Nine of the sixteen entries are a majority, so no second factor can have as many votes.
    if (most < 9) return fail(why, "MixColumns is unlike the standard's in most of its entries");
    for (int i = 0; i < 4; ++i) {
        // column is indexed by input row first, the matrix by output row, hence the swapped
        // indices.
        for (int j = 0; j < 4; ++j) path.mix[i][j] = multiply(column[j][i], inverse(d));
    }
    Matrix unmix;
    if (!invertMatrix(path.mix, unmix)) return fail(why, "the MixColumns found cannot be inverted");

    // 256 states after round 0, byte k of state j being j + k: after round 1,
    // unmixed and shifted back, byte k is S[j + k] ^ (a constant of byte k).
    std::vector<ProbeStates> rotating(256);
    std::vector<std::array<std::uint8_t, 256>> table(static_cast<std::size_t>(bytes));
    for (int j = 0; j < 256; ++j) {
        Block target = {};
        // The sum wraps at 256, so over the 256 states each position takes every byte value once.
        for (int k = 0; k < bytes; ++k) target[k] = static_cast<std::uint8_t>(j + k);
        if (!askRound0(probe, key, k0, target, rotating[static_cast<std::size_t>(j)], why)) return false;
        Block z = {};
        std::memcpy(z, rotating[static_cast<std::size_t>(j)].states[1], static_cast<std::size_t>(bytes));
        mixColumns(z, unmix, Nb);
        for (int k = 0; k < bytes; ++k) {
            const int r = k % 4;
            // ShiftRows took byte k this many columns to the left, so its S-box output is read
            // from there.
            const int to = (k / 4 - path.shifts[r] + Nb) % Nb;
            table[static_cast<std::size_t>(k)][static_cast<std::uint8_t>(j + k)] = z[4 * to + r];
        }
    }
    for (int k = 0; k < bytes; ++k) {
        int counts[256] = {};
        // Where the box agrees with the standard, the XOR with S leaves just the constant of byte
        // k, the unmixed round key. One wrong entry still leaves 255 votes for it.
        for (int x = 0; x < 256; ++x) ++counts[table[static_cast<std::size_t>(k)][x] ^ S[x]];
        int c = 0;
        for (int v = 1; v < 256; ++v) c = counts[v] > counts[c] ? v : c;
        // At least 129 of 256 votes rule out a tie and a second candidate.
        if (counts[c] < 129) return fail(why, "the S-box is unlike the standard's in most of its entries");
        for (int x = 0; x < 256; ++x) {
            const auto entry = static_cast<std::uint8_t>(table[static_cast<std::size_t>(k)][x] ^ c);
            // Byte 0 fills the box; the other positions have to confirm it.
            if (k > 0 && path.sbox[x] != entry)
                return fail(why, "the S-box differs from byte to byte of the state");
            path.sbox[x] = entry;
        }
    }

    // Each round as full, last or none, and its round key.
    std::vector<const ProbeStates*> seen{&base};
    // Sixteen spread-out states (j = 7, 23, ..., 247) join base. A single observation would fit
    // any kind of round, since some key always explains it.
    for (int j = 0; j < 16; ++j) seen.push_back(&rotating[static_cast<std::size_t>(j * 16 + 7)]);
    RoundKind kinds[MaxRounds + 1] = {};
    Block roundKeys[MaxRounds + 1] = {};
    std::memcpy(roundKeys[0], k0, sizeof k0);
    for (int r = 1; r <= Nr; ++r) {
        Block full = {};
        Block last = {};
        // full serves as scratch here. When the round is none it is not copied; last, still zero,
        // is.
        const bool none = roundKeyOf(path, seen, r, Nb, RoundKind::None, full);
        const bool isFull = !none && roundKeyOf(path, seen, r, Nb, RoundKind::Full, full);
        const bool isLast = !none && roundKeyOf(path, seen, r, Nb, RoundKind::Last, last);
        // Both fit when the matrix leaves the observed columns unchanged, as an identity matrix
        // would; the kind cannot then be decided.
        if (isFull && isLast)
            return fail(why,
                        "round " + std::to_string(r) + " is as well explained with MixColumns as without");
        if (!none && !isFull && !isLast)
            return fail(why, "round " + std::to_string(r) + " is not explained by the components of round 1");
        kinds[r] = none ? RoundKind::None : isFull ? RoundKind::Full : RoundKind::Last;
        std::memcpy(roundKeys[r], isFull ? full : last, sizeof full);
    }
    if (kinds[1] != RoundKind::Full) return fail(why, "round 1 is not a full round");
    // Counts the leading rounds that do something. The loops after it demand that nothing but
    // empty rounds follow and that each round before the last one mixes.
    int rounds = 0;
    while (rounds < Nr && kinds[rounds + 1] != RoundKind::None) ++rounds;
    for (int r = rounds + 1; r <= Nr; ++r) {
        if (kinds[r] != RoundKind::None)
            return fail(why, "a round that changes nothing comes before others that do");
    }
    for (int r = 1; r < rounds; ++r) {
        if (kinds[r] != RoundKind::Full)
            return fail(why, "round " + std::to_string(r) + " lacks MixColumns, yet later rounds follow");
    }
    path.rounds = rounds;
    // Only the last round may go either way, so its kind is recorded instead of being refused.
    path.lastRoundMixes = kinds[rounds] == RoundKind::Full;
    keys.count = (rounds + 1) * Nb;
    // Word i is column i % Nb of round key i / Nb: with Nb = 6, word 8 is bytes 8 to 11 of round
    // key 1.
    for (int i = 0; i < keys.count; ++i) std::memcpy(keys.words[i], roundKeys[i / Nb] + 4 * (i % Nb), 4);
    return true;
}

// Whatever the known components leave over in a round is taken as its key, without a check;
// diagnosePair's replay of the observations provides that. Returns false only when the probe
// fails.
bool encryptionRoundKeys(Probe& probe, const EncryptionPath& path, const std::uint8_t* key,
                         RoundKeyWords& keys) {
    const int Nb = probe.Nb();
    const int bytes = probe.bytes();
    ProbeStates s;
    const Block zero = {};
    if (!probe.ask(true, key, zero, s)) return false;
    keys.count = (path.rounds + 1) * Nb;
    for (int r = 0; r <= path.rounds; ++r) {
        // For round 0 b stays zero, so with a zero plaintext the state is copied out as round key
        // 0.
        Block b = {};
        if (r > 0) {
            std::memcpy(b, s.states[r - 1], static_cast<std::size_t>(bytes));
            forwardRound(path, b, Nb, r < path.rounds || path.lastRoundMixes);
        }
        for (int k = 0; k < bytes; ++k) {
            keys.words[r * Nb + k / 4][k % 4] = static_cast<std::uint8_t>(s.states[r][k] ^ b[k]);
        }
    }
    return true;
}

}  // namespace rijndael::diagnosis
