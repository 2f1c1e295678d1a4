#!/usr/bin/env python3
"""The shipped programs load no DLL from their own folder. Windows' loader looks for a DLL
that a program imports in the program's folder first, before the system folder, unless
it is one of the KnownDLLs (which always come from the system folder) or a side-by-side
assembly the manifest names; a DLL planted beside a program in a downloads folder would
then run inside it, before the program's first instruction. So every DLL a program
imports at start is a KnownDLL, or comctl32.dll bound by the manifest to the system's
Common Controls 6; the others (WinINet, the accessibility library) are imported on first
use, from the system folder.

The shipped 32-bit QuarnUpdater.exe is large-address aware: on 64-bit Windows it gets 4 GB
of addresses instead of 2, room for an update of a gigabyte beside the program.

Usage: check_system_imports.py [--large-address-aware PROGRAM.exe]... PROGRAM.exe...
"""

import argparse
import pathlib
import sys
import unittest
from xml.etree import ElementTree

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from pe_reader import PortableExecutable, imports, resources  # noqa: E402

PROGRAMS = []
LARGE_ADDRESS_AWARE = []

# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs of Windows 10 and 11
# (ntdll.dll is always loaded from the system folder too).
KNOWN_DLLS = {name.upper() + ".DLL" for name in (
    "advapi32", "clbcatq", "combase", "comdlg32", "coml2", "difxapi", "gdi32", "gdiplus", "imagehlp", "imm32",
    "kernel32", "msctf", "msvcrt", "normaliz", "nsi", "ntdll", "ole32", "oleaut32", "psapi", "rpcrt4", "sechost",
    "setupapi", "shcore", "shell32", "shlwapi", "user32", "wldap32", "ws2_32")}
RT_MANIFEST = 24
COMMON_CONTROLS = "Microsoft.Windows.Common-Controls"


def side_by_side(image):
    """The DLLs the program's manifest binds to a side-by-side assembly of the system's."""
    manifest = resources(image).get((RT_MANIFEST, 1))
    if manifest is None:
        return set()
    ns = {"a": "urn:schemas-microsoft-com:asm.v1"}
    names = {identity.get("name") for identity in
             ElementTree.fromstring(manifest).findall("a:dependency/a:dependentAssembly/a:assemblyIdentity", ns)}
    return {"COMCTL32.DLL"} if COMMON_CONTROLS in names else set()


def searched_beside_the_program(found, bound):
    """The imported DLLs the loader would look for in the program's folder first."""
    return sorted(library for library in found if library not in KNOWN_DLLS and library not in bound)


class SystemImports(unittest.TestCase):
    def test_every_dll_imported_at_start_comes_from_the_system_folder(self):
        for path in PROGRAMS:
            with self.subTest(program=path):
                image = pathlib.Path(path).read_bytes()
                found = imports(image)
                self.assertTrue(found, "no imports read")
                self.assertEqual(searched_beside_the_program(found, side_by_side(image)), [],
                                 "DLLs imported at start that are searched for beside the program")

    def test_the_check_catches_what_a_planted_dll_could_replace(self):
        cases = [
            # imports, DLLs bound by the manifest, what the check must name
            ({"KERNEL32.DLL": {"Sleep"}, "WININET.DLL": {"InternetOpenW"}, "OLEACC.DLL": {"LresultFromObject"}},
             set(), ["OLEACC.DLL", "WININET.DLL"]),
            ({"USER32.DLL": {"MessageBoxW"}, "COMCTL32.DLL": {"InitCommonControlsEx"}}, set(), ["COMCTL32.DLL"]),
            ({"USER32.DLL": {"MessageBoxW"}, "COMCTL32.DLL": {"InitCommonControlsEx"}}, {"COMCTL32.DLL"}, []),
            ({"VERSION.DLL": {"GetFileVersionInfoW"}, "BCRYPT.DLL": {"BCryptHash"}}, set(),
             ["BCRYPT.DLL", "VERSION.DLL"]),
        ]
        for found, bound, expected in cases:
            with self.subTest(imports=sorted(found)):
                self.assertEqual(searched_beside_the_program(found, bound), expected)

    def test_the_32_bit_program_is_large_address_aware(self):
        self.assertTrue(LARGE_ADDRESS_AWARE, "no program given")
        for path in LARGE_ADDRESS_AWARE:
            with self.subTest(program=path):
                pe = PortableExecutable(pathlib.Path(path).read_bytes())
                self.assertFalse(pe.pe32_plus, "not a 32-bit program")
                self.assertTrue(pe.characteristics & PortableExecutable.LARGE_ADDRESS_AWARE,
                                f"file header characteristics {pe.characteristics:#06x}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--large-address-aware", action="append", default=[])
    args, rest = parser.parse_known_args()
    LARGE_ADDRESS_AWARE.extend(args.large_address_aware)
    PROGRAMS.extend(arg for arg in rest if not arg.startswith("-"))
    if not PROGRAMS:
        sys.exit(__doc__)
    unittest.main(argv=[sys.argv[0], *(arg for arg in rest if arg.startswith("-"))], verbosity=2)


if __name__ == "__main__":
    main()
