#!/usr/bin/env python3
"""The tests' Rijndael (rijndael.py) behind the pipe protocol
(doc/pipe-protocol.md), with every capability, correct or faulty as the one
argument says:

  sbox-entry-wrong   S-box entry 0x53 wrong (0xED becomes 0xEE)
  hang               stops answering at its first ecb-dec request
  exit               exits (status 3) at its first ecb-dec request
  garble             answers its first ecb-dec request with a short block
  print              prints a debug line before its first ecb-dec answer
  wrong-pair         declares a pair that is none of the nine
  other-request      answers its first ecb-dec request with another number
  no-hello           never answers the hello request
  block-by-block     declares no capability but round states
  stderr             writes a line on standard error at every key
  pairs=LIST         declares only these pairs ("128/128,256/128")
"""
import sys
import time

from rijndael import SBOX, Rijndael

fault = sys.argv[1] if len(sys.argv) > 1 else ""
sbox = list(SBOX)
if fault == "sbox-entry-wrong":
    sbox[0x53] ^= 0x03
pairs = "128/128,192/128,256/128,128/192,192/192,256/192,128/256,192/256,256/256"
if fault.startswith("pairs="):
    pairs = fault[len("pairs="):]
if fault == "wrong-pair":
    pairs = "128/128,128/64"
capabilities = "rounds,round-keys,modes,monte-carlo,timing"
if fault == "block-by-block":
    capabilities = "rounds"

cipher = None
block_bytes = 16
decryptions = 0


def blocks(data):
    return [data[k:k + block_bytes] for k in range(0, len(data), block_bytes)]


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def monte_carlo(mode, direction, steps, iv, data):
    """The chaining of the Monte Carlo files; the last two outputs."""
    step = cipher.encrypt if direction == "enc" else cipher.decrypt
    outputs = [None, None]
    for _ in range(steps):
        if mode == "ecb":
            output = step(data)
            data = output
        elif direction == "enc":
            output = step(xor(data, iv))
            data, iv = iv, output
        else:
            output = xor(step(data), iv)
            iv, data = data, output
        outputs = [outputs[1], output]
    return outputs[1], outputs[0]


def answer(words):
    global cipher, block_bytes, decryptions
    verb = words[0]
    if verb == "hello":
        if fault == "no-hello":
            time.sleep(3600)
        return f"ok 1 {pairs} {capabilities} rijndael.py, the tests' Python Rijndael"
    if verb == "key":
        key_bits, block_bits, key = int(words[1]), int(words[2]), bytes.fromhex(words[3])
        if fault == "stderr":
            print(f"key of {key_bits} bits", file=sys.stderr, flush=True)
        block_bytes = block_bits // 8
        cipher = Rijndael(key, block_bits, sbox)
        return "ok"
    if verb == "ecb-enc":
        return "ok " + b"".join(cipher.encrypt(b) for b in blocks(bytes.fromhex(words[1]))).hex()
    if verb == "ecb-dec":
        decryptions += 1
        if decryptions == 1:
            if fault == "hang":
                time.sleep(3600)
            if fault == "exit":
                sys.exit(3)
            if fault == "garble":
                return "ok " + words[1][:-2]
            if fault == "print":
                print("decrypting now", flush=True)
        return "ok " + b"".join(cipher.decrypt(b) for b in blocks(bytes.fromhex(words[1]))).hex()
    if verb in ("cbc-enc", "cbc-dec"):
        chain, out = bytes.fromhex(words[1]), []
        for block in blocks(bytes.fromhex(words[2])):
            if verb == "cbc-enc":
                chain = cipher.encrypt(xor(block, chain))
                out.append(chain)
            else:
                out.append(xor(cipher.decrypt(block), chain))
                chain = block
        return "ok " + b"".join(out).hex()
    if verb == "monte-carlo":
        iv = bytes.fromhex(words[4]) if words[1] == "cbc" else None
        last, previous = monte_carlo(words[1], words[2], int(words[3]), iv, bytes.fromhex(words[5]))
        return f"ok {last.hex()} {previous.hex()}"
    if verb == "rounds":
        step = cipher.encrypt_rounds if words[1] == "enc" else cipher.decrypt_rounds
        return "ok " + step(bytes.fromhex(words[3]), int(words[2])).hex()
    if verb == "round-keys":
        return "ok " + " ".join(bytes(k).hex() for k in cipher.round_keys)
    if verb == "timing":
        key_bits, block_bits, times = int(words[1]), int(words[2]), []
        for k in range(3, len(words), 2):
            key, block = bytes.fromhex(words[k]), bytes.fromhex(words[k + 1])
            start = time.perf_counter_ns()
            Rijndael(key, block_bits, sbox).encrypt(block)
            times.append(str(time.perf_counter_ns() - start))
        return "ok " + " ".join(times)
    return "error unknown request " + verb


for line in sys.stdin:
    number, *words = line.split()
    reply = answer(words)
    if fault == "other-request" and decryptions == 1 and words[0] == "ecb-dec":
        number = str(int(number) + 1)
    print(number, reply, flush=True)
