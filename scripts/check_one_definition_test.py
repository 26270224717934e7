#!/usr/bin/env python3
"""The one-definition check on small trees of its own: the clash it finds and what it leaves."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent / "check_one_definition.py"


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root) / "src" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, CHECK, "--root", root],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stdout


class OneDefinition(unittest.TestCase):
    def test_one_name_in_two_files_of_one_namespace(self):
        code, out = run({
            "a/map.h": "namespace game::maps {\nstruct Row {\n  float x;\n};\n}\n",
            "b/map.h": "namespace game {\nnamespace maps {\nstruct Row { int y; };\n}\n}\n",
        })
        self.assertEqual(code, 1)
        self.assertIn("game::maps::Row is defined in src/a/map.h:2, src/b/map.h:3", out)

    def test_what_is_not_a_clash(self):
        code, out = run({
            # the same name in other namespaces, or in a file's unnamed namespace
            "a/one.h": "namespace game::a {\nstruct Row {};\n}\n",
            "b/two.h": "namespace game::b {\nstruct Row {};\n}\n",
            "c/three.cpp": "namespace game::a {\nnamespace {\nstruct Row {};\n}\n}\n",
            # a class declared in one file and defined in another; a member's body; a nested one
            "d/thing.h": "namespace game {\nclass Thing;\nstruct Other {\n  struct Row {};\n};\n}\n",
            "d/thing.cpp": "namespace game {\nclass Thing {\n};\nstruct Other::Impl {};\n}\n",
            "e/notes.h": "// struct Row {\nnamespace game::a {\n/* class Row { */\n}\n",
        })
        self.assertEqual((code, out), (0, ""))


if __name__ == "__main__":
    unittest.main()
