// The tests' Rijndael in JavaScript, for every pair of key and block length,
// from the algorithm (the S-box from inversion in GF(2^8) and the affine
// map): new Rijndael(key, blockBits), then encrypt(block), decrypt(block) and
// the states between rounds. A state is 4 * Nb bytes, column by column
// (byte 4j + i at row i, column j).
'use strict';

const xtime = (a) => ((a << 1) ^ (a & 0x80 ? 0x11b : 0)) & 0xff;
function multiply(a, b) {
  let product = 0;
  for (; b; b >>= 1, a = xtime(a)) if (b & 1) product ^= a;
  return product;
}

const SBOX = new Uint8Array(256);
const INV_SBOX = new Uint8Array(256);
for (let a = 0; a < 256; a++) {
  let inverse = 0;
  for (let b = 1; a && b < 256; b++) if (multiply(a, b) === 1) { inverse = b; break; }
  let y = inverse;
  for (let shift = 1; shift < 5; shift++) y ^= ((inverse << shift) | (inverse >> (8 - shift))) & 0xff;
  SBOX[a] = y ^ 0x63;
  INV_SBOX[y ^ 0x63] = a;
}
const table = (c) => Uint8Array.from({ length: 256 }, (_, a) => multiply(a, c));
const [M2, M3, M9, M11, M13, M14] = [2, 3, 9, 11, 13, 14].map(table);
// Row i moves left by SHIFTS[Nb][i] columns.
const SHIFTS = { 4: [0, 1, 2, 3], 6: [0, 1, 2, 3], 8: [0, 1, 3, 4] };

class Rijndael {
  constructor(key, blockBits) {
    const nb = blockBits / 32, nk = key.length / 4;
    this.nb = nb;
    this.nr = Math.max(nk, nb) + 6;
    const words = [];
    for (let i = 0; i < nk; i++) words.push(Array.from(key.subarray(4 * i, 4 * i + 4)));
    for (let i = nk, rcon = 1; i < nb * (this.nr + 1); i++) {
      let t = words[i - 1].slice();
      if (i % nk === 0) {
        t = [SBOX[t[1]] ^ rcon, SBOX[t[2]], SBOX[t[3]], SBOX[t[0]]];
        rcon = xtime(rcon);
      } else if (nk > 6 && i % nk === 4) {
        t = t.map((b) => SBOX[b]);
      }
      words.push(words[i - nk].map((w, k) => w ^ t[k]));
    }
    this.roundKeys = [];
    for (let r = 0; r <= this.nr; r++) this.roundKeys.push(Uint8Array.from(words.slice(r * nb, (r + 1) * nb).flat()));
    this.forward = [];
    this.backward = [];
    for (let j = 0; j < nb; j++) {
      for (let i = 0; i < 4; i++) {
        this.forward.push(4 * ((j + SHIFTS[nb][i]) % nb) + i);
        this.backward.push(4 * ((j - SHIFTS[nb][i] + nb) % nb) + i);
      }
    }
  }

  // The state after `rounds` rounds (0: after round key 0 only).
  encryptRounds(block, rounds) {
    let s = block.map((b, k) => b ^ this.roundKeys[0][k]);
    for (let r = 1; r <= rounds; r++) {
      const t = this.forward.map((k) => SBOX[s[k]]);
      if (r < this.nr) {
        for (let j = 0; j < t.length; j += 4) {
          const [a0, a1, a2, a3] = [t[j], t[j + 1], t[j + 2], t[j + 3]];
          t[j] = M2[a0] ^ M3[a1] ^ a2 ^ a3;
          t[j + 1] = a0 ^ M2[a1] ^ M3[a2] ^ a3;
          t[j + 2] = a0 ^ a1 ^ M2[a2] ^ M3[a3];
          t[j + 3] = M3[a0] ^ a1 ^ a2 ^ M2[a3];
        }
      }
      s = Uint8Array.from(t, (b, k) => b ^ this.roundKeys[r][k]);
    }
    return s;
  }

  // The ciphertext decrypted down to the state after `rounds` rounds of
  // encryption (0: the plaintext).
  decryptRounds(block, rounds) {
    let s = block;
    for (let r = this.nr; r > rounds; r--) {
      const t = s.map((b, k) => b ^ this.roundKeys[r][k]);
      if (r < this.nr) {
        for (let j = 0; j < t.length; j += 4) {
          const [a0, a1, a2, a3] = [t[j], t[j + 1], t[j + 2], t[j + 3]];
          t[j] = M14[a0] ^ M11[a1] ^ M13[a2] ^ M9[a3];
          t[j + 1] = M9[a0] ^ M14[a1] ^ M11[a2] ^ M13[a3];
          t[j + 2] = M13[a0] ^ M9[a1] ^ M14[a2] ^ M11[a3];
          t[j + 3] = M11[a0] ^ M13[a1] ^ M9[a2] ^ M14[a3];
        }
      }
      s = Uint8Array.from(this.backward, (k) => INV_SBOX[t[k]]);
    }
    return rounds === 0 ? s.map((b, k) => b ^ this.roundKeys[0][k]) : s;
  }

  encrypt(block) { return this.encryptRounds(block, this.nr); }
  decrypt(block) { return this.decryptRounds(block, 0); }
}

module.exports = { Rijndael };
