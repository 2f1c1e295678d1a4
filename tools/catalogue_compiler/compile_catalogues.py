#!/usr/bin/env python3
"""Turns the Qt Linguist catalogues (quarn_<language>.ts) into a C++ source file of
constant tables, one per language, for the programs that do not use Qt (the Windows
window): each table holds every catalogue text's English words and its translation,
sorted by the English words, in UTF-8. core/compiled_catalogue.h reads them.

    compile_catalogues.py OUTPUT.cpp quarn_de.ts quarn_fr.ts ...

The language is the part of the file name after "quarn_". A catalogue entry that is not
finished (type "unfinished", "obsolete" or "vanished", or empty) is left out: that text
then shows in English, as Qt's own catalogues do.
"""

import os
import sys
import xml.etree.ElementTree as ElementTree

LEFT_OUT = ("unfinished", "obsolete", "vanished")


def read_catalogue(path):
    entries = {}
    root = ElementTree.parse(path).getroot()
    for context in root.iter("context"):
        if context.findtext("name") != "texts":
            continue
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if source is None or translation is None or translation.get("type") in LEFT_OUT:
                continue
            if not (translation.text or "").strip():
                continue
            entries[source] = translation.text
    return entries


def literal(text):
    """A C++ string literal of the UTF-8 bytes: printable ASCII as itself, every other byte
    as a three-digit octal escape, which (unlike a hexadecimal one) cannot run on into the
    character after it."""
    out = ['"']
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if char in '"\\?':
            out.append("\\" + char)
        elif 0x20 <= byte < 0x7F:
            out.append(char)
        else:
            out.append("\\%03o" % byte)
    out.append('"')
    return "".join(out)


def language_of(path):
    name = os.path.splitext(os.path.basename(path))[0]
    if not name.startswith("quarn_"):
        raise SystemExit("%s: not a catalogue named quarn_<language>.ts" % path)
    return name[len("quarn_"):]


def main(output, catalogues):
    lines = ["// Made by tools/catalogue_compiler/compile_catalogues.py from the catalogues",
             "// updater/resources/translations/*.ts. Not to be edited.",
             '#include "core/compiled_catalogue.h"', "", "namespace texts::compiled {", "", "namespace {", ""]
    tables = []
    for path in sorted(catalogues, key=language_of):
        language = language_of(path)
        entries = read_catalogue(path)
        # Sorted by their bytes, as the reader's binary search compares them.
        ordered = sorted(entries.items(), key=lambda item: item[0].encode("utf-8"))
        table = "k" + "".join(part.capitalize() for part in language.split("_"))
        lines.append("constexpr Entry %s[] = {" % table)
        for source, translation in ordered:
            lines.append("    {%s," % literal(source))
            lines.append("     %s}," % literal(translation))
        lines.append("};")
        lines.append("")
        tables.append((language, table))
    lines.append("}  // namespace")
    lines.append("")
    lines.append("const Language kLanguages[] = {")
    for language, table in tables:
        lines.append("    {%s, %s, sizeof %s / sizeof %s[0]}," % (literal(language), table, table, table))
    lines.append("};")
    lines.append("const std::size_t kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];")
    lines.append("")
    lines.append("}  // namespace texts::compiled")
    text = "\n".join(lines) + "\n"
    # Written only when it changes, so that an unchanged catalogue rebuilds nothing.
    if os.path.exists(output):
        with open(output, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2:])
