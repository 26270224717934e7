#!/usr/bin/env python3
"""Finds classes defined twice under one name in one namespace across the program's sources.

Two `struct BuildingRow { ... }` of different shapes in the same namespace, each in its own file,
link without a word, and the linker then keeps one copy of their inline code (vector growth,
constructors) for both: the other file's objects are read with the wrong layout. This reads every
source in src/ (or the folders given), follows `namespace` blocks, and prints one line per name
defined at namespace scope in more than one file of one namespace. Classes inside an unnamed
namespace belong to their file and are left out. Exits 1 when it prints anything.

Usage: check_one_definition.py [--root DIR] [FOLDER ...]
"""

import argparse
import collections
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
NAMESPACE_OPEN = re.compile(r"^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*\{")
# A definition at namespace scope starts its line: `struct Name {`, `class Name final : Base {`.
# A body may open on a later line, so a head without `;` counts when a `{` follows before one.
CLASS_HEAD = re.compile(r"^(?:struct|class)\s+(\w+)(?!\w|\s*::)\s*(?:final\s*)?(?::[^;{]*)?(\{|$)")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def definitions(path):
    """(namespace, name, line) for every class defined at namespace scope in one file."""
    lines = strip_comments(path.read_text(encoding="utf-8", errors="replace")).splitlines()
    stack = []  # one entry per open brace: a namespace name, "" for unnamed, None for other
    found = []
    for number, line in enumerate(lines, 1):
        opened = NAMESPACE_OPEN.match(line)
        at_namespace_scope = all(entry is not None for entry in stack)
        if at_namespace_scope and not opened and "template" not in line:
            head = CLASS_HEAD.match(line)
            if head:
                rest = "\n".join(lines[number - 1:number + 3])
                body = rest.find("{")
                semi = rest.find(";")
                if body != -1 and (semi == -1 or body < semi) and "" not in stack:
                    found.append(("::".join(stack), head.group(1), number))
        for i, ch in enumerate(line):
            if ch == "{":
                if opened and i == line.index("{"):
                    stack.append(opened.group(1))
                else:
                    stack.append(None)
            elif ch == "}" and stack:
                stack.pop()
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent,
                        type=pathlib.Path)
    parser.add_argument("folders", nargs="*", default=["src"])
    args = parser.parse_args()

    where = collections.defaultdict(list)
    for folder in args.folders:
        for path in sorted((args.root / folder).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                for namespace, name, line in definitions(path):
                    where[(namespace, name)].append(f"{path.relative_to(args.root)}:{line}")
    clashes = 0
    for (namespace, name), places in sorted(where.items()):
        if len({p.rsplit(":", 1)[0] for p in places}) > 1:
            clashes += 1
            print(f"{namespace or '(global)'}::{name} is defined in " + ", ".join(places))
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
