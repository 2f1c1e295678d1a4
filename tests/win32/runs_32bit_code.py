#!/usr/bin/env python3
"""Whether this machine's kernel runs 32-bit x86 programs: runs a program of 84 bytes of
ELF head and 12 of i386 code that ends with status 42 through the 32-bit system call gate
(int 0x80). Prints what it found; exit status 0 when it ran, 1 when it did not.

The Wine tests run the shipped 32-bit programs only where this holds (a kernel without
IA-32 emulation refuses the program with "Exec format error")."""

import os
import struct
import subprocess
import sys
import tempfile

LOAD_ADDRESS = 0x08048000
HEAD_SIZE, PROGRAM_HEADER_SIZE = 52, 32
# mov eax, 1 (exit); mov ebx, 42; int 0x80
CODE = bytes([0xB8, 1, 0, 0, 0, 0xBB, 42, 0, 0, 0, 0xCD, 0x80])
EXPECTED_STATUS = 42


def tiny_i386_program():
    size = HEAD_SIZE + PROGRAM_HEADER_SIZE + len(CODE)
    ident = b"\x7fELF" + bytes([1, 1, 1, 0]) + bytes(8)  # 32-bit, little-endian, version 1
    head = ident + struct.pack("<HHIIIIIHHHHHH", 2, 3, 1,  # executable, i386, version 1
                               LOAD_ADDRESS + HEAD_SIZE + PROGRAM_HEADER_SIZE,  # entry
                               HEAD_SIZE, 0, 0,  # program headers, no section headers, flags
                               HEAD_SIZE, PROGRAM_HEADER_SIZE, 1, 40, 0, 0)
    # One loadable segment, read and execute, holding the whole file.
    segment = struct.pack("<IIIIIIII", 1, 0, LOAD_ADDRESS, LOAD_ADDRESS, size, size, 5, 0x1000)
    return head + segment + CODE


def main():
    with tempfile.TemporaryDirectory(prefix="quarn-i386-") as folder:
        path = os.path.join(folder, "exit42")
        with open(path, "wb") as f:
            f.write(tiny_i386_program())
        os.chmod(path, 0o755)
        try:
            status = subprocess.run([path], timeout=30).returncode
        except OSError as error:
            print(f"this kernel runs no 32-bit x86 programs ({error.strerror})")
            return 1
    if status != EXPECTED_STATUS:
        print(f"a 32-bit x86 program ended with status {status}, not {EXPECTED_STATUS}: this kernel does not run "
              "32-bit x86 programs as it should")
        return 1
    print("this kernel runs 32-bit x86 programs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
