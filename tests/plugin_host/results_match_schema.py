#!/usr/bin/env python3
"""The JSON results of `rijndael-vectors test --json` against their schema.

Usage: results_match_schema.py SCHEMA PROGRAM PLUGINS_DIR EXAMPLES_DIR WORK_DIR

Writes the results of a passing test, of one with a difference, a crash, a
conformance note, differing random cases and state carried across pairs,
of a block function with pairs not tested, and of --diagnose, and validates
each document (draft 2020-12).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from schema_runs import validate_runs  # noqa: E402


def main():
    schema_path, program, plugins, examples, work = sys.argv[1:6]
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
    return validate_runs(schema_path, program, "test", runs, work, "passed", 0)


if __name__ == "__main__":
    sys.exit(main())
