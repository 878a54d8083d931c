#!/usr/bin/env python3
"""The JSON results of `rijndael-vectors leaks --json` against their schema.

Usage: results_match_schema.py SCHEMA PROGRAM PLUGINS_DIR EXAMPLES_DIR WORK_DIR

Writes the results of the project's cipher (memcheck findings with rounds),
of the table-free AES with both methods (nothing found) and of the AES with
an early exit by timing alone (a difference), and validates each document
(draft 2020-12).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from schema_runs import validate_runs  # noqa: E402


def main():
    schema_path, program, plugins, examples, work = sys.argv[1:6]
    runs = [
        ("table-based", os.path.join(examples, "builtin_cipher.so"), ["-k", "128", "-b", "128"], 1),
        ("constant-time", os.path.join(plugins, "leaks_constant_time.so"),
         ["-k", "256", "--all", "--measurements", "20000"], 0),
        ("early-exit", os.path.join(plugins, "leaks_early_exit_on_zero_key_byte.so"),
         ["-k", "128", "--timing", "--measurements", "20000"], 1),
    ]
    return validate_runs(schema_path, program, "leaks", runs, work, "leaks", 1)


if __name__ == "__main__":
    sys.exit(main())
