#!/usr/bin/env python3
"""Reads the resources out of built setup.exe files and checks them against what the
installer's window and file properties must be: dialog template 102, icon 128, the
version resource and the manifest (the execution level it runs at, and nothing else); and
what it imports. Usage: check_setup_resources.py setup.exe...
"""

import pathlib
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from pe_reader import dialog_template, imports, resources, version_strings  # noqa: E402

RT_ICON, RT_DIALOG, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 14, 16, 24
BUTTON_CLASS, STATIC_CLASS = 0x0080, 0x0082
BS_DEFPUSHBUTTON = 0x0001
WS_EX_APPWINDOW = 0x00040000

PROGRAMS = []  # set by main()


class SetupResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.programs = []
        for path in PROGRAMS:
            with open(path, "rb") as file:
                cls.programs.append((path, resources(file.read())))

    def for_each_program(self):
        for path, found in self.programs:
            with self.subTest(program=path):
                yield found

    def test_dialog_template(self):
        for found in self.for_each_program():
            dialog = dialog_template(found[(RT_DIALOG, 102)])
            self.assertEqual(hex(dialog["style"]), hex(0x90C800C0))
            self.assertEqual(dialog["ex_style"], WS_EX_APPWINDOW)
            self.assertEqual(dialog["rect"], (0, 0, 320, 200))
            self.assertEqual(dialog["caption"], "Installer")
            self.assertEqual(dialog["font"], (8, "MS Sans Serif"))
            controls = [(c["id"], c["window_class"], c["text"], c["rect"]) for c in dialog["controls"]]
            self.assertEqual(controls, [
                (1, BUTTON_CLASS, "OK", (260, 7, 50, 14)),
                (2, BUTTON_CLASS, "Cancel", (260, 23, 50, 14)),
                (0xFFFFFFFF, STATIC_CLASS, "TODO: Place dialog controls here.", (50, 90, 200, 8)),
            ])
            self.assertEqual(dialog["controls"][0]["style"] & 0xF, BS_DEFPUSHBUTTON)
            self.assertEqual(dialog["controls"][1]["style"] & 0xF, 0, "Cancel is a plain push button")

    def test_icon_is_one_32_by_32_image_of_8_bits(self):
        for found in self.for_each_program():
            group = found[(RT_GROUP_ICON, 128)]
            _, kind, count = struct.unpack_from("<HHH", group, 0)
            self.assertEqual((kind, count), (1, 1))
            width, height, _, _, _, bits, _, image_id = struct.unpack_from("<BBBBHHIH", group, 6)
            self.assertEqual((width, height, bits), (32, 32, 8))
            header = struct.unpack_from("<IiiHH", found[(RT_ICON, image_id)], 0)
            self.assertEqual(header, (40, 32, 64, 1, 8))

    def test_version_is_1_0_0_2(self):
        for found in self.for_each_program():
            file_version, product_version, strings = version_strings(found[(RT_VERSION, 1)])
            self.assertEqual((file_version, product_version), ("1.0.0.2", "1.0.0.2"))
            self.assertEqual(strings.get("FileVersion"), "1.0.0.2")
            self.assertEqual(strings.get("ProductVersion"), "1.0.0.2")

    def test_only_the_ansi_window_calls_of_the_oldest_releases_it_serves(self):
        # setup decides for Windows 98 to 7 and speaks to the window manager in its ANSI
        # forms only; its Unicode-free framework build, the absence of any registry use
        # and the win32-thread runtime are what keep it so. The driver setup program is
        # started by its full path, which may hold any character: ShellExecuteW.
        for path in PROGRAMS:
            with self.subTest(program=path), open(path, "rb") as file:
                found = imports(file.read())
                self.assertLessEqual(set(found), {"KERNEL32.DLL", "USER32.DLL", "SHELL32.DLL", "MSVCRT.DLL"})
                self.assertLessEqual({"GetVersion", "GetVersionExA"}, found["KERNEL32.DLL"])
                self.assertEqual(found["SHELL32.DLL"], {"ShellExecuteW"})
                self.assertIn("GetModuleFileNameW", found["KERNEL32.DLL"])
                # Looked up at run time, so that it starts where they are missing.
                self.assertEqual({"SetDefaultDllDirectories", "SetDllDirectoryW"} & found["KERNEL32.DLL"], set())
                self.assertIn("DialogBoxParamA", found["USER32.DLL"])
                self.assertEqual({f for f in found["USER32.DLL"] if f.endswith("W")}, set())
                # The posix-thread runtime asks for it, and the loader of Windows XP and
                # older refuses a program that imports a function their KERNEL32 lacks.
                self.assertNotIn("GetTickCount64", found["KERNEL32.DLL"])

    def test_manifest_states_the_execution_level_and_nothing_else(self):
        # asInvoker: setup itself changes nothing on the system; the driver setup program
        # it starts asks for what it needs. Stated, it also keeps Windows from guessing
        # from the name "setup" that the whole program must run as administrator.
        v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
        for found in self.for_each_program():
            manifests = [key for key in found if key[0] == RT_MANIFEST]
            self.assertEqual(manifests, [(RT_MANIFEST, 1)])
            root = ElementTree.fromstring(found[(RT_MANIFEST, 1)])
            self.assertEqual(root.tag, f"{v1}assembly")
            self.assertEqual([child.tag for child in root], [f"{v3}trustInfo"], "the manifest must request nothing else")
            levels = root.findall(f"{v3}trustInfo/{v3}security/{v3}requestedPrivileges/{v3}requestedExecutionLevel")
            self.assertEqual([(level.get("level"), level.get("uiAccess")) for level in levels],
                             [("asInvoker", "false")])

def main():
    PROGRAMS.extend(arg for arg in sys.argv[1:] if not arg.startswith("-"))
    if not PROGRAMS:
        sys.exit(__doc__)
    unittest.main(argv=[sys.argv[0], *(arg for arg in sys.argv[1:] if arg.startswith("-"))], verbosity=2)


if __name__ == "__main__":
    main()
