#!/usr/bin/env python3
"""The JSON results of `rijndael-vectors leaks --json` against their schema.

Usage: results_match_schema.py SCHEMA PROGRAM PLUGINS_DIR EXAMPLES_DIR WORK_DIR

Writes the results of the project's cipher (memcheck findings with rounds),
of the table-free AES with both methods (nothing found) and of the AES with
an early exit by timing alone (a difference), and validates each document
(draft 2020-12).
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
        ("table-based", os.path.join(examples, "builtin_cipher.so"), ["-k", "128", "-b", "128"], 1),
        ("constant-time", os.path.join(plugins, "leaks_constant_time.so"),
         ["-k", "256", "--all", "--measurements", "20000"], 0),
        ("early-exit", os.path.join(plugins, "leaks_early_exit_on_zero_key_byte.so"),
         ["-k", "128", "--timing", "--measurements", "20000"], 1),
    ]
    failed = False
    for name, plugin, args, code in runs:
        out = os.path.join(work, name + ".json")
        done = subprocess.run([program, "leaks", plugin, *args, "--seed", "7", "--json", out],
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
        if document["leaks"] != (code == 1):
            print(f"{name}: leaks is {document['leaks']}")
            failed = True
        failed = failed or bool(errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
