#!/usr/bin/env python3
"""The shipped 32-bit programs start on Windows XP SP3: every function they import is one
that XP SP3's system libraries export. Windows' loader refuses to start a program that
imports a single function its libraries lack, before the program can say anything.

xp_sp3_exports.txt lists, per library, the functions of XP SP3 that the programs may
import (each one's documented minimum client is Windows XP or older). It holds the calls
the programs use and their near neighbours, not whole libraries; a call that came later
is missing from it on purpose, and the programs look such calls up at run time.

Usage: check_xp_imports.py --exports xp_sp3_exports.txt PROGRAM.exe...
"""

import argparse
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from pe_reader import imports  # noqa: E402  (the PE reader the setup checks use too)

PROGRAMS = []
EXPORTS = None

# Calls of later releases that the programs use where Windows has them: looked up at run
# time, never imported. Each is a fault the check must catch.
LATER_CALLS = {
    "KERNEL32.DLL": {"GetTickCount64", "CancelSynchronousIo", "SetDefaultDllDirectories", "InitOnceExecuteOnce",
                     "CreatePrivateNamespaceW", "GetFinalPathNameByHandleW", "GetUserPreferredUILanguages",
                     "LCIDToLocaleName"},
    "USER32.DLL": {"ShutdownBlockReasonCreate", "ShutdownBlockReasonDestroy", "SetProcessDPIAware",
                   "GetDpiForWindow", "AdjustWindowRectExForDpi", "SetDialogDpiChangeBehavior"},
    "ADVAPI32.DLL": {"RegGetValueW"},
}


def read_exports(path):
    """{library in upper case: set of function names} from the list's "LIBRARY function" lines."""
    exports = {}
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            library, function = line.split()
            exports.setdefault(library.upper(), set()).add(function)
    return exports


def missing_on_xp(found, exports):
    """The imports of `found` that XP SP3 lacks, as "LIBRARY!function"."""
    return sorted(f"{library}!{function}" for library, functions in found.items()
                  for function in functions if function not in exports.get(library, set()))


class ImportsOnXp(unittest.TestCase):
    def test_every_import_is_exported_by_windows_xp_sp3(self):
        exports = read_exports(EXPORTS)
        for path in PROGRAMS:
            with self.subTest(program=path):
                found = imports(pathlib.Path(path).read_bytes())
                self.assertTrue(found, "no imports read")
                self.assertEqual(missing_on_xp(found, exports), [], "imports that Windows XP SP3 lacks")

    def test_the_check_catches_the_calls_of_later_releases(self):
        # The list must not hold what XP lacks, or the check above could not fail.
        exports = read_exports(EXPORTS)
        self.assertEqual(missing_on_xp(LATER_CALLS, exports),
                         sorted(f"{library}!{function}" for library, functions in LATER_CALLS.items()
                                for function in functions))
        self.assertEqual(missing_on_xp({"BCRYPT.DLL": {"BCryptOpenAlgorithmProvider"}}, exports),
                         ["BCRYPT.DLL!BCryptOpenAlgorithmProvider"])


def main():
    global EXPORTS
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exports", required=True)
    args, rest = parser.parse_known_args()
    EXPORTS = args.exports
    PROGRAMS.extend(arg for arg in rest if not arg.startswith("-"))
    if not PROGRAMS:
        sys.exit(__doc__)
    unittest.main(argv=[sys.argv[0], *(arg for arg in rest if arg.startswith("-"))], verbosity=2)


if __name__ == "__main__":
    main()
