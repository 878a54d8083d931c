#!/usr/bin/env python3
"""The tests' Python Rijndael (rijndael.py) one block at a time, for the
tests of the pipe adapters in other languages (adapters/): each line
"enc BLOCKBITS KEY BLOCK" or "dec BLOCKBITS KEY BLOCK" in hexadecimal gets
one line back, the output block. The cipher of the last key is kept."""
import sys

from rijndael import Rijndael

last_key, cipher = None, None
for line in sys.stdin:
    verb, bits, key, block = line.split()
    if (bits, key) != last_key:
        last_key, cipher = (bits, key), Rijndael(bytes.fromhex(key), int(bits))
    step = cipher.encrypt if verb == "enc" else cipher.decrypt
    print(step(bytes.fromhex(block)).hex(), flush=True)
