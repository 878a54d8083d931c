#!/usr/bin/env node
// The tests' Rijndael in JavaScript (rijndael.js) behind the pipe protocol
// (doc/pipe-protocol.md) with round states, its own modes and the Monte
// Carlo steps.
'use strict';

const { Rijndael } = require('./rijndael');

const hex = (bytes) => Buffer.from(bytes).toString('hex');
const bytes = (text) => new Uint8Array(Buffer.from(text, 'hex'));
const xor = (a, b) => a.map((x, k) => x ^ b[k]);
let cipher = null;
let size = 16;

function eachBlock(data, step) {
  const out = new Uint8Array(data.length);
  for (let k = 0; k < data.length; k += size) out.set(step(data.subarray(k, k + size)), k);
  return out;
}

// The chaining of the Monte Carlo files; the last two outputs.
function monteCarlo(mode, direction, steps, iv, data) {
  const step = direction === 'enc' ? (b) => cipher.encrypt(b) : (b) => cipher.decrypt(b);
  let previous = null, output = null;
  for (let n = 0; n < steps; n++) {
    previous = output;
    if (mode === 'ecb') {
      output = step(data);
      data = output;
    } else if (direction === 'enc') {
      output = step(xor(data, iv));
      [data, iv] = [iv, output];
    } else {
      output = xor(step(data), iv);
      [iv, data] = [data, output];
    }
  }
  return `${hex(output)} ${hex(previous)}`;
}

function answer([verb, ...fields]) {
  switch (verb) {
    case 'hello':
      return 'ok 1 128/128,192/128,256/128,128/192,192/192,256/192,128/256,192/256,256/256 ' +
        "rounds,modes,monte-carlo rijndael_peer.js, the tests' JavaScript Rijndael";
    case 'key':
      size = Number(fields[1]) / 8;
      cipher = new Rijndael(bytes(fields[2]), Number(fields[1]));
      return 'ok';
    case 'ecb-enc': return 'ok ' + hex(eachBlock(bytes(fields[0]), (b) => cipher.encrypt(b)));
    case 'ecb-dec': return 'ok ' + hex(eachBlock(bytes(fields[0]), (b) => cipher.decrypt(b)));
    case 'cbc-enc': {
      let chain = bytes(fields[0]);
      return 'ok ' + hex(eachBlock(bytes(fields[1]), (b) => (chain = cipher.encrypt(xor(b, chain)))));
    }
    case 'cbc-dec': {
      let chain = bytes(fields[0]);
      return 'ok ' + hex(eachBlock(bytes(fields[1]), (b) => {
        const plain = xor(cipher.decrypt(b), chain);
        chain = b.slice();
        return plain;
      }));
    }
    case 'monte-carlo':
      return 'ok ' + monteCarlo(fields[0], fields[1], Number(fields[2]),
        fields[0] === 'cbc' ? bytes(fields[3]) : null, bytes(fields[4]));
    case 'rounds': {
      const block = bytes(fields[2]);
      const round = Number(fields[1]);
      return 'ok ' + hex(fields[0] === 'enc' ? cipher.encryptRounds(block, round) : cipher.decryptRounds(block, round));
    }
    default: return 'error unknown request ' + verb;
  }
}

require('readline').createInterface({ input: process.stdin }).on('line', (line) => {
  const [number, ...words] = line.split(' ');
  process.stdout.write(`${number} ${answer(words)}\n`);
});
