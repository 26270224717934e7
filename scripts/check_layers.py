#!/usr/bin/env python3
"""Checks every #include of the tree in src/, tests/ and bench/ against the table in layers.txt.

Prints one line per include that breaks the table (file:line: the include, and the rule) and
exits 1; exits 0 when every include keeps to it. Also a fault: a row whose folder does not exist,
and a CMakeLists.txt that links a library of ours its folder may not reach.

layers.txt is the one record of the dependency graph: with --links the script prints, for every
folder that builds a library, the folders it links (one line each, "folder: folders", in the
table's order), and the root CMakeLists.txt links the libraries from that, so the build and the
include rules cannot drift apart.

Usage: check_layers.py [--root DIR] [--table FILE] [--links]
"""

import argparse
import pathlib
import re
import sys

TREES = ("src", "tests", "bench")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl"}
# Quoted includes, and bracketed ones too: <race/level_manager.h> must not slip past the table.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


class TableError(Exception):
    pass


def read_table(path):
    """Folder rows {folder: [names]} and file rows {file: [names]}, in the table's own names."""
    folders, files = {}, {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        key, sep, rest = line.partition(":")
        key = key.strip().rstrip("/")
        if not sep or not key:
            raise TableError(f"{path.name}:{number}: expected 'folder: folders', got {raw!r}")
        rows = files if pathlib.PurePosixPath(key).suffix else folders
        if key in rows:
            raise TableError(f"{path.name}:{number}: {key} has a second row")
        rows[key] = [name.rstrip("/") for name in rest.split()]
    return folders, files


def table_name(rel):
    """src/race/x.h -> race/x.h; bench/rig/x.h stays; tests/... stays."""
    parts = rel.parts
    return "/".join(parts[1:]) if parts[0] == "src" else "/".join(parts)


def beneath(name, folder):
    return name == folder or name.startswith(folder + "/")


class Table:
    def __init__(self, folders, files):
        self.folders = folders
        self.files = files
        self._closure = {}
        for row in list(folders.items()) + list(files.items()):
            for name in row[1]:
                if not any(beneath(f, name) for f in folders):
                    raise TableError(f"layers.txt: {row[0]} names {name}, which has no row")

    def folder_of(self, name):
        """The longest folder row holding `name` (a path in the table's names), or None."""
        best = None
        for folder in self.folders:
            if beneath(name, folder) and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def reach(self, folder):
        """Every folder `folder` may include, its own and the rows beneath it counted in."""
        if folder in self._closure:
            if self._closure[folder] is None:
                raise TableError(f"layers.txt: {folder} reaches itself again: arrows point down only")
            return self._closure[folder]
        self._closure[folder] = None  # being worked out
        out = {folder}
        todo = [f for f in self.folders if beneath(f, folder)]
        todo += [n for f in list(todo) for n in self.folders[f]]
        for name in todo:
            for f in self.folders:
                if beneath(f, name):
                    out.add(f)
                    if f != folder:
                        out |= self.reach(f)
        self._closure[folder] = out
        return out


def resolve(include, including, root, quoted=True):
    """The file an include names, relative to root, looked up as the build does; None if outside."""
    candidates = [including.parent / include] if quoted else []
    candidates += [root / tree / include for tree in TREES]
    for c in candidates:
        if c.is_file():
            try:
                return c.resolve().relative_to(root.resolve())
            except ValueError:
                return None
    return None


class Rule:
    """What one source file may include: a set of folders and how to say it."""

    def __init__(self, allowed, text):
        self.allowed = allowed
        self.text = text


def rule_for(rel, table):
    name = table_name(rel)
    if rel.parts[0] == "tests":
        if len(rel.parts) < 3:
            return None
        test_folder = "tests/" + rel.parts[1]
        if test_folder in table.folders:
            # Test support: a row of its own, like a source folder's.
            allowed = set(table.reach(test_folder))
            text = f"{test_folder} may include {row_text(table.folders[test_folder])}"
        else:
            lib = library_for_test(rel.parts[1], table)
            if lib is None:
                return Rule(None, f"{test_folder} tests no library with a row in layers.txt")
            allowed = table.reach(lib) | {test_folder}
            text = f"{test_folder} may include what {lib} may, and {test_folder}"
            support = test_support_for(allowed, table)
            allowed |= set(support)
            if support:
                text += f", and {' '.join(support)}"
    else:
        folder = table.folder_of(name)
        if folder is None:
            return Rule(None, f"{rel.parent} has no row in layers.txt")
        allowed = set(table.reach(folder))
        text = f"{folder} may include {row_text(table.folders[folder])}"
    if name in table.files:
        for extra in table.files[name]:
            allowed |= table.reach(extra)
        text += f"; {name} also {' '.join(table.files[name])}"
    return Rule(allowed, text)


def test_support_for(allowed, table):
    """The test support folders (rows under tests/) whose every named folder is in `allowed`."""
    return [f for f, names in table.folders.items()
            if f.startswith("tests/")
            and all(r in allowed for n in names for r in table.folders if beneath(r, n))]


def row_text(names):
    return " ".join(names) + " (and what those may)" if names else "nothing outside itself"


def library_for_test(test_folder, table):
    """tests/<x> tests the library pitlane_<x>: src/<x> or src/platform/<x>."""
    for folder in (test_folder, "platform/" + test_folder):
        if any(beneath(f, folder) for f in table.folders):
            return folder
    return None


def sources(root):
    for tree in TREES:
        base = root / tree
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                yield path


def folder_path(root, folder):
    """Where a row's folder lies: race -> src/race, bench/rig -> bench/rig."""
    first = folder.split("/", 1)[0]
    return root / folder if first in ("bench", "tests") else root / "src" / folder


def build_folders(root, table):
    """The folders that build a library (they hold a CMakeLists.txt) with a row in or under them,
    in the order of their first row: platform/engine/core's row belongs to platform/engine."""
    out = []
    for row in table.folders:
        if row.startswith("tests/"):
            continue  # test support is headers the tests include; it builds no library
        parts = row.split("/")
        for n in range(len(parts), 0, -1):
            folder = "/".join(parts[:n])
            if (folder_path(root, folder) / "CMakeLists.txt").is_file():
                if folder not in out:
                    out.append(folder)
                break
    return out


def build_folder_of(name, builds):
    best = None
    for folder in builds:
        if beneath(name, folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def link_rows(root, table):
    """[(build folder, [build folders it links])]: the step down of its rows, in table order."""
    builds = build_folders(root, table)
    out = []
    for folder in builds:
        rows = [names for f, names in table.folders.items() if build_folder_of(f, builds) == folder]
        rows += [names for f, names in table.files.items() if build_folder_of(f, builds) == folder]
        links = []
        for names in rows:
            for name in names:
                target = build_folder_of(name, builds)
                if target is None:
                    raise TableError(f"layers.txt: {folder} names {name}, which builds no library")
                if target != folder and target not in links:
                    links.append(target)
        out.append((folder, links))
    return out


LINKED = re.compile(r"\bpitlane_([a-z0-9_]+)\b")


def target_names(builds):
    """pitlane_<last word of the folder> -> folder, for every folder that builds a library."""
    return {"pitlane_" + f.rsplit("/", 1)[-1]: f for f in builds} | {"pitlane_bench_rig": "bench/rig"}


def structure_faults(root, table):
    """Rows without a folder, and CMake links that reach past a folder's row."""
    faults = []
    for folder in table.folders:
        if not folder_path(root, folder).is_dir():
            faults.append(f"layers.txt: {folder} has a row but no folder")
    builds = build_folders(root, table)
    names = target_names(builds)
    for folder in builds:
        text = (folder_path(root, folder) / "CMakeLists.txt").read_text(encoding="utf-8")
        reach = table.reach(folder)
        for number, line in enumerate(text.splitlines(), 1):
            code = line.split("#", 1)[0]
            if "target_link_libraries" not in code and not code.startswith(" "):
                continue
            for m in LINKED.finditer(code):
                linked = names.get(m.group(0))
                if linked is None or linked == folder:
                    continue
                if not any(beneath(r, linked) or beneath(linked, r) for r in reach):
                    faults.append(f"{folder_path(root, folder).relative_to(root)}/CMakeLists.txt:"
                                  f"{number}: links {m.group(0)}, but {folder} may include "
                                  f"{row_text(table.folders[folder])}")
    return faults


def check(root, table):
    faults = structure_faults(root, table)
    for path in sources(root):
        rel = path.relative_to(root)
        rule = rule_for(rel, table)
        if rule is None:
            continue
        if rule.allowed is None:
            faults.append(f"{rel}: {rule.text}")
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quoted = m.group(1) is not None
            include = m.group(1) if quoted else m.group(2)
            target = resolve(include, path, root, quoted)
            if target is None:
                continue  # outside the tree: a library's header
            target_folder = target_folder_of(target, table)
            if target_folder is None or target_folder not in rule.allowed:
                where = target_folder or str(target.parent)
                written = f'"{include}"' if quoted else f"<{include}>"
                faults.append(f"{rel}:{number}: #include {written} reaches {where}, "
                              f"but {rule.text}")
    return faults


def target_folder_of(target, table):
    if target.parts[0] == "tests":
        return "tests/" + target.parts[1] if len(target.parts) >= 3 else None
    return table.folder_of(table_name(target))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--root", type=pathlib.Path, default=here)
    parser.add_argument("--table", type=pathlib.Path, default=None)
    parser.add_argument("--links", action="store_true",
                        help="print each library folder and the folders it links, for CMake")
    args = parser.parse_args(argv)
    table_path = args.table or args.root / "layers.txt"
    try:
        table = Table(*read_table(table_path))
        for folder in table.folders:
            table.reach(folder)  # a cycle anywhere in the table is a fault, used or not
        if args.links:
            for folder, links in link_rows(args.root, table):
                print(f"{folder}: {' '.join(links)}")
            return 0
    except (OSError, TableError) as e:
        print(e, file=sys.stderr)
        return 2
    faults = check(args.root, table)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break {table_path.name}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
