/*
 * Computes Rijndael from its definition: boxes from field inverses, round keys as words, and each
 * round as a chain of in-place steps on a flat byte string. Encryption applies encryptionRound()
 * upwards from round 1, decryption applies undoRound() downwards from Nr, and the ECB and CBC
 * functions loop over the single-block ones. Nk, Nb and Nr follow from the argument sizes, so keys
 * and blocks must be 16, 24 or 32 bytes. The boxes are the only shared state, built on first use.
 */
#include "tests/support/reference_rijndael.h"

namespace rijndael::test::reference {

namespace {

struct Boxes {
    std::array<std::uint8_t, 256> s{};
    std::array<std::uint8_t, 256> si{};
};

// The builder may call multiply() but not sbox(), which would enter this same initialisation
// again.
const Boxes& boxes() {
    static const Boxes built = [] {
        Boxes b;
        for (int x = 0; x < 256; ++x) {
            std::uint8_t inverse = 0;
            // Looks for the y with x * y = 1. Zero has no inverse and keeps 0, so s[0] becomes
            // 0x63.
            for (int y = 1; y < 256 && x != 0 && inverse == 0; ++y) {
                if (multiply(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                    inverse = static_cast<std::uint8_t>(y);
                }
            }
            // Affine map as the XOR of the inverse and its rotations by 1 .. 4, plus 0x63.
            const unsigned v = inverse;
            unsigned out = v;
            // For x = 1 the inverse is 1, the rotations bring in 2, 4, 8 and 0x10 to make 0x1f,
            // and 0x1f ^ 0x63 = 0x7c.
            for (int k = 1; k <= 4; ++k) {
                out ^= ((v << k) | (v >> (8 - k))) & 0xff;
            }
            b.s[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(out ^ 0x63);
        }
        for (int x = 0; x < 256; ++x) {
            b.si[b.s[static_cast<std::size_t>(x)]] = static_cast<std::uint8_t>(x);
        }
        return b;
    }();
    return built;
}

std::uint32_t subWord(std::uint32_t w) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= std::uint32_t{sbox()[(w >> shift) & 0xff]} << shift;
    }
    return out;
}

// Round r takes words r * Nb to r * Nb + Nb - 1. XOR undoes itself, so encryption and decryption
// share this step.
void addRoundKey(Bytes& block, const std::vector<std::uint32_t>& w, int round) {
    const std::size_t Nb = block.size() / 4;
    for (std::size_t c = 0; c < Nb; ++c) {
        const std::uint32_t word = w[static_cast<std::size_t>(round) * Nb + c];
        for (int r = 0; r < 4; ++r) {
            block[4 * c + static_cast<std::size_t>(r)] ^= static_cast<std::uint8_t>(word >> (24 - 8 * r));
        }
    }
}

// Row r moves left by C[r] columns when encrypting, right when decrypting.
void shiftRows(Bytes& block, bool inverse) {
    const int Nb = static_cast<int>(block.size()) / 4;
    const int C[4] = {0, 1, Nb == 8 ? 3 : 2, Nb == 8 ? 4 : 3};
    // Reads come from a copy because the block is overwritten in place. With Nb = 4, encrypting
    // fills byte 13 (row 1, column 3) from byte 1. When decrypting, the added Nb keeps the column
    // from going negative.
    const Bytes old = block;
    for (int c = 0; c < Nb; ++c) {
        for (int r = 1; r < 4; ++r) {
            const int from = inverse ? (c - C[r] + Nb) % Nb : (c + C[r]) % Nb;
            block[static_cast<std::size_t>(4 * c + r)] = old[static_cast<std::size_t>(4 * from + r)];
        }
    }
}

void substitute(Bytes& block, bool inverse) {
    for (auto& b : block) {
        b = inverse ? inverseSbox()[b] : sbox()[b];
    }
}

void encryptionRound(Bytes& block, const std::vector<std::uint32_t>& w, int round, int Nr) {
    substitute(block, false);
    shiftRows(block, false);
    // Nr is the full round count even when the caller stops early, so only the true last round
    // goes without column mixing.
    if (round != Nr) {
        mixColumns(block);
    }
    addRoundKey(block, w, round);
}

// Undoes round `round` of encryption in the textbook order of the inverse
// cipher: round key, column mixing (not after the last round), row shift,
// substitution.
void undoRound(Bytes& block, const std::vector<std::uint32_t>& w, int round, int Nr) {
    addRoundKey(block, w, round);
    if (round != Nr) {
        invMixColumns(block);
    }
    shiftRows(block, true);
    substitute(block, true);
}

// Block b must lie wholly inside data; the callers bound b by the number of whole blocks.
Bytes blockAt(const Bytes& data, std::size_t b, std::size_t blockBytes) {
    const auto first = data.begin() + static_cast<std::ptrdiff_t>(b * blockBytes);
    return Bytes(first, first + static_cast<std::ptrdiff_t>(blockBytes));
}

// ECB: every whole block on its own.
Bytes eachBlock(Bytes (*operation)(const Bytes&, const Bytes&), const Bytes& key, std::size_t blockBytes,
                const Bytes& data) {
    Bytes out;
    // The division drops a trailing part block: 40 bytes in 16-byte blocks give 32 bytes out.
    for (std::size_t b = 0; b < data.size() / blockBytes; ++b) {
        const Bytes block = operation(key, blockAt(data, b, blockBytes));
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

}  // namespace

// Doubling in GF(2^8): a bit shifted out at the top is folded back as 0x1b, so 0x57 gives 0xae and
// 0xae gives 0x47.
std::uint8_t xtime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// XORs together the doublings of a picked by the set bits of b: 0x57 times 0x13 is 0x57 ^ 0xae ^
// 0x07 = 0xfe.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b != 0) {
        if (b & 1) {
            product ^= a;
        }
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

const std::array<std::uint8_t, 256>& sbox() {
    return boxes().s;
}
const std::array<std::uint8_t, 256>& inverseSbox() {
    return boxes().si;
}

int rounds(std::size_t keyBytes, std::size_t blockBytes) {
    const std::size_t larger = keyBytes > blockBytes ? keyBytes : blockBytes;
    return static_cast<int>(larger / 4) + 6;
}

std::vector<std::uint32_t> keyWords(const Bytes& key, std::size_t blockBytes) {
    const std::size_t Nk = key.size() / 4;
    const std::size_t Nb = blockBytes / 4;
    // One round key more than there are rounds: a 16-byte key with 32-byte blocks needs 15 * 8 =
    // 120 words.
    const std::size_t total = static_cast<std::size_t>(rounds(key.size(), blockBytes) + 1) * Nb;
    std::vector<std::uint32_t> w(total);
    std::uint8_t rc = 0x01;
    for (std::size_t t = 0; t < total; ++t) {
        if (t < Nk) {
            w[t] = std::uint32_t{key[4 * t]} << 24 | std::uint32_t{key[4 * t + 1]} << 16 |
                   std::uint32_t{key[4 * t + 2]} << 8 | key[4 * t + 3];
            continue;
        }
        std::uint32_t temp = w[t - 1];
        if (t % Nk == 0) {
            // Rotates the row 0 byte to the bottom, substitutes, then adds the constant in row 0:
            // 0x09cf4f3c becomes 0x8b84eb01 at the first use. The constant is doubled in the
            // field, not looked up, because long blocks with a short key use many: 29 for the 120
            // words above.
            temp = subWord(temp << 8 | temp >> 24) ^ (std::uint32_t{rc} << 24);
            rc = xtime(rc);
        } else if (Nk > 6 && t % Nk == 4) {
            // Reached only with 32-byte keys (Nk = 8), halfway through each group of eight words.
            temp = subWord(temp);
        }
        w[t] = w[t - Nk] ^ temp;
    }
    return w;
}

// b_r = a_r ^ t ^ xtime(a_r ^ a_(r+1)) with t the XOR of the column, which is
// 2 a_r ^ 3 a_(r+1) ^ a_(r+2) ^ a_(r+3).
void mixColumns(Bytes& block) {
    for (std::size_t c = 0; c + 3 < block.size(); c += 4) {
        // Copied first, since each new byte needs the old column. For db 13 53 45, t is de and the
        // first byte is db ^ de ^ xtime(c8) = 8e.
        const std::uint8_t a[4] = {block[c], block[c + 1], block[c + 2], block[c + 3]};
        const std::uint8_t t = a[0] ^ a[1] ^ a[2] ^ a[3];
        for (int r = 0; r < 4; ++r) {
            block[c + static_cast<std::size_t>(r)] = a[r] ^ t ^ xtime(a[r] ^ a[(r + 1) % 4]);
        }
    }
}

void invMixColumns(Bytes& block) {
    for (std::size_t c = 0; c + 3 < block.size(); c += 4) {
        const std::uint8_t a[4] = {block[c], block[c + 1], block[c + 2], block[c + 3]};
        for (int r = 0; r < 4; ++r) {
            block[c + static_cast<std::size_t>(r)] = multiply(a[r], 0x0e) ^ multiply(a[(r + 1) % 4], 0x0b) ^
                                                     multiply(a[(r + 2) % 4], 0x0d) ^
                                                     multiply(a[(r + 3) % 4], 0x09);
        }
    }
}

std::vector<Bytes> encryptionStates(const Bytes& key, const Bytes& block) {
    const int Nr = rounds(key.size(), block.size());
    const auto w = keyWords(key, block.size());
    std::vector<Bytes> states;
    Bytes state = block;
    addRoundKey(state, w, 0);
    states.push_back(state);
    for (int round = 1; round <= Nr; ++round) {
        encryptionRound(state, w, round, Nr);
        states.push_back(state);
    }
    return states;
}

Bytes encryptBlock(const Bytes& key, const Bytes& block) {
    return encryptionStates(key, block).back();
}

Bytes decryptBlock(const Bytes& key, const Bytes& block) {
    return decryptToRound(key, block, 0);
}

Bytes encryptRounds(const Bytes& key, const Bytes& block, int R) {
    const int Nr = rounds(key.size(), block.size());
    const auto w = keyWords(key, block.size());
    Bytes state = block;
    addRoundKey(state, w, 0);
    // R below 1 leaves X0, and R above Nr stops at the ciphertext.
    for (int round = 1; round <= R && round <= Nr; ++round) {
        encryptionRound(state, w, round, Nr);
    }
    return state;
}

Bytes decryptToRound(const Bytes& key, const Bytes& ciphertext, int R) {
    const int Nr = rounds(key.size(), ciphertext.size());
    const auto w = keyWords(key, ciphertext.size());
    Bytes state = ciphertext;
    // Undoes rounds Nr down to R + 1. Xr already includes round key r, so nothing more is removed
    // for R above 0; with Nr = 10 and R = 9 a single pass gives X9.
    for (int round = Nr; round > R && round >= 1; --round) {
        undoRound(state, w, round, Nr);
    }
    // X0 is still the plaintext under round key 0, which has to come off to reach the plaintext.
    if (R <= 0) {
        addRoundKey(state, w, 0);
    }
    return state;
}

Bytes ecbEncrypt(const Bytes& key, std::size_t blockBytes, const Bytes& data) {
    return eachBlock(encryptBlock, key, blockBytes, data);
}

Bytes ecbDecrypt(const Bytes& key, std::size_t blockBytes, const Bytes& data) {
    return eachBlock(decryptBlock, key, blockBytes, data);
}

// The size of iv sets the block length, so it must not be empty. Each ciphertext block becomes the
// mask of the next plaintext block.
Bytes cbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& data) {
    Bytes out;
    Bytes chain = iv;
    for (std::size_t b = 0; b < data.size() / iv.size(); ++b) {
        Bytes block = blockAt(data, b, iv.size());
        for (std::size_t k = 0; k < block.size(); ++k) block[k] ^= chain[k];
        chain = encryptBlock(key, block);
        out.insert(out.end(), chain.begin(), chain.end());
    }
    return out;
}

Bytes cbcDecrypt(const Bytes& key, const Bytes& iv, const Bytes& data) {
    Bytes out;
    Bytes chain = iv;
    for (std::size_t b = 0; b < data.size() / iv.size(); ++b) {
        const Bytes block = blockAt(data, b, iv.size());
        Bytes plain = decryptBlock(key, block);
        for (std::size_t k = 0; k < plain.size(); ++k) plain[k] ^= chain[k];
        out.insert(out.end(), plain.begin(), plain.end());
        // The next block is unmasked with this ciphertext, not with the plaintext just recovered.
        chain = block;
    }
    return out;
}

}  // namespace rijndael::test::reference
