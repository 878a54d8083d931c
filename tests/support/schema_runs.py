"""Runs of a subcommand with --json, each document validated against a schema.

Shared by the scripts that hold the JSON results of `test` and `leaks`
against their schemas: each run is (name, plug-in, arguments, exit code);
the document of a run must validate (draft 2020-12) and its verdict member
must be what its exit code says.
"""
import json
import os
import subprocess

import jsonschema


def validate_runs(schema_path, program, subcommand, runs, work, verdict, verdict_when):
    """Returns 1 when a run ends otherwise than expected or its document fails, else 0.

    verdict: the document's member that says how the run went; verdict_when:
    the exit code for which that member is true.
    """
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    os.makedirs(work, exist_ok=True)
    failed = False
    for name, plugin, args, code in runs:
        out = os.path.join(work, name + ".json")
        done = subprocess.run([program, subcommand, plugin, *args, "--seed", "7", "--json", out],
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
        if document[verdict] != (code == verdict_when):
            print(f"{name}: {verdict} is {document[verdict]}")
            failed = True
        failed = failed or bool(errors)
    return 1 if failed else 0
