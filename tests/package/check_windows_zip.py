"""The Windows zip, made by cpack from the i686 build, holds exactly what ships, where
setup.exe looks for it: the 32-bit programs side by side (QuarnUpdater.exe with the
QuarnWriter.exe it starts for each write, and setup.exe), a README.txt, and the six
driver folders, each with a README.txt naming the driver setup program that goes there."""

import os
import struct
import subprocess
import sys
import tempfile
import zipfile

cpack, build, version = sys.argv[1:4]
DRIVERS = ["win98_me", "win2k_xp", "vista_x86", "vista_x64", "win7_x86", "win7_x64"]
top = f"QuarnUpdater-{version}-windows"


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


with tempfile.TemporaryDirectory() as out:
    run = subprocess.run([cpack, "-G", "ZIP", "-B", out], cwd=build, capture_output=True, text=True)
    if run.returncode != 0:
        fail(run.stdout + run.stderr)
    path = os.path.join(out, top + ".zip")
    if not os.path.exists(path):
        fail(f"no {top}.zip in {os.listdir(out)}")
    with zipfile.ZipFile(path) as archive:
        files = sorted(n for n in archive.namelist() if not n.endswith("/"))
        expected = sorted([f"{top}/QuarnUpdater.exe", f"{top}/QuarnWriter.exe", f"{top}/setup.exe", f"{top}/README.txt"] +
                          [f"{top}/{d}/README.txt" for d in DRIVERS])
        if files != expected:
            fail(f"the zip holds {files}, expected {expected}")
        for program in ("QuarnUpdater.exe", "QuarnWriter.exe", "setup.exe"):
            data = archive.read(f"{top}/{program}")
            pe = struct.unpack_from("<I", data, 0x3C)[0]
            machine = struct.unpack_from("<H", data, pe + 4)[0]
            if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0" or machine != 0x14C:
                fail(f"{program} is not a 32-bit (i386) Windows program (machine {machine:#x})")
            # setup.exe comes from a build of its own: the zip must carry that one, the
            # program the other tests looked at.
            with open(os.path.join(build, program), "rb") as built:
                if data != built.read():
                    fail(f"the zip's {program} is not the one in {build}")
        for driver in DRIVERS:
            text = archive.read(f"{top}/{driver}/README.txt").decode("ascii")
            if f"kvusb-{driver}-setup.exe" not in text or "\r\n" not in text:
                fail(f"{driver}/README.txt does not name kvusb-{driver}-setup.exe in Windows lines:\n{text}")
        readme = archive.read(f"{top}/README.txt").decode("ascii")
        for word in ["QuarnUpdater.exe", "QuarnWriter.exe", "setup.exe", "D/L"] + DRIVERS:
            if word not in readme:
                fail(f"README.txt does not mention {word}")
print("ok:", len(files), "files in", top + ".zip")
