/*
 * Recovers the decryption's components by choosing ciphertexts that put a wanted state behind the
 * last round key. One-byte states give the rotations, then 256 driven states give the inverse
 * S-box together with the coefficients applied before it. If those coefficients are not the
 * identity they are InvMixColumns; otherwise the matrix is solved from the following round of the
 * same answers. The round keys passed in must be those the rounds really use, since two of them
 * are XORed away here.
 */
#include "plugin_host/diagnosis/decryption_probe.h"

#include <array>
#include <cstring>
#include <vector>

#include "cipher_core/tables.h"

namespace rijndael::diagnosis {

namespace {

using Block = std::uint8_t[MaxBlockBytes];

bool fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

// Lays Nb words out as block bytes 4c + r. The rest of the 32-byte buffer is zeroed, so short
// blocks leave no stale bytes.
void roundKey(const RoundKeyWords& keys, int r, int Nb, Block& out) {
    std::memset(out, 0, sizeof out);
    for (int k = 0; k < 4 * Nb; ++k) out[k] = keys.words[r * Nb + k / 4][k % 4];
}

// The rank of up to four columns of four bytes.
int rank(std::vector<std::array<std::uint8_t, 4>> rows) {
    // Gaussian elimination on the by-value copy. r is both the number of pivots found and the row
    // where the next one goes; a column without a pivot is skipped and does not raise it.
    int r = 0;
    for (int col = 0; col < 4 && r < static_cast<int>(rows.size()); ++col) {
        std::size_t pivot = static_cast<std::size_t>(r);
        while (pivot < rows.size() && rows[pivot][static_cast<std::size_t>(col)] == 0) ++pivot;
        if (pivot == rows.size()) continue;
        std::swap(rows[pivot], rows[static_cast<std::size_t>(r)]);
        const auto& p = rows[static_cast<std::size_t>(r)];
        const std::uint8_t scale = inverse(p[static_cast<std::size_t>(col)]);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i == static_cast<std::size_t>(r) || rows[i][static_cast<std::size_t>(col)] == 0) continue;
            // The pivot row itself is not scaled; f is the quotient of the two leading entries, so
            // f * p cancels the entry in this column.
            const std::uint8_t f = multiply(rows[i][static_cast<std::size_t>(col)], scale);
            for (std::size_t j = 0; j < 4; ++j) rows[i][j] ^= multiply(f, p[j]);
        }
        ++r;
    }
    return r;
}

}  // namespace

