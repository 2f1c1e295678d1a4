#!/usr/bin/env python3
"""Reads the resources out of built QuarnUpdater.exe files (the 32-bit one that ships and
the 64-bit one the Wine tests run) and checks them against what the window must be:
dialog template 102 with its seven controls, icon 128, bitmaps 129 and 130 (the device
picture and its double-size drawing) as drawn by the picture generator, and the manifest. Usage:
check_updater_resources.py --resources DIR QuarnUpdater.exe...
"""

import argparse
import pathlib
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from pe_reader import dialog_template, resources  # noqa: E402  (the PE reader the setup checks use too)

RT_BITMAP, RT_ICON, RT_DIALOG, RT_GROUP_ICON, RT_MANIFEST = 2, 3, 5, 14, 24
BUTTON_CLASS, STATIC_CLASS = 0x0080, 0x0082

WS_POPUP, WS_CHILD, WS_VISIBLE = 0x80000000, 0x40000000, 0x10000000
WS_CAPTION, WS_BORDER, WS_SYSMENU = 0x00C00000, 0x00800000, 0x00080000
WS_GROUP, WS_TABSTOP, WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0x00020000, 0x00010000, 0x00020000, 0x00010000
DS_MODALFRAME, DS_SETFONT = 0x80, 0x40
WS_EX_APPWINDOW = 0x00040000
SS_CENTER, SS_BITMAP = 0x1, 0xE
BS_DEFPUSHBUTTON = 0x1

# id, class, text, (x, y, width, height), style: in template (tab) order.
CONTROLS = [
    (1000, STATIC_CLASS, 129, (43, 61, 179, 38), WS_CHILD | WS_VISIBLE | SS_BITMAP),
    (1, BUTTON_CLASS, "Update Quarn Now!", (92, 67, 81, 23), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON),
    (1002, "msctls_progress32", "", (36, 52, 193, 14), WS_CHILD | WS_VISIBLE | WS_BORDER),
    (1003, "msctls_progress32", "", (36, 100, 193, 14), WS_CHILD | WS_VISIBLE | WS_BORDER),
    (1004, STATIC_CLASS, "Download progess...", (36, 41, 193, 8), WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER),
    (1005, STATIC_CLASS, "Update progress...", (36, 89, 193, 8), WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER),
    (1006, STATIC_CLASS, "...", (36, 50, 193, 8), WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER),
]

PROGRAMS = []
RESOURCES = None


def class_ordinal(window_class):
    """Predefined classes may be named by ordinal or by name, and class names are
    compared without regard to case: all these mean the same class."""
    if not isinstance(window_class, str):
        return window_class
    names = {"button": BUTTON_CLASS, "static": STATIC_CLASS}
    return names.get(window_class.lower(), window_class.lower())


class UpdaterResources(unittest.TestCase):
    def each_program(self):
        return [(program.parent.name, resources(program.read_bytes())) for program in PROGRAMS]

    def test_dialog_template_102(self):
        for program, found in self.each_program():
            with self.subTest(program=program):
                dialog = dialog_template(found[(RT_DIALOG, 102)])
                self.assertEqual(dialog["caption"], "Quarn Updater")
                self.assertEqual(dialog["font"], (8, "MS Shell Dlg"))
                self.assertEqual(dialog["rect"][2:], (265, 162))
                expected_style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
                self.assertEqual(dialog["style"] & expected_style, expected_style)
                self.assertEqual(dialog["style"] & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0)
                self.assertEqual(dialog["ex_style"] & WS_EX_APPWINDOW, WS_EX_APPWINDOW)
                got = [(c["id"], class_ordinal(c["window_class"]), c["text"], c["rect"], c["style"])
                       for c in dialog["controls"]]
                self.assertEqual(got, CONTROLS)

    def test_bitmaps_129_and_130_are_the_device_pictures(self):
        for resource_id, name in ((129, "bitmap129.bmp"), (130, "bitmap129@2x.bmp")):
            picture = (RESOURCES / name).read_bytes()
            for program, found in self.each_program():
                with self.subTest(program=program, bitmap=resource_id):
                    # A bitmap resource is the file without its 14-byte file header.
                    self.assertEqual(found[(RT_BITMAP, resource_id)], picture[14:])

    def test_icon_128_holds_the_icon_file_images(self):
        icon = (RESOURCES / "icon128.ico").read_bytes()
        count = int.from_bytes(icon[4:6], "little")
        for program, found in self.each_program():
            with self.subTest(program=program):
                group = found[(RT_GROUP_ICON, 128)]
                self.assertEqual(int.from_bytes(group[4:6], "little"), count)
                for i in range(count):
                    entry = icon[6 + 16 * i:6 + 16 * (i + 1)]
                    size = int.from_bytes(entry[8:12], "little")
                    offset = int.from_bytes(entry[12:16], "little")
                    resource_id = int.from_bytes(group[6 + 14 * i + 12:6 + 14 * i + 14], "little")
                    self.assertEqual(found[(RT_ICON, resource_id)], icon[offset:offset + size])

    def test_manifest_asks_for_common_controls_6_and_as_invoker(self):
        ns = {"a": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3"}
        for program, found in self.each_program():
            with self.subTest(program=program):
                manifest = ElementTree.fromstring(found[(RT_MANIFEST, 1)])
                identity = manifest.find("a:dependency/a:dependentAssembly/a:assemblyIdentity", ns)
                self.assertEqual(identity.get("name"), "Microsoft.Windows.Common-Controls")
                self.assertEqual(identity.get("version"), "6.0.0.0")
                level = manifest.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", ns)
                self.assertEqual(level.get("level"), "asInvoker")

    def test_manifest_asks_for_per_monitor_dpi_awareness_with_fallbacks(self):
        # Windows 10 1703 and later read dpiAwareness (the first value it knows); Vista to
        # 8.1 read dpiAware ("true/pm": per monitor on 8.1, system-aware before); XP reads
        # neither. A misspelt element or namespace is ignored by Windows without a word.
        ns = {"v3": "urn:schemas-microsoft-com:asm.v3",
              "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
              "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
        for program, found in self.each_program():
            with self.subTest(program=program):
                manifest = ElementTree.fromstring(found[(RT_MANIFEST, 1)])
                settings = manifest.find("v3:application/v3:windowsSettings", ns)
                self.assertIsNotNone(settings, "no application/windowsSettings in the asm.v3 namespace")
                self.assertEqual(settings.findtext("ws2005:dpiAware", namespaces=ns).strip(), "true/pm")
                awareness = settings.findtext("ws2016:dpiAwareness", namespaces=ns)
                self.assertEqual([value.strip() for value in awareness.split(",")], ["PerMonitorV2", "PerMonitor"])


def main():
    global RESOURCES
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--resources", required=True, help="updater/resources")
    args, rest = parser.parse_known_args()
    RESOURCES = pathlib.Path(args.resources)
    programs = [arg for arg in rest if arg.lower().endswith(".exe")]
    PROGRAMS.extend(pathlib.Path(p) for p in programs)
    if not PROGRAMS:
        sys.exit("no program given")
    unittest.main(argv=[sys.argv[0], *[arg for arg in rest if arg not in programs]], verbosity=2)


if __name__ == "__main__":
    main()
