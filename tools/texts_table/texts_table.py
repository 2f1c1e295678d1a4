#!/usr/bin/env python3
"""Writes the program's texts (updater/core/texts.h) as a Python module.

The Python tests compare what a program printed with the text it was meant to print by
that text's name (texts.kFinished), as the C++ tests do, instead of keeping copies of the
English sentences that drift from the catalogue. Each entry `inline constexpr Text kName =
QUARN_TEXT("..." "...");` becomes `kName = "..."`, and the texts of UpdateResultText's
switch the table kUpdateResult; a QUARN_TEXT this script cannot name stops the build
rather than leave a text out.

    texts_table.py TEXTS_H OUTPUT_PY
"""

import ast
import re
import sys

# One C string literal: what a Python literal of the same spelling reads (texts.h uses only
# the escapes the two languages share: \" \\ \n).
LITERAL = r'"(?:[^"\\\n]|\\.)*"'
ENTRY = re.compile(r"inline\s+constexpr\s+Text\s+(k\w+)\s*=\s*QUARN_TEXT\(\s*((?:" + LITERAL + r"\s*)+)\)\s*;")


# The text each UpdateResult is shown with (UpdateResultText's switch).
RESULT = re.compile(r"case\s+UpdateResult::(\w+)\s*:\s*return\s+QUARN_TEXT\(\s*((?:" + LITERAL + r"\s*)+)\)\s*;")
# A switch's last word, when no case matched: it must be a text that has a name as well.
FALLBACK = re.compile(r"\}\s*return\s+QUARN_TEXT\(\s*((?:" + LITERAL + r"\s*)+)\)\s*;")


def without_comments(header):
    # Comments quote texts; a literal may hold "//" (https://): literals are kept whole.
    return re.sub(LITERAL + r"|//[^\n]*", lambda m: m.group(0) if m.group(0).startswith('"') else "", header)


def joined(literals):
    return "".join(ast.literal_eval(part) for part in re.findall(LITERAL, literals))


def tables(header):
    code = without_comments(header)
    named, results = {}, {}
    for match in ENTRY.finditer(code):
        if match.group(1) in named:
            raise SystemExit(f"texts_table: {match.group(1)} appears twice")
        named[match.group(1)] = joined(match.group(2))
    for match in RESULT.finditer(code):
        results[match.group(1)] = joined(match.group(2))
    fallbacks = [joined(match.group(1)) for match in FALLBACK.finditer(code)]
    for text in fallbacks:
        if text not in named.values():
            raise SystemExit(f"texts_table: the text {text!r} has no name")
    uses = len(re.findall(r"\bQUARN_TEXT\(", code)) - len(re.findall(r"#define\s+QUARN_TEXT\(", code))
    if uses != len(named) + len(results) + len(fallbacks):
        raise SystemExit(f"texts_table: {uses} texts in the header but {len(named) + len(results) + len(fallbacks)} "
                         "read: a text is written in a form this script does not know")
    return named, results


def main(source, output):
    with open(source, encoding="utf-8") as header:
        named, results = tables(header.read())
    lines = ['"""The program\'s texts by name, generated from updater/core/texts.h at build time."""', ""]
    lines += [f"{name} = {text!r}" for name, text in named.items()]
    lines += ["", "# The text each UpdateResult is shown with, by the result's name.", "kUpdateResult = {"]
    lines += [f"    {name!r}: {text!r}," for name, text in results.items()]
    lines += ["}"]
    text = "\n".join(lines) + "\n"
    try:
        with open(output, encoding="utf-8") as existing:
            if existing.read() == text:
                return  # unchanged: nothing that depends on it is made again
    except FileNotFoundError:
        pass
    with open(output, "w", encoding="utf-8") as module:
        module.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: texts_table.py TEXTS_H OUTPUT_PY")
    main(sys.argv[1], sys.argv[2])
