#!/usr/bin/env python3
"""setup.exe under Wine, with stand-ins for the six driver setup programs.

One Wine prefix is made for the whole run, in a temporary folder, and removed at the end:
a 32-bit Windows or a 64-bit one, as Wine makes it (WINEARCH=win32 gives a 32-bit prefix);
setup.exe is the 32-bit build or the 64-bit one (in a 64-bit prefix the 32-bit build runs
under WoW64). Which driver each Windows release must get follows from the prefix's own
architecture, read from its registry. Between cases only the Windows version that the
prefix reports is changed. Each stand-in writes "<its file name>.started" into its working
directory when it runs.
"""

import argparse
import pathlib
import shutil
import sys
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import quarn_test_support  # noqa: E402

DRIVER_FOLDERS = ("win98_me", "win2k_xp", "vista_x86", "vista_x64", "win7_x86", "win7_x64")
SW_HIDE = 0
# setup.exe's exit status: the driver program started, it could not be started, this
# Windows gets none.
STARTED, COULD_NOT_START, NO_DRIVER_FOR_THIS_WINDOWS = 0, 1, 2
ENVIRONMENT_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager\Environment"

# Wine version, folder of the program that must start (None: no program), on each
# Windows architecture: from XP on 32-bit Windows, from Vista on 64-bit Windows (XP x64 has
# no driver folder of its own), and nothing from Windows 8 on.
RELEASES = {
    "x86": [
        ("winxp", "win2k_xp"),
        ("vista", "vista_x86"),
        ("win7", "win7_x86"),
        ("win8", None),
        ("win81", None),
        ("win10", None),  # reported as 6.2 to a program without a compatibility manifest
    ],
    "AMD64": [
        ("win7", "win7_x64"),
        ("vista", "vista_x64"),
        ("winxp64", None),  # NT 5.2
        ("win10", None),
    ],
}

# Set from the command line by main().
SETUP = STAND_IN = WINE64 = WINESERVER = None


def program_name(folder):
    return f"kvusb-{folder}-setup.exe"


class Wine(quarn_test_support.Wine):
    """A private Wine prefix that draws windows nowhere."""

    def __init__(self, root):
        super().__init__(root, WINE64, WINESERVER, keep_display=False)

    def create(self):
        # The first command makes the prefix. The null display driver lets a program
        # create its windows without an X server.
        self.set_registry(r"HKCU\Software\Wine\Drivers", "Graphics", "null", timeout=180)
        # The desktop process started with the prefix chose its display driver before
        # the setting existed; the next one reads it.
        self.stop()

    def architecture(self):
        """The processor architecture of the Windows in the prefix, as Windows records it
        for its programs: "x86" or "AMD64"."""
        status, output = self.run(["reg", "query", ENVIRONMENT_KEY, "/v", "PROCESSOR_ARCHITECTURE"])
        words = [line.split() for line in output.splitlines()]
        found = [line[-1] for line in words if line and line[0] == "PROCESSOR_ARCHITECTURE"]
        if status != 0 or not found:
            raise RuntimeError(f"the prefix's processor architecture could not be read:\n{output}")
        return found[0]

    def report_windows(self, version):
        self.run(["winecfg", "/v", version])
        reported = self.run(["winecfg", "/v"])[1].strip()
        if reported != version:
            raise RuntimeError(f"Wine reports {reported!r} instead of {version!r}")


def make_driver_folders(folder):
    """A working directory holding the six driver folders, each with its program."""
    folder.mkdir()
    for name in DRIVER_FOLDERS:
        (folder / name).mkdir()
        shutil.copy(STAND_IN, folder / name / program_name(name))
    return folder


def records(folder):
    """{program name: record text} for every stand-in that ran with its working
    directory anywhere under `folder`."""
    return {path.name[: -len(".started")]: path.read_text()
            for path in folder.rglob("*.started")}


