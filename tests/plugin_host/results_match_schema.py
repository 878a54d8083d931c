#!/usr/bin/env python3
"""The JSON results of `rijndael-vectors test --json` against their schema.

Usage: results_match_schema.py SCHEMA PROGRAM PLUGINS_DIR EXAMPLES_DIR WORK_DIR

Writes the results of a passing test, of one with a difference, a crash, a
conformance note, differing random cases and state carried across pairs,
of a block function with pairs not tested, and of --diagnose, and validates
each document (draft 2020-12).
"""
import json
import os
import subprocess
import sys

import jsonschema


def main():
    schema_path, program, plugins, examples, work = sys.argv[1:6]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    os.makedirs(work, exist_ok=True)
    runs = [
        ("passing", os.path.join(examples, "builtin_cipher.so"), ["-f", "ecb_iv", "-f", "ecb_vt", "-b", "128"], 0),
        ("differing", os.path.join(plugins, "rijndael_sbox_entry_wrong.so"), ["-f", "ecb_tbl", "-k", "128", "-b", "128"], 1),
        ("crashing", os.path.join(plugins, "crash_for_192_bit_keys.so"), ["-f", "ecb_vk", "-b", "128"], 1),
        ("noted", os.path.join(plugins, "key_material_for_a_bad_direction.so"), ["-f", "ecb_vt", "-k", "128", "-b", "128"], 0),
        ("random", os.path.join(plugins, "cbc_decryption_chains_the_wrong_block.so"), ["-f", "ecb_vt", "-k", "128", "-b", "128", "--random", "4"], 1),
        ("narrow", os.path.join(examples, "aes_block_function.so"), ["-f", "ecb_vt", "-k", "256"], 0),
        ("in place", os.path.join(plugins, "rijndael_decrypt_wrong_in_place.so"), ["-f", "ecb_vt", "-k", "128", "-b", "128"], 1),
        ("conformance crash", os.path.join(plugins, "abort_in_a_conformance_call.so"), ["-f", "ecb_vt", "-k", "128", "-b", "128"], 1),
        ("overrun", os.path.join(plugins, "writes_past_its_output.so"), ["-f", "ecb_vt", "-k", "128", "-b", "128"], 1),
        ("state", os.path.join(plugins, "wrong_after_another_key_length.so"), ["-f", "ecb_vt", "-b", "128", "--random", "0"], 1),
        ("diagnosed", os.path.join(plugins, "rijndael_sbox_entry_wrong.so"), ["--diagnose", "-b", "128", "-k", "128", "-k", "256"], 1),
        ("without-round-states", os.path.join(plugins, "rijndael_sbox_one_entry_wrong_no_rounds.so"), ["-f", "ecb_vt", "-k", "128", "-b", "128"], 1),
        ("diagnosed-standard", os.path.join(plugins, "rijndael_correct.so"), ["--diagnose", "-b", "192", "-k", "192"], 0),
    ]
    failed = False
    for name, plugin, args, code in runs:
        out = os.path.join(work, name + ".json")
        done = subprocess.run([program, "test", plugin, *args, "--seed", "7", "--json", out],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
        if done.returncode != code:
            print(f"{name}: exit code {done.returncode}, expected {code}: {done.stderr.decode()}")
            failed = True
            continue
        with open(out, encoding="utf-8") as f:
            document = json.load(f)
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
        for error in errors:
            print(f"{name}: {'/'.join(str(p) for p in error.path)}: {error.message}")
        if document["passed"] != (code == 0):
            print(f"{name}: passed is {document['passed']}")
            failed = True
        failed = failed or bool(errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
