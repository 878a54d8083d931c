#!/usr/bin/env python3
"""Line coverage of the product's sources from the gcov counts of a build.

    coverage_summary.py --gcov GCOV BUILD_DIR SOURCE_DIR   print the summary
    coverage_summary.py --reset BUILD_DIR                  delete the counts

Every object file compiled with --coverage has a .gcda file once a program
that links it has run. A header or a source compiled into several targets has
counts in each of them: a line counts as run when any of them ran it. Product
sources are those of the source tree outside tests/, bench/ and fuzz/; the
generated table sources of the build tree are left out (they are data).
"""
import argparse
import json
import os
import subprocess
import sys
from collections import defaultdict

NOT_PRODUCT = ("tests/", "bench/", "fuzz/", "build/")


def count_files(build_dir):
    for root, _, files in os.walk(build_dir):
        for name in files:
            if name.endswith(".gcda"):
                yield os.path.join(root, name)


def gcov_documents(gcov, gcda_files, build_dir):
    # One gcov run per object folder; --stdout gives one JSON document per file.
    by_folder = defaultdict(list)
    for path in gcda_files:
        by_folder[os.path.dirname(path)].append(path)
    for folder, files in sorted(by_folder.items()):
        out = subprocess.run([gcov, "--json-format", "--stdout", "--object-directory", folder] + files,
                             cwd=build_dir, check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            if line.strip():
                yield json.loads(line)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reset", action="store_true")
    parser.add_argument("--gcov", default="gcov")
    parser.add_argument("build_dir")
    parser.add_argument("source_dir", nargs="?")
    args = parser.parse_args()
    build_dir = os.path.realpath(args.build_dir)

    if args.reset:
        for path in count_files(build_dir):
            os.remove(path)
        return 0

    source_dir = os.path.realpath(args.source_dir)
    gcda_files = list(count_files(build_dir))
    if not gcda_files:
        print("no coverage counts: run the tests first (ctest --preset coverage)", file=sys.stderr)
        return 1

    lines = defaultdict(dict)  # source file -> line number -> run at least once
    for document in gcov_documents(args.gcov, gcda_files, build_dir):
        for entry in document["files"]:
            path = os.path.realpath(os.path.join(document.get("current_working_directory", build_dir),
                                                 entry["file"]))
            relative = os.path.relpath(path, source_dir)
            if relative.startswith("..") or relative.startswith(NOT_PRODUCT):
                continue
            seen = lines[relative]
            for line in entry["lines"]:
                number = line["line_number"]
                seen[number] = seen.get(number, False) or line["count"] > 0

    folders = defaultdict(lambda: [0, 0])
    for relative, seen in lines.items():
        folder = relative.split("/")[0] if "/" in relative else "."
        folders[folder][0] += sum(seen.values())
        folders[folder][1] += len(seen)
    run = sum(f[0] for f in folders.values())
    total = sum(f[1] for f in folders.values())
    for folder, (hit, count) in sorted(folders.items()):
        print(f"{folder + '/':16} {hit:6} of {count:6} lines  {100.0 * hit / count:5.1f}%")
    print(f"{'total':16} {run:6} of {total:6} lines  {100.0 * run / total:5.1f}%")
    return 0


if __name__ == "__main__":
    sys.exit(main())
