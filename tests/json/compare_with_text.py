#!/usr/bin/env python3
"""Holds the JSON documents of one run against the text reports beside them.

Usage: compare_with_text.py SCHEMA DIR BLOCK_BITS VERSION

Every <report>.json in DIR must validate against SCHEMA (draft 2020-12) and
equal, member order included, the document this script builds by parsing
<report>.txt on its own terms (the CR LF lines of the text layout). Nothing
else in DIR may look like a leftover of the JSON writer.
"""
import json
import os
import re
import sys

import jsonschema

REPORTS = ["ecb_vk.txt", "ecb_vt.txt", "ecb_tbl.txt", "ecb_iv.txt",
           "ecb_e_m.txt", "ecb_d_m.txt", "cbc_e_m.txt", "cbc_d_m.txt"]
LINE = re.compile(r"^([A-Z]+)([0-9]*)=(.*)$")


def fail(message):
    sys.exit(message)


def parse_title(lines, name):
    """The mode, test and direction of the title block."""
    at = lines.index('FILENAME:  "%s"' % name)
    mode_line, test_line = lines[at + 2], lines[at + 3]
    mode = {"Electronic Codebook (ECB) Mode": "ECB",
            "Cipher Block Chaining (CBC) Mode": "CBC"}[mode_line.split(" - ")[0]]
    direction = None
    if " - " in mode_line:
        direction = {"ENCRYPTION": "encrypt", "DECRYPTION": "decrypt"}[mode_line.split(" - ")[1]]
    return mode, test_line, direction, at + 4


def parse_intermediate(body):
    """KEY, then the encryption half (PT, CTn..., CT), then the decryption half."""
    section = {}
    half = None
    for line in body:
        if line.startswith("Intermediate Ciphertext Values (Encryption)"):
            half = section["encryption"] = {}
            continue
        if line.startswith("Intermediate Ciphertext Values (Decryption)"):
            half = section["decryption"] = {}
            continue
        match = LINE.match(line)
        if not match:
            continue
        name, number, value = match.groups()
        if half is None:
            section[name.lower()] = value
        elif number:
            half.setdefault("rounds", []).append(value)
            if int(number) != len(half["rounds"]):
                fail("numbered line %s%s out of order" % (name, number))
        else:
            half[name.lower()] = value
    # The JSON puts the rounds between the two unnumbered lines, as the text does.
    for key in ("encryption", "decryption"):
        first, last = [k for k in section[key] if k != "rounds"]
        section[key] = {first: section[key][first], "rounds": section[key]["rounds"],
                        last: section[key][last]}
    return section


def parse_sections(lines, start, intermediate):
    sections = []
    body = None
    for line in lines[start:]:
        if line.startswith("KEYSIZE="):
            body = []
            sections.append((int(line[len("KEYSIZE="):]), body))
        elif body is not None:
            body.append(line)
    result = []
    for key_bits, body in sections:
        section = {"keyBits": key_bits}
        if intermediate:
            section.update(parse_intermediate(body))
            result.append(section)
            continue
        record = None
        for line in body:
            match = LINE.match(line)
            if not match:
                continue
            name, number, value = match.groups()
            if number:
                fail("unexpected numbered line " + line)
            if name == "I":
                record = {"i": int(value)}
                section.setdefault("records", []).append(record)
            elif record is None:
                section[name.lower()] = value
            else:
                record[name.lower()] = value
        section.setdefault("records", [])
        result.append(section)
    return result


def document_of_text(path, name, block_bits, version):
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    lines = text.split("\r\n")
    mode, test, direction, start = parse_title(lines, name)
    document = {"algorithm": "Rijndael", "generator": "rijndael-vectors " + version,
                "file": name, "mode": mode, "test": test}
    if direction:
        document["direction"] = direction
    document["blockBits"] = block_bits
    document["sections"] = parse_sections(lines, start, name == "ecb_iv.txt")
    return document


def first_difference(expected, actual, path="$"):
    """The JSON path of the first value that differs, member order included."""
    if type(expected) is not type(actual):
        return "%s: %r, expected %r" % (path, actual, expected)
    if isinstance(expected, dict):
        if list(expected) != list(actual):
            return "%s: members %s, expected %s" % (path, list(actual), list(expected))
        for key in expected:
            found = first_difference(expected[key], actual[key], "%s.%s" % (path, key))
            if found:
                return found
        return None
    if isinstance(expected, list):
        if len(expected) != len(actual):
            return "%s: %d items, expected %d" % (path, len(actual), len(expected))
        for k, (e, a) in enumerate(zip(expected, actual)):
            found = first_difference(e, a, "%s[%d]" % (path, k))
            if found:
                return found
        return None
    if expected != actual:
        return "%s: %r, expected %r" % (path, actual, expected)
    return None


def main():
    schema_path, directory, block_bits, version = sys.argv[1:5]
    block_bits = int(block_bits)
    with open(schema_path) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    problems = []
    for name in REPORTS:
        json_path = os.path.join(directory, name[:-4] + ".json")
        if not os.path.isfile(json_path):
            problems.append("%s: missing" % json_path)
            continue
        with open(json_path, "rb") as f:
            raw = f.read()
        actual = json.loads(raw.decode("utf-8"))
        for error in validator.iter_errors(actual):
            problems.append("%s: %s: %s" % (json_path, error.json_path, error.message[:200]))
        expected = document_of_text(os.path.join(directory, name), name, block_bits, version)
        found = first_difference(expected, actual)
        if found:
            problems.append("%s: %s" % (json_path, found))
        # The layout the README documents.
        if not raw.startswith(b'{\n  "algorithm": ') or not raw.endswith(b"\n}\n") or b"\r" in raw:
            problems.append("%s: not the documented layout" % json_path)
    leftovers = [n for n in os.listdir(directory) if n.endswith(".tmp")]
    if leftovers:
        problems.append("temporary files left: %s" % leftovers)
    if problems:
        fail("\n".join(problems))
    print("%d documents match their text reports (B = %d)" % (len(REPORTS), block_bits))


if __name__ == "__main__":
    main()
