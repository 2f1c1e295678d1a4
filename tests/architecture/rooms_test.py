"""The rooms of updater/ and the rule docs/architecture.md gives them: a room includes only
from the rooms below it, the front ends (qt/, cli/, win32/) never from each other, and
below the front ends a file without a platform suffix names no toolkit and no operating
system's interface. Every include of the tree is checked; a crossing fails with the file,
the line and the rule it breaks.

The tests keep the same shape: each folder directly under tests/ is named for a room of
updater/ (or for installer/) and holds that room's tests, or is one of the layers that cross
the rooms. A stray folder fails with its name."""

import os
import re
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
UPDATER = os.path.join(ROOT, "updater")
TESTS = os.path.join(ROOT, "tests")

BELOW_THE_FRONT_ENDS = ["core", "device", "download", "picture", "app", "linux"]
# What each room may include, besides itself.
MAY_INCLUDE = {
    "core": set(),
    "device": {"core"},
    "download": {"core"},
    "picture": {"core", "resources"},
    "app": {"core", "device", "download", "picture"},
    "linux": {"core", "device", "download", "picture", "app"},
    "qt": {"core", "device", "download", "picture", "app", "linux", "resources"},
    "cli": {"core", "device", "download", "picture", "app", "linux"},
    "win32": {"core", "device", "download", "picture", "app", "resources"},
}
PLATFORM_SUFFIXES = ("_qt", "_linux", "_libusb", "_sim", "_win32", "_curl", "_wininet", "_openssl", "_logind")
# Headers of a toolkit, a library with a platform of its own, or an operating system.
PLATFORM_HEADER = re.compile(r"^(Q\w+|qt\w*/.*|windows\.h|setupapi\.h|wininet\.h|bcrypt\.h|winusb\.h|libusb\.h|"
                             r"curl/.*|openssl/.*|systemd/.*|sys/.*|unistd\.h|fcntl\.h|poll\.h|dirent\.h|signal\.h|"
                             r"pthread\.h|sched\.h|spawn\.h|dlfcn\.h|termios\.h)$")
