#!/usr/bin/env node
// A pipe adapter for rijndael-vectors (the pipe protocol, version 1: see
// pipe-protocol.md, installed beside this file). Copy this file beside your
// implementation, change the marked part, and test it with
//
//   rijndael-vectors test --exec node --exec-arg pipe_adapter.js --level quick
//
// It answers the handshake, sets keys, encrypts and decrypts blocks in ECB,
// and runs the operations of a Monte Carlo record here, so that a record of
// 10,000 operations is one round trip. rijndael-vectors chains CBC itself
// over ECB requests: what is tested is your block functions.
'use strict';

// ---- Your implementation: the only part to change -------------------------
// The key/block pairs it supports (KEYBITS/BLOCKBITS), its name in the
// results, and a class Rijndael: new Rijndael(key, blockBits), key a
// Uint8Array of 16, 24 or 32 bytes, blockBits 128, 192 or 256;
// encrypt(block) and decrypt(block) take and return one block (Uint8Array).
const PAIRS = '128/128,192/128,256/128';
const NAME = 'my Rijndael';
const { Rijndael } = require('./my_rijndael');  // my_rijndael.js beside this file
// ----------------------------------------------------------------------------

const hex = (bytes) => Buffer.from(bytes).toString('hex');
const bytes = (text) => new Uint8Array(Buffer.from(text, 'hex'));
const xor = (a, b) => a.map((x, k) => x ^ b[k]);
let cipher = null;
let size = 16;

// The operations of one Monte Carlo record; its last two outputs.
function monteCarlo(mode, direction, steps, iv, data) {
  const step = direction === 'enc' ? (b) => cipher.encrypt(b) : (b) => cipher.decrypt(b);
  let last = null, previous = null, output;
  for (let n = 0; n < steps; n++) {
    if (mode === 'ecb') {
      output = data = step(data);
    } else if (direction === 'enc') {
      output = step(xor(data, iv));
      [data, iv] = [iv, output];
    } else {
      output = xor(step(data), iv);
      [iv, data] = [data, output];
    }
    [previous, last] = [last, output];
  }
  return `${hex(last)} ${hex(previous)}`;
}

function answer(verb, fields) {
  switch (verb) {
    case 'hello': return `ok 1 ${PAIRS} monte-carlo ${NAME}`;
    case 'key':
      size = Number(fields[1]) / 8;
      cipher = new Rijndael(bytes(fields[2]), Number(fields[1]));
      return 'ok';
    case 'ecb-enc':
    case 'ecb-dec': {
      const data = bytes(fields[0]), out = new Uint8Array(data.length);
      for (let k = 0; k < data.length; k += size) {
        const block = data.slice(k, k + size);
        out.set(verb === 'ecb-enc' ? cipher.encrypt(block) : cipher.decrypt(block), k);
      }
      return 'ok ' + hex(out);
    }
    case 'monte-carlo':
      return 'ok ' + monteCarlo(fields[0], fields[1], Number(fields[2]),
        fields[0] === 'cbc' ? bytes(fields[3]) : null, bytes(fields[4]));
    default: return 'error unknown request ' + verb;
  }
}

// One request a line ("NUMBER VERB FIELDS..."), one answer each.
require('readline').createInterface({ input: process.stdin }).on('line', (line) => {
  const [number, verb, ...fields] = line.trim().split(' ');
  process.stdout.write(`${number} ${answer(verb, fields)}\n`);
});
