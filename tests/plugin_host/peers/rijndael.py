"""Rijndael for every pair of key and block length (128, 192, 256 bits), in
plain Python, from the algorithm: the S-box from inversion in GF(2^8) and
the affine map, the round constants from repeated doubling. A state is a
list of 4 * Nb bytes, column by column (byte 4j + i at row i, column j)."""


def xtime(a):
    a <<= 1
    return a ^ 0x11B if a & 0x100 else a


def multiply(a, b):
    product = 0
    while b:
        if b & 1:
            product ^= a
        a = xtime(a)
        b >>= 1
    return product


def make_sbox():
    inverse = [0] * 256
    for a in range(1, 256):
        for b in range(1, 256):
            if multiply(a, b) == 1:
                inverse[a] = b
                break
    sbox = []
    for a in range(256):
        x = inverse[a]
        y = x
        for shift in range(1, 5):
            y ^= ((x << shift) | (x >> (8 - shift))) & 0xFF
        sbox.append(y ^ 0x63)
    return sbox


SBOX = make_sbox()
INV_SBOX = [0] * 256
for _a, _s in enumerate(SBOX):
    INV_SBOX[_s] = _a

# Multiplication by the constants of MixColumns and its inverse, as tables.
M2, M3, M9, M11, M13, M14 = ([multiply(a, c) for a in range(256)] for c in (2, 3, 9, 11, 13, 14))

# Row i of the state moves left by SHIFTS[Nb][i] columns.
SHIFTS = {4: (0, 1, 2, 3), 6: (0, 1, 2, 3), 8: (0, 1, 3, 4)}


def rounds_for(key_bits, block_bits):
    return max(key_bits, block_bits) // 32 + 6


class Rijndael:
    def __init__(self, key, block_bits, sbox=SBOX):
        self.nb = block_bits // 32
        nk = len(key) // 4
        self.nr = max(nk, self.nb) + 6
        self.sbox = sbox
        words = [list(key[4 * i:4 * i + 4]) for i in range(nk)]
        rcon = 1
        for i in range(nk, self.nb * (self.nr + 1)):
            temp = list(words[i - 1])
            if i % nk == 0:
                temp = [sbox[b] for b in temp[1:] + temp[:1]]
                temp[0] ^= rcon
                rcon = xtime(rcon)
            elif nk > 6 and i % nk == 4:
                temp = [sbox[b] for b in temp]
            words.append([w ^ t for w, t in zip(words[i - nk], temp)])
        # Round key r as the bytes added to the state.
        self.round_keys = [sum(words[r * self.nb:(r + 1) * self.nb], []) for r in range(self.nr + 1)]

        nb = self.nb
        # Where byte 4j + i of the shifted state comes from, and back.
        self.forward = [4 * ((j + SHIFTS[nb][i]) % nb) + i for j in range(nb) for i in range(4)]
        self.backward = [4 * ((j - SHIFTS[nb][i]) % nb) + i for j in range(nb) for i in range(4)]

    def encrypt_rounds(self, block, rounds):
        """The state after `rounds` rounds (0: after round key 0 only)."""
        sbox = self.sbox
        state = [b ^ k for b, k in zip(block, self.round_keys[0])]
        for r in range(1, rounds + 1):
            t = [sbox[state[i]] for i in self.forward]
            if r < self.nr:
                mixed = []
                for j in range(0, len(t), 4):
                    a0, a1, a2, a3 = t[j], t[j + 1], t[j + 2], t[j + 3]
                    mixed += (M2[a0] ^ M3[a1] ^ a2 ^ a3, a0 ^ M2[a1] ^ M3[a2] ^ a3,
                              a0 ^ a1 ^ M2[a2] ^ M3[a3], M3[a0] ^ a1 ^ a2 ^ M2[a3])
                t = mixed
            state = [b ^ k for b, k in zip(t, self.round_keys[r])]
        return bytes(state)

    def decrypt_rounds(self, block, rounds):
        """The ciphertext decrypted down to the state after `rounds` rounds
        of encryption (0: the plaintext)."""
        state = list(block)
        for r in range(self.nr, rounds, -1):
            t = [b ^ k for b, k in zip(state, self.round_keys[r])]
            if r < self.nr:
                mixed = []
                for j in range(0, len(t), 4):
                    a0, a1, a2, a3 = t[j], t[j + 1], t[j + 2], t[j + 3]
                    mixed += (M14[a0] ^ M11[a1] ^ M13[a2] ^ M9[a3], M9[a0] ^ M14[a1] ^ M11[a2] ^ M13[a3],
                              M13[a0] ^ M9[a1] ^ M14[a2] ^ M11[a3], M11[a0] ^ M13[a1] ^ M9[a2] ^ M14[a3])
                t = mixed
            state = [INV_SBOX[t[i]] for i in self.backward]
        if rounds == 0:
            state = [b ^ k for b, k in zip(state, self.round_keys[0])]
        return bytes(state)

    def encrypt(self, block):
        return self.encrypt_rounds(block, self.nr)

    def decrypt(self, block):
        return self.decrypt_rounds(block, 0)