# The folders of tests/ that are no room's: what tests of several rooms share (support), and
# the tests that cross the rooms (the programs end to end, the download against real
# proxies, the packages, the installed tree, the fuzz targets, and this check).
CROSS_ROOM_LAYERS = {"support", "e2e", "network", "package", "install", "fuzz", "architecture"}
# Outside updater/, the one room whose tests sit under tests/ too.
OTHER_ROOMS = {"installer"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def crossings(room, name, lines):
    """What in a file of `room` named `name` breaks the rule: (line number, text) each."""
    found = []
    suffixed = os.path.splitext(name)[0].endswith(PLATFORM_SUFFIXES)
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        quote, header = match.groups()
        if quote == '"' and "/" in header:
            target = header.split("/")[0]
            if target in MAY_INCLUDE and target != room and target not in MAY_INCLUDE[room]:
                found.append((number, f"{room}/ includes {header}: {room}/ may include only from "
                                      f"{', '.join(sorted(MAY_INCLUDE[room] | {room}))}"))
        elif quote == "<" and room in BELOW_THE_FRONT_ENDS and not suffixed and PLATFORM_HEADER.match(header):
            found.append((number, f"{name} has no platform suffix but includes <{header}>"))
    return found


def stray_test_folders(folders):
    """The folders of `folders` (names directly under tests/) that are neither a room nor a
    cross-room layer, with why, sorted."""
    allowed = set(MAY_INCLUDE) | OTHER_ROOMS | CROSS_ROOM_LAYERS
    return [f"tests/{name}/ is neither a room of updater/ (or installer/) nor one of the layers "
            f"{', '.join(sorted(CROSS_ROOM_LAYERS))}" for name in sorted(folders) if name not in allowed]


class Rooms(unittest.TestCase):
    def test_the_rule_itself(self):
        cases = [
            ("core", "texts.h", '#include "core/texts.h"', True),
            ("core", "update_buffer.h", '#include "device/device_bus.h"', False),
            ("device", "locator.cpp", '#include "core/texts.h"', True),
            ("device", "locator.cpp", '#include "download/header_map.h"', False),
            ("device", "locator.cpp", '#include "app/dialog.h"', False),
            ("app", "dialog.cpp", '#include "device/locator.h"', True),
            ("app", "dialog.cpp", '#include "qt/dialog_qt.h"', False),
            ("app", "dialog.cpp", '#include "linux/translation_qt.h"', False),
            ("linux", "updater_wiring_linux.cpp", '#include "app/updater_workers.h"', True),
            ("linux", "updater_wiring_linux.cpp", '#include "cli/cli_report.h"', False),
            ("cli", "main_cli.cpp", '#include "linux/translation_qt.h"', True),
            ("cli", "main_cli.cpp", '#include "qt/translation_qt.h"', False),
            ("qt", "dialog_qt.cpp", '#include "cli/terminal_text.h"', False),
            ("win32", "settings_win32.cpp", '#include "qt/dialog_qt.h"', False),
            ("cli", "main_cli.cpp", '#include "cli_options.h"', True),
            ("device", "locator.cpp", "#include <unistd.h>", False),
            ("device", "device_bus_sim.cpp", "#include <unistd.h>", True),
            ("core", "update_block_linux.cpp", "#include <sys/mman.h>", True),
            ("app", "dialog.cpp", "#include <QString>", False),
            ("app", "dialog.cpp", "#include <string>", True),
            ("cli", "main_cli.cpp", "#include <QCoreApplication>", True),
        ]
        for room, name, line, allowed in cases:
            with self.subTest(room=room, line=line):
                self.assertEqual(crossings(room, name, [line]) == [], allowed)

    def test_the_tree_keeps_to_the_rule(self):
        broken = []
        checked = 0
        for room in MAY_INCLUDE:
            folder = os.path.join(UPDATER, room)
            self.assertTrue(os.path.isdir(folder), f"the room {room}/ is missing")
            for base, _, names in os.walk(folder):
                for name in names:
                    if not name.endswith((".h", ".cpp")):
                        continue
                    path = os.path.join(base, name)
                    with open(path, encoding="utf-8") as f:
                        lines = f.read().splitlines()
                    checked += 1
                    broken += [f"{os.path.relpath(path, ROOT)}:{n}: {why}" for n, why in crossings(room, name, lines)]
        self.assertGreater(checked, 100)
        self.assertEqual(broken, [], "\n" + "\n".join(broken))

    def test_the_tests_shape_itself(self):
        cases = [
            ("core", True), ("device", True), ("download", True), ("picture", True), ("app", True),
            ("linux", True), ("qt", True), ("cli", True), ("win32", True), ("installer", True),
            ("support", True), ("e2e", True), ("network", True), ("package", True), ("install", True),
            ("fuzz", True), ("architecture", True),
            # Names the tests had before they were put in their rooms, and near misses.
            ("window", False), ("window_logic", False), ("windows_updater", False), ("resources", False),
            ("Qt", False), ("apps", False), ("tools", False), ("windows", False),
        ]
        for folder, allowed in cases:
            with self.subTest(folder=folder):
                self.assertEqual(stray_test_folders([folder]) == [], allowed)

    def test_the_tests_keep_the_rooms_shape(self):
        # Python's caches and hidden folders are no one's tests.
        folders = [name for name in os.listdir(TESTS)
                   if os.path.isdir(os.path.join(TESTS, name)) and not name.startswith((".", "__"))]
        self.assertIn("support", folders)
        stray = stray_test_folders(folders)
        self.assertEqual(stray, [], "\n" + "\n".join(stray))

    def test_every_room_of_the_tree_is_known(self):
        rooms = {name for name in os.listdir(UPDATER) if os.path.isdir(os.path.join(UPDATER, name))}
        self.assertEqual(rooms - {"resources"}, set(MAY_INCLUDE))


if __name__ == "__main__":
    unittest.main(verbosity=2)
