#!/usr/bin/env python3
"""Holds the vector sets that `acvp` and `respond` write against their schemas.

Usage: check_vector_set_schemas.py PROGRAM PROMPT_SCHEMA RESPONSE_SCHEMA

Writes a set of 128- and 192-bit blocks in a temporary directory, answers a
prompt of the vector set alone (no session header) with respond, and
validates every file against its schema (draft 2020-12). Then each schema
must refuse documents that differ from what the program writes in one way:
a length, algorithm or test type the program does not have, a member it does
not know, lower-case digits in a response, a Monte Carlo test without its 100
entries.
"""
import copy
import json
import os
import subprocess
import sys
import tempfile

import jsonschema


def validator(path):
    with open(path) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def run(program, args, cwd):
    done = subprocess.run([program] + args, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s %s: exit %d\n%s" % (program, " ".join(args), done.returncode, done.stderr))


def load(path):
    with open(path) as f:
        return json.load(f)


def vector_set(document):
    return document[1] if isinstance(document, list) else document


def main():
    program, prompt_schema, response_schema = (os.path.abspath(p) for p in sys.argv[1:4])
    prompts = validator(prompt_schema)
    responses = validator(response_schema)
    problems = []

    def expect(valid, checker, document, what):
        errors = list(checker.iter_errors(document))
        if valid and errors:
            problems.extend("%s: %s: %s" % (what, e.json_path, e.message[:200]) for e in errors)
        if not valid and not errors:
            problems.append("%s: accepted, should be refused" % what)

    with tempfile.TemporaryDirectory(prefix="vector-set-schemas") as work:
        run(program, ["acvp", "-o", "set", "-b", "128", "-b", "192", "--seed", "31"], work)
        written = {}
        for algorithm in ("ACVP-AES-ECB", "ACVP-AES-CBC"):
            prompt = load(os.path.join(work, "set", algorithm + "-prompt.json"))
            expected = load(os.path.join(work, "set", algorithm + "-expected.json"))
            expect(True, prompts, prompt, algorithm + "-prompt.json")
            expect(True, responses, expected, algorithm + "-expected.json")
            written[algorithm] = (prompt, expected)
            # The vector set alone, answered as such.
            bare = os.path.join(work, algorithm + "-bare.json")
            with open(bare, "w") as f:
                json.dump(vector_set(prompt), f)
            expect(True, prompts, vector_set(prompt), algorithm + " vector set alone")
            run(program, ["respond", bare, "-o", "answers"], work)
            answer = load(os.path.join(work, "answers", algorithm + "-bare-response.json"))
            expect(True, responses, answer, algorithm + "-bare-response.json")
            if answer != vector_set(expected):
                problems.append("%s: the answer to the vector set alone is not the expected one" % algorithm)

    prompt, response = written["ACVP-AES-CBC"]
    groups = vector_set(prompt)["testGroups"]
    if not any("blockLen" not in g for g in groups) or not any(g.get("blockLen") == 192 for g in groups):
        problems.append("the prompt has no groups of both the published and the wider blocks")

    def changed(document, change):
        copied = copy.deepcopy(document)
        change(vector_set(copied))
        return copied

    def set_member(obj, name, value):
        obj[name] = value

    refused_prompts = {
        "block length 160": lambda s: set_member(s["testGroups"][0], "blockLen", 160),
        "key length 64": lambda s: set_member(s["testGroups"][0], "keyLen", 64),
        "algorithm ACVP-AES-CTR": lambda s: set_member(s, "algorithm", "ACVP-AES-CTR"),
        "test type CTR": lambda s: set_member(s["testGroups"][0], "testType", "CTR"),
        "revision 2.0": lambda s: set_member(s, "revision", "2.0"),
        "an unknown member": lambda s: set_member(s["testGroups"][0]["tests"][0], "tag", "00"),
        "digits that are no hex": lambda s: set_member(s["testGroups"][0]["tests"][0], "key", "0g"),
        "no tests": lambda s: set_member(s["testGroups"][0], "tests", []),
    }
    for what, change in refused_prompts.items():
        expect(False, prompts, changed(prompt, change), "prompt with " + what)

    def mct_test(s):
        for group in s["testGroups"]:
            for test in group["tests"]:
                if "resultsArray" in test:
                    return test
        raise AssertionError("no MCT test in the response")

    refused_responses = {
        "lower-case digits": lambda s: set_member(s["testGroups"][0]["tests"][0], "ct",
                                                  s["testGroups"][0]["tests"][0]["ct"].lower()),
        "99 MCT entries": lambda s: mct_test(s)["resultsArray"].pop(),
        "an MCT entry without its key": lambda s: mct_test(s)["resultsArray"][0].pop("key"),
        "ct and pt in one test": lambda s: set_member(s["testGroups"][0]["tests"][0], "pt", "00"),
        "a prompt's member": lambda s: set_member(s["testGroups"][0], "testType", "AFT"),
    }
    for what, change in refused_responses.items():
        expect(False, responses, changed(response, change), "response with " + what)

    if problems:
        sys.exit("\n".join(problems))


if __name__ == "__main__":
    main()
