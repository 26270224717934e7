#!/usr/bin/env python3
"""Fails on a C or C++ file of src/, tests/ or bench/ that differs from .clang-format.

Prints one line per file that differs (and the first differing line) and exits 1; exits 0 when
every file is formatted. `--fix` rewrites the files instead. Usage: check_format.py [--root DIR]
[--clang-format BIN] [--fix]
"""

import argparse
import concurrent.futures
import os
import difflib
import pathlib
import shutil
import subprocess
import sys

TREES = ("src", "tests", "bench")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl"}


def files(root):
    for tree in TREES:
        base = root / tree
        if base.is_dir():
            yield from sorted(p for p in base.rglob("*") if p.suffix in SUFFIXES and p.is_file())


def first_difference(before, after):
    for line in difflib.unified_diff(before.splitlines(), after.splitlines(), lineterm="", n=0):
        if line.startswith("@@"):
            return line
    return ""


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--clang-format", default=None)
    parser.add_argument("--fix", action="store_true")
    args = parser.parse_args(argv)
    binary = args.clang_format or shutil.which("clang-format")
    if binary is None:
        print("clang-format is not installed (scripts/deps.sh --test installs it)", file=sys.stderr)
        return 2
    style = f"--style=file:{args.root / '.clang-format'}"

    def one(path):
        before = path.read_text(encoding="utf-8")
        after = subprocess.run([binary, style, f"--assume-filename={path}"], input=before,
                               capture_output=True, text=True, check=True).stdout
        if after == before:
            return None
        if args.fix:
            path.write_text(after, encoding="utf-8")
        rel = path.relative_to(args.root)
        return f"{rel}: differs from .clang-format {first_difference(before, after)}"

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        differ = [line for line in pool.map(one, files(args.root)) if line]
    for line in differ:
        print(line)
    if differ and not args.fix:
        print(f"{len(differ)} file(s) differ; scripts/check_format.py --fix formats them",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