class SetupUnderWine(quarn_test_support.WinePrefixTestCase):
    """setup.exe starts the driver setup program in the folders beside itself, by its full
    path, whatever the current folder holds: each run starts it from another folder that
    has driver folders (with the same programs) of its own."""

    root_prefix = "quarn-setup-wine-"

    @classmethod
    def make_wine(cls, root):
        return Wine(root)

    def run_setup(self, setup, cwd, expected_status):
        """Runs setup.exe and waits until whatever it started has ended; returns how long
        setup.exe itself took."""
        started = time.monotonic()
        status, output = self.wine.run([str(setup)], cwd=cwd)
        elapsed = time.monotonic() - started
        self.assertEqual(status, expected_status, f"setup.exe's exit status; its output:\n{output}")
        self.wine.wait_until_idle()
        return elapsed

    def test_starts_the_matching_driver_setup_program_beside_itself(self):
        architecture = self.wine.architecture()
        self.assertIn(architecture, RELEASES, "a prefix of neither architecture")
        for version, folder in RELEASES[architecture]:
            with self.subTest(windows=version, architecture=architecture):
                self.wine.report_windows(version)
                beside = make_driver_folders(self.root / f"run-{version}")
                setup = shutil.copy(SETUP, beside / "setup.exe")
                elsewhere = make_driver_folders(self.root / f"elsewhere-{version}")

                self.run_setup(setup, cwd=elsewhere,
                               expected_status=STARTED if folder else NO_DRIVER_FOR_THIS_WINDOWS)

                # Its working directory is setup.exe's folder, where the stand-in records.
                expected = {program_name(folder): f"show={SW_HIDE}\n"} if folder else {}
                self.assertEqual(records(beside), expected)
                self.assertEqual(records(elsewhere), {}, "a program of the current folder was started")

    def test_without_driver_folders_beside_it_ends_quickly(self):
        self.wine.report_windows("win7")
        alone = self.root / "alone"
        alone.mkdir()
        setup = shutil.copy(SETUP, alone / "setup.exe")
        elsewhere = make_driver_folders(self.root / "elsewhere-alone")

        elapsed = self.run_setup(setup, cwd=elsewhere, expected_status=COULD_NOT_START)

        self.assertLess(elapsed, 10.0, "setup.exe took too long to give up")
        self.assertEqual(records(alone), {})
        self.assertEqual(records(elsewhere), {}, "a program of the current folder was started")

    def test_a_driver_program_that_cannot_be_started_is_told_apart(self):
        """Every driver folder beside it but the one this Windows needs holds its program,
        or that one holds a file that is no program: nothing starts, and the status says
        the program could not be started, not that this Windows needs none."""
        self.wine.report_windows("win7")
        # Windows 7's folder on this prefix's architecture: win7_x86 or win7_x64.
        folder = dict(RELEASES[self.wine.architecture()])["win7"]
        for broken in ("missing", "not-a-program"):
            with self.subTest(program=broken):
                beside = make_driver_folders(self.root / f"broken-{broken}")
                needed = beside / folder / program_name(folder)
                needed.unlink()
                if broken == "not-a-program":
                    needed.write_text("MZ, but no program follows\r\n")
                setup = shutil.copy(SETUP, beside / "setup.exe")

                self.run_setup(setup, cwd=beside, expected_status=COULD_NOT_START)

                self.assertEqual(records(beside), {})


def main():
    global SETUP, STAND_IN, WINE64, WINESERVER
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--setup", required=True, help="setup.exe, of either build")
    parser.add_argument("--stand-in", required=True, help="the stand-in driver setup program")
    parser.add_argument("--wine64", default="/usr/lib/wine/wine64")
    parser.add_argument("--wineserver", default="/usr/lib/wine/wineserver")
    args, rest = parser.parse_known_args()
    SETUP, STAND_IN = pathlib.Path(args.setup), pathlib.Path(args.stand_in)
    WINE64, WINESERVER = args.wine64, args.wineserver
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
