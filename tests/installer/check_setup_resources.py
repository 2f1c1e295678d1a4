#!/usr/bin/env python3
"""Reads the resources out of built setup.exe files and checks them against what the
installer's window and file properties must be: dialog template 102, icon 128, the
version resource and the manifest (the execution level it runs at, and nothing else); and
what it imports. Usage: check_setup_resources.py setup.exe...
"""

import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

RT_ICON, RT_DIALOG, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 14, 16, 24
BUTTON_CLASS, STATIC_CLASS = 0x0080, 0x0082
BS_DEFPUSHBUTTON = 0x0001
WS_EX_APPWINDOW = 0x00040000

PROGRAMS = []  # set by main()


class Reader:
    """Little-endian fields at a moving offset."""

    def __init__(self, data, offset=0):
        self.data, self.offset = data, offset

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.offset)
        self.offset += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def align(self, boundary):
        self.offset = (self.offset + boundary - 1) // boundary * boundary

    def wide_string(self):
        end = self.offset
        while self.data[end:end + 2] != b"\0\0":
            end += 2
        text = self.data[self.offset:end].decode("utf-16-le")
        self.offset = end + 2
        return text

    def string_or_ordinal(self):
        if struct.unpack_from("<H", self.data, self.offset)[0] == 0xFFFF:
            return self.take("HH")[1]
        return self.wide_string()


class PortableExecutable:
    """The headers of a PE file: where its data directories point, in the file."""

    def __init__(self, image):
        self.image = image
        pe = struct.unpack_from("<I", image, 0x3C)[0]
        if image[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, optional_size = struct.unpack_from("<2xH12xH", image, pe + 4)
        optional = pe + 24
        self.pe32_plus = struct.unpack_from("<H", image, optional)[0] != 0x10B
        self.directories = optional + (112 if self.pe32_plus else 96)
        self.sections = [struct.unpack_from("<8xIIII", image, optional + optional_size + 40 * i)
                         for i in range(sections)]

    def directory(self, index):
        return struct.unpack_from("<I", self.image, self.directories + 8 * index)[0]

    def file_offset(self, rva):
        for virtual_size, virtual_address, raw_size, raw_offset in self.sections:
            if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
                return rva - virtual_address + raw_offset
        raise ValueError(f"RVA {rva:#x} outside every section")

    def text(self, rva):
        start = self.file_offset(rva)
        return self.image[start:self.image.index(b"\0", start)].decode("ascii")


def imports(image):
    """{DLL name in upper case: set of function names} that a PE file imports by name."""
    pe = PortableExecutable(image)
    thunk_format, ordinal_flag = ("<Q", 1 << 63) if pe.pe32_plus else ("<I", 1 << 31)
    found = {}
    descriptor = pe.file_offset(pe.directory(1))
    while True:
        lookup, _, _, name, first_thunk = struct.unpack_from("<IIIII", image, descriptor)
        if name == 0:
            return found
        functions = found.setdefault(pe.text(name).upper(), set())
        thunk = pe.file_offset(lookup or first_thunk)
        while (entry := struct.unpack_from(thunk_format, image, thunk)[0]) != 0:
            if not entry & ordinal_flag:
                functions.add(pe.text(entry + 2))  # after the two-byte hint
            thunk += struct.calcsize(thunk_format)
        descriptor += 20


def resources(image):
    """{(type, name): bytes} of a PE file's resource section (first language of each)."""
    pe = PortableExecutable(image)
    file_offset = pe.file_offset
    resource_rva = pe.directory(2)
    base = file_offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", image, base + directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", image, base + directory + 16 + 8 * i)
            if name & 0x80000000:
                length = struct.unpack_from("<H", image, base + (name & 0x7FFFFFFF))[0]
                start = base + (name & 0x7FFFFFFF) + 2
                name = image[start:start + 2 * length].decode("utf-16-le")
            yield name, target

    found = {}
    for kind, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            _, leaf = next(entries(languages & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", image, base + leaf)
            start = file_offset(rva)
            found[(kind, name)] = image[start:start + size]
    return found


def dialog_template(data):
    r = Reader(data)
    version, signature, _help, ex_style, style, count, x, y, cx, cy = r.take("HHIIIHhhhh")
    if (version, signature) != (1, 0xFFFF):
        raise ValueError("not an extended dialog template")
    dialog = dict(ex_style=ex_style, style=style, rect=(x, y, cx, cy), menu=r.string_or_ordinal(),
                  window_class=r.string_or_ordinal(), caption=r.wide_string())
    if style & 0x40:  # DS_SETFONT
        points, _weight, _italic, _charset = r.take("HHBB")
        dialog["font"] = (points, r.wide_string())
    dialog["controls"] = []
    for _ in range(count):
        r.align(4)
        _help, ex_style, style, x, y, cx, cy, identifier = r.take("IIIhhhhI")
        window_class = r.string_or_ordinal()
        text = r.string_or_ordinal()
        extra = r.take("H")
        r.offset += extra
        dialog["controls"].append(dict(id=identifier, window_class=window_class, text=text,
                                       style=style, rect=(x, y, cx, cy)))
    return dialog


def version_strings(data):
    """The fixed file info's two versions and the StringFileInfo values."""
    fixed = data.index(struct.pack("<I", 0xFEEF04BD))
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<8xIIII", data, fixed)

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    strings = {}

    def walk(offset, end):
        while offset < end:
            r = Reader(data, offset)
            length, value_length, kind = r.take("HHH")
            if length == 0:
                break
            key = r.wide_string()
            r.align(4)
            if kind == 1 and value_length:  # text value
                strings[key] = data[r.offset:r.offset + 2 * value_length].decode("utf-16-le").rstrip("\0")
            elif key in ("StringFileInfo",) or len(key) == 8 and all(c in "0123456789abcdefABCDEF" for c in key):
                walk(r.offset, offset + length)
            offset = (offset + length + 3) // 4 * 4

    root = Reader(data)
    length, value_length, _ = root.take("HHH")
    root.wide_string()
    root.align(4)
    children = root.offset + value_length
    walk((children + 3) // 4 * 4, length)
    return dotted(file_ms, file_ls), dotted(product_ms, product_ls), strings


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
