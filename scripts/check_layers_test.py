#!/usr/bin/env python3
"""The include check on small trees of its own: what it lets through and what it stops."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

TABLE = """
platform/engine/core:
platform/engine/core/engine.h: platform/engine/input
platform/engine/input: platform/engine/core
platform/engine/ui: platform/engine/core
platform/car_physics: platform/engine
platform/sdl: platform/engine
state: platform/engine
race: state platform/car_physics
scenes: race
app: scenes platform/sdl bench/rig
bench/rig: platform/engine
tests/support: platform/car_physics
"""

FILES = [
    "src/platform/engine/core/log.h",
    "src/platform/engine/core/engine.h",
    "src/platform/engine/input/input.h",
    "src/platform/engine/ui/text.h",
    "src/platform/car_physics/car.h",
    "src/platform/sdl/window.h",
    "src/state/keys.h",
    "src/race/level.h",
    "src/scenes/race/race_scene.h",
    "src/app/main.cpp",
    "bench/rig/rig.h",
    "tests/race/race_fixture.h",
    "tests/sdl/display.h",
    "tests/support/driving.h",
]


class Tree:
    """A source tree in a temporary folder; `check(file, include)` plants one include."""

    def __init__(self, table=TABLE):
        self._dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self._dir.name)
        (self.root / "layers.txt").write_text(table)
        for f in FILES:
            (self.root / f).parent.mkdir(parents=True, exist_ok=True)
            (self.root / f).write_text("#pragma once\n")

    def check(self, file, *includes):
        """The faults with `file` holding these includes; the tree is as before afterwards."""
        path = self.root / file
        before = path.read_text() if path.exists() else None
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("".join(f"#include {i}\n" if i.startswith("<") else f'#include "{i}"\n'
                                for i in includes))
        try:
            table = check_layers.Table(*check_layers.read_table(self.root / "layers.txt"))
            return check_layers.check(self.root, table)
        finally:
            if before is None:
                path.unlink()
            else:
                path.write_text(before)

    def close(self):
        self._dir.cleanup()


class IncludeRules(unittest.TestCase):
    def setUp(self):
        self.tree = Tree()

    def tearDown(self):
        self.tree.close()

    def test_table_of_includes(self):
        cases = [
            # (file, include, allowed)
            ("src/race/a.cpp", "race/level.h", True),  # its own folder
            ("src/race/a.cpp", "level.h", True),  # beside it
            ("src/race/a.cpp", "state/keys.h", True),  # a row's step down
            ("src/race/a.cpp", "platform/engine/ui/text.h", True),  # through state, all of it
            ("src/race/a.cpp", "platform/sdl/window.h", False),
            ("src/race/a.cpp", "scenes/race/race_scene.h", False),  # upwards
            ("src/state/a.cpp", "race/level.h", False),
            ("src/state/a.cpp", "platform/car_physics/car.h", False),  # not in state's row
            ("src/scenes/kit/a.cpp", "platform/car_physics/car.h", True),  # two steps down
            ("src/app/a.cpp", "rig/rig.h", True),  # bench/rig found as the build does
            ("src/platform/sdl/a.cpp", "platform/car_physics/car.h", False),
            ("src/platform/engine/ui/a.cpp", "platform/engine/input/input.h", False),
            ("src/platform/engine/core/a.cpp", "platform/engine/input/input.h", False),
            ("src/platform/engine/core/engine.h", "platform/engine/input/input.h", True),
            ("src/platform/engine/core/a.cpp", "platform/engine/core/engine.h", True),
            ("tests/race/a_test.cpp", "race/race_fixture.h", True),  # its own test folder
            ("tests/race/a_test.cpp", "race/level.h", True),  # the library it tests
            ("tests/race/a_test.cpp", "state/keys.h", True),  # what that library may
            ("tests/race/a_test.cpp", "scenes/race/race_scene.h", False),
            ("tests/race/a_test.cpp", "sdl/display.h", False),  # another test folder
            ("tests/engine/a_test.cpp", "platform/engine/ui/text.h", True),
            ("tests/engine/a_test.cpp", "platform/car_physics/car.h", False),
            ("src/race/a.cpp", "no/such/header.h", True),  # outside the tree
            # Test support: for a test whose library reaches what the support's row names.
            ("tests/race/a_test.cpp", "support/driving.h", True),
            ("tests/state/a_test.cpp", "support/driving.h", False),
            ("src/race/a.cpp", "support/driving.h", False),  # never for the game itself
            ("tests/support/a.h", "platform/car_physics/car.h", True),  # its own row
            ("tests/support/a.h", "race/level.h", False),
            ("tests/support/a.h", "race/race_fixture.h", False),  # nor a test folder
        ]
        cases += [(f, "<" + i + ">", ok) for f, i, ok in cases if "/" in i]  # brackets alike
        for file, include, allowed in cases:
            with self.subTest(file=file, include=include):
                faults = self.tree.check(file, include)
                if allowed:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(f"{file}:1:", faults[0])
                    self.assertIn(include.strip("<>"), faults[0])

    def test_a_fault_names_the_rule(self):
        faults = self.tree.check("src/state/a.cpp", "state/keys.h", "race/level.h")
        self.assertEqual(len(faults), 1)
        self.assertIn("src/state/a.cpp:2:", faults[0])
        self.assertIn("reaches race", faults[0])
        self.assertIn("state may include platform/engine", faults[0])

    def test_a_folder_without_a_row_fails(self):
        faults = self.tree.check("src/garage/a.cpp", "state/keys.h")
        self.assertEqual(len(faults), 1)
        self.assertIn("src/garage has no row", faults[0])


class BuildGraph(unittest.TestCase):
    """layers.txt is also the link graph: drift between it, the folders and the CMake files fails."""

    def setUp(self):
        self.tree = Tree()
        for folder in ("src/platform/engine", "src/state", "src/race", "src/platform/car_physics"):
            (self.tree.root / folder / "CMakeLists.txt").write_text("add_library(x STATIC a.cpp)\n")

    def tearDown(self):
        self.tree.close()

    def faults(self):
        table = check_layers.Table(*check_layers.read_table(self.tree.root / "layers.txt"))
        return check_layers.structure_faults(self.tree.root, table)

    def test_the_links_are_each_rows_step_down(self):
        table = check_layers.Table(*check_layers.read_table(self.tree.root / "layers.txt"))
        self.assertEqual(check_layers.link_rows(self.tree.root, table),
                         [("platform/engine", []), ("platform/car_physics", ["platform/engine"]),
                          ("state", ["platform/engine"]), ("race", ["state", "platform/car_physics"])])

    def test_a_row_without_a_folder_fails(self):
        (self.tree.root / "layers.txt").write_text(TABLE + "platform/share: platform/engine\n")
        self.assertEqual(self.faults(), ["layers.txt: platform/share has a row but no folder"])

    def test_a_cmake_link_past_the_row_fails(self):
        cmake = self.tree.root / "src/state/CMakeLists.txt"
        self.assertEqual(self.faults(), [])
        for text in ("target_link_libraries(pitlane_state PUBLIC pitlane_race)\n",
                     "target_link_libraries(pitlane_state PUBLIC SQLite::SQLite3\n"
                     "                     pitlane_car_physics)\n"):
            with self.subTest(text=text):
                cmake.write_text(text)
                faults = self.faults()
                self.assertEqual(len(faults), 1, faults)
                self.assertIn("src/state/CMakeLists.txt:", faults[0])
        cmake.write_text("target_link_libraries(pitlane_state PUBLIC pitlane_engine)\n")
        self.assertEqual(self.faults(), [])


class TableFaults(unittest.TestCase):
    def table(self, text):
        path = pathlib.Path(tempfile.mkdtemp()) / "layers.txt"
        path.write_text(text)
        return check_layers.Table(*check_layers.read_table(path))

    def test_broken_tables_are_refused(self):
        cases = {
            "a row naming a folder without one": "state: platform/nothing\n",
            "a second row for a folder": "state:\nstate:\n",
            "a line that is not a row": "state platform/engine\n",
        }
        for name, text in cases.items():
            with self.subTest(name):
                with self.assertRaises(check_layers.TableError):
                    self.table(text)

    def test_a_cycle_is_refused(self):
        table = self.table("state: race\nrace: state\n")
        with self.assertRaises(check_layers.TableError):
            table.reach("state")


class RepositoryTable(unittest.TestCase):
    def test_the_repository_table_reads_and_has_no_cycle(self):
        root = pathlib.Path(__file__).resolve().parent.parent
        table = check_layers.Table(*check_layers.read_table(root / "layers.txt"))
        for folder in table.folders:
            table.reach(folder)
        # The platform's devices stay below the vehicle package and the game.
        for device in ("platform/sdl", "platform/gl", "platform/engine/core"):
            reach = table.reach(device)
            self.assertNotIn("platform/car_physics", reach)
            self.assertFalse({"state", "race", "scenes", "app"} & reach)


if __name__ == "__main__":
    unittest.main()
