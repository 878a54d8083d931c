#!/usr/bin/env python3
"""A pipe adapter for rijndael-vectors (the pipe protocol, version 1: see
pipe-protocol.md, installed beside this file). Copy this file beside your
implementation, change the marked part, and test it with

    rijndael-vectors test --exec python3 --exec-arg pipe_adapter.py --level quick

It answers the handshake, sets keys, encrypts and decrypts blocks in ECB, and
runs the operations of a Monte Carlo record here, so that a record of 10,000
operations is one round trip. rijndael-vectors chains CBC itself over ECB
requests: what is tested is your block functions, not a mode of this file."""
import sys

# ---- Your implementation: the only part to change ----------------------------
# The key/block pairs it supports (KEYBITS/BLOCKBITS), its name in the results,
# and Rijndael(key, block_bits): key is 16, 24 or 32 bytes, block_bits 128, 192
# or 256; encrypt(block) and decrypt(block) take and return one block (bytes).
PAIRS = "128/128,192/128,256/128"
NAME = "my Rijndael"
from my_rijndael import Rijndael  # noqa: E402 (my_rijndael.py beside this file)
# -------------------------------------------------------------------------------

cipher, size = None, 16  # the cipher of the last key, and its block length in bytes


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def monte_carlo(cipher, mode, direction, steps, iv, data):
    """The operations of one Monte Carlo record; its last two outputs."""
    step = cipher.encrypt if direction == "enc" else cipher.decrypt
    last = previous = b""
    for _ in range(steps):
        if mode == "ecb":
            output = data = step(data)
        elif direction == "enc":
            output = step(xor(data, iv))
            data, iv = iv, output
        else:
            output = xor(step(data), iv)
            iv, data = data, output
        previous, last = last, output
    return last.hex() + " " + previous.hex()


def answer(verb, fields):
    global cipher, size
    if verb == "hello":
        return f"ok 1 {PAIRS} monte-carlo {NAME}"
    if verb == "key":
        size = int(fields[1]) // 8
        cipher = Rijndael(bytes.fromhex(fields[2]), int(fields[1]))
        return "ok"
    if verb in ("ecb-enc", "ecb-dec"):
        step = cipher.encrypt if verb == "ecb-enc" else cipher.decrypt
        data = bytes.fromhex(fields[0])
        return "ok " + b"".join(step(data[k:k + size]) for k in range(0, len(data), size)).hex()
    if verb == "monte-carlo":
        iv = bytes.fromhex(fields[3]) if fields[0] == "cbc" else None
        return "ok " + monte_carlo(cipher, fields[0], fields[1], int(fields[2]), iv, bytes.fromhex(fields[4]))
    return "error unknown request " + verb


# One request a line ("NUMBER VERB FIELDS..."), one answer each, flushed at once.
for line in sys.stdin:
    number, verb, *fields = line.split()
    print(number, answer(verb, fields), flush=True)
