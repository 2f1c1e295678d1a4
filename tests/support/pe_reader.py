"""A reader of Windows programs (PE files) for the checks of the built Windows programs:
what a program imports, its resources, and the dialog templates and version resource in
them. Read with the struct module alone, so that the checks need no Windows tools.

A check finds this module with
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
"""

import struct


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
        sections, optional_size, self.characteristics = struct.unpack_from("<2xH12xHH", image, pe + 4)
        optional = pe + 24
        self.pe32_plus = struct.unpack_from("<H", image, optional)[0] != 0x10B
        self.directories = optional + (112 if self.pe32_plus else 96)
        self.sections = [struct.unpack_from("<8xIIII", image, optional + optional_size + 40 * i)
                         for i in range(sections)]

    # IMAGE_FILE_LARGE_ADDRESS_AWARE in the file header's characteristics: the program may
    # be given addresses above 2 GB.
    LARGE_ADDRESS_AWARE = 0x0020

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