bool probeDecryption(Probe& probe, const std::uint8_t* key, const RoundKeyWords& keys, int rounds,
                     DecryptionPath& path, std::string& why) {
    const int Nb = probe.Nb();
    const int bytes = probe.bytes();
    const int Nr = probe.Nr();
    const int top = rounds;
    // Below, the state after round top - 2 is read, which for one round would be index -1.
    if (top < 2) return fail(why, "the cipher has fewer than two rounds");
    Block kTop;
    Block kNext;
    roundKey(keys, top, Nb, kTop);
    roundKey(keys, top - 1, Nb, kNext);

    // Decrypts the ciphertext whose state after adding the last round key is `u`.
    const auto askTop = [&](const Block& u, ProbeStates& out) {
        Block ct = {};
        for (int k = 0; k < bytes; ++k) ct[k] = static_cast<std::uint8_t>(u[k] ^ kTop[k]);
        if (!probe.ask(false, key, ct, out)) return false;
        // States top .. Nr - 1 belong to rounds the cipher lacks, so each must still be the
        // ciphertext. With top equal to Nr the loop does not run.
        for (int R = top; R < Nr; ++R) {
            if (std::memcmp(out.states[R], ct, static_cast<std::size_t>(bytes)) != 0) {
                return fail(why, "decryption changes the state in a round that encryption lacks");
            }
        }
        return true;
    };

    ProbeStates base;
    const Block zero = {};
    if (!askTop(zero, base)) return false;
    bool rowSeen[4] = {};
    for (int k = 0; k < bytes; ++k) {
        Block u = {};
        u[k] = 1;
        ProbeStates one;
        if (!askTop(u, one)) return false;
        for (int p = 0; p < bytes; ++p) {
            // An unmixed round changes one byte, in row k % 4. A mixed one spreads the change over
            // the column before the rows are rotated, so the row that is measured is that of p,
            // not of k.
            if (one.states[top - 1][p] == base.states[top - 1][p]) continue;
            const int i = p % 4;
            // A rotation to the right by the column distance, modulo Nb: with Nb = 4, k = 13
            // (column 3) showing up at p = 1 (column 0) gives (0 - 3 + 4) % 4 = 1.
            const auto shift = static_cast<std::uint8_t>((p / 4 - k / 4 + Nb) % Nb);
            if (rowSeen[i] && path.inverseShifts[i] != shift) {
                return fail(why, "InvShiftRows moves the bytes of one row by different amounts");
            }
            path.inverseShifts[i] = shift;
            rowSeen[i] = true;
        }
    }
    for (const bool seen : rowSeen) {
        // A row can stay unseen when the box gives equal outputs for the inputs compared; its
        // rotation would then be a mere default.
        if (!seen) return fail(why, "a row of the first round of decryption never changes");
    }

    // Column c set to x in row c % 4 alone: g[i][j][x] is the output byte of
    // row i for input row j, the inverse S-box of (coefficient i, j) * x.
    std::vector<ProbeStates> driven(256);
    // The single-element vector keeps the 4 * 4 * 256 bytes off the stack.
    std::vector<std::array<std::array<std::array<std::uint8_t, 256>, 4>, 4>> g(1);
    auto& table = g[0];
    for (int x = 0; x < 256; ++x) {
        Block u = {};
        for (int c = 0; c < Nb; ++c) u[4 * c + c % 4] = static_cast<std::uint8_t>(x);
        ProbeStates& out = driven[static_cast<std::size_t>(x)];
        if (!askTop(u, out)) return false;
        for (int c = 0; c < Nb; ++c) {
            for (int i = 0; i < 4; ++i) {
                // Row i of mixed column c has been rotated right, so it is read inverseShifts[i]
                // columns further on.
                const std::uint8_t y = out.states[top - 1][4 * ((c + path.inverseShifts[i]) % Nb) + i];
                auto& entry = table[static_cast<std::size_t>(i)][static_cast<std::size_t>(c % 4)]
                                   [static_cast<std::size_t>(x)];
                // Columns 4 and up, present when Nb is 6 or 8, drive the same input rows as
                // columns 0 and up and must give the same table.
                if (c >= 4 && entry != y) return fail(why, "decryption differs from column to column");
                entry = y;
            }
        }
    }
    Matrix first = {};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const auto& f = table[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            bool constant = true;
            for (int x = 1; x < 256 && constant; ++x) constant = f[static_cast<std::size_t>(x)] == f[0];
            // An output that ignores the input row has coefficient 0, which first already holds.
            if (constant) continue;
            int best = 0;
            int bestCount = 0;
            // The coefficient is the m for which f[x] = Si[m * x] holds most often, so a box with
            // some wrong entries still gives it away.
            for (int m = 1; m < 256; ++m) {
                int count = 0;
                for (int x = 0; x < 256; ++x) {
                    count += f[static_cast<std::size_t>(x)] ==
                                     Si[multiply(static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(x))]
                                 ? 1
                                 : 0;
                }
                if (count > bestCount) {
                    bestCount = count;
                    best = m;
                }
            }
            // 129 of 256 makes the winner unique. With at most 127 wrong entries, another m can
            // match only at those and at x = 0, which is 128 at most.
            if (bestCount < 129)
                return fail(why, "the inverse S-box is unlike the standard's in most of its entries");
            first[i][j] = static_cast<std::uint8_t>(best);
        }
    }
    bool haveBox = false;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (first[i][j] == 0) continue;
            const auto& f = table[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            const std::uint8_t unscale = inverse(first[i][j]);
            for (int y = 0; y < 256; ++y) {
                // f[x] is the box at m * x, so entry y is found at x = y / m: for m = 2, entry 6
                // is f[3]. Each nonzero coefficient yields a whole box, and they all have to
                // agree.
                const std::uint8_t entry = f[multiply(static_cast<std::uint8_t>(y), unscale)];
                if (haveBox && path.inverseSbox[y] != entry) {
                    return fail(why, "the inverse S-box differs from byte to byte of the state");
                }
                path.inverseSbox[y] = entry;
            }
            haveBox = true;
        }
    }
    // Without InvMixColumns the diagonal tables are the box itself (coefficient 1) and the others
    // are constant (0), so the identity means an unmixed round.
    bool identity = true;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) identity = identity && first[i][j] == (i == j ? 1 : 0);
    }
    path.firstRoundMixes = !identity;
    if (path.firstRoundMixes) {
        // The coefficients are the matrix itself, so the next round need not be undone.
        std::memcpy(path.inverseMix, first, sizeof first);
        return true;
    }

    // The next round undone through the inverse S-box where its entries are
    // unique: each column there is InvMixColumns of a known column.
    int preimages[256] = {};
    std::uint8_t preimage[256] = {};
    for (int x = 0; x < 256; ++x) {
        // A wrong box can hold one value twice and lack another. preimage then keeps just the last
        // x, so it may be used only where the count is exactly 1.
        ++preimages[path.inverseSbox[x]];
        preimage[path.inverseSbox[x]] = static_cast<std::uint8_t>(x);
    }
    std::vector<std::array<std::uint8_t, 4>> ins;
    std::vector<std::array<std::uint8_t, 4>> outs;
    for (const ProbeStates& s : driven) {
        for (int c = 0; c < Nb; ++c) {
            std::array<std::uint8_t, 4> in{};
            std::array<std::uint8_t, 4> out{};
            bool known = true;
            for (int i = 0; i < 4; ++i) {
                // in is the column before InvMixColumns, with the round key removed; out is the
                // same column after it, with the box and the rotation undone.
                in[static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(s.states[top - 1][4 * c + i] ^ kNext[4 * c + i]);
                const std::uint8_t y = s.states[top - 2][4 * ((c + path.inverseShifts[i]) % Nb) + i];
                known = known && preimages[y] == 1;
                out[static_cast<std::size_t>(i)] = preimage[y];
            }
            if (!known) continue;
            // The first four columns kept must be linearly independent, or the system below could
            // not be solved; a zero column is refused at once. Later ones are kept
            // unconditionally, as checks.
            if (ins.size() < 4) {
                std::vector<std::array<std::uint8_t, 4>> trial = ins;
                trial.push_back(in);
                if (rank(trial) < static_cast<int>(trial.size())) continue;
            }
            ins.push_back(in);
            outs.push_back(out);
        }
    }
    if (ins.size() < 4) return fail(why, "too few columns of the second round of decryption can be undone");
    Matrix a;
    for (int q = 0; q < 4; ++q) {
        for (int j = 0; j < 4; ++j) a[q][j] = ins[static_cast<std::size_t>(q)][static_cast<std::size_t>(j)];
    }
    Matrix ainv;
    if (!invertMatrix(a, ainv))
        return fail(why, "too few columns of the second round of decryption can be undone");
    // Row q of a is input column q, so a times row i of the matrix gives byte i of the four
    // outputs. Multiplying by ainv yields that row.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            std::uint8_t v = 0;
            for (int q = 0; q < 4; ++q)
                v ^= multiply(ainv[j][q], outs[static_cast<std::size_t>(q)][static_cast<std::size_t>(i)]);
            path.inverseMix[i][j] = v;
        }
    }
    // Four columns fix the matrix whatever they hold; only the remaining ones can show that the
    // step is not linear or not the same everywhere.
    for (std::size_t q = 4; q < ins.size(); ++q) {
        for (int i = 0; i < 4; ++i) {
            std::uint8_t v = 0;
            for (int j = 0; j < 4; ++j)
                v ^= multiply(path.inverseMix[i][j], ins[q][static_cast<std::size_t>(j)]);
            if (v != outs[q][static_cast<std::size_t>(i)])
                return fail(why, "InvMixColumns is not one matrix");
        }
    }
    return true;
}

}  // namespace rijndael::diagnosis
