"""What the Python tests share: the writes an update reaches a Quarn through, the record
a simulated Quarn keeps of them, and a private Wine prefix to run the Windows programs in.

A test finds this module with
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
"""

import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

_LAYOUT_HEADER = pathlib.Path(__file__).resolve().parents[2] / "updater" / "core" / "device_write_layout.h"


def _layout():
    """The device's write layout, read from the product's own constants."""
    text = _LAYOUT_HEADER.read_text()
    found = dict(re.findall(r"constexpr std::uint32_t (k\w+) = (\d+);", text))
    return int(found["kFirstWriteLength"]), int(found["kHeaderBlockSize"]), int(found["kBodyBlockSize"])


FIRST_WRITE_LENGTH, HEADER_BLOCK_SIZE, BODY_BLOCK_SIZE = _layout()


def update_writes(update, taken=None, short_by=0):
    """The writes through which a Quarn receives `update` (bytes), in order: the head, then
    the body in blocks, the last one shorter. With `taken`, only the first that many, the
    last of them `short_by` bytes short."""
    writes = [update[:FIRST_WRITE_LENGTH]]
    writes += [update[offset:offset + BODY_BLOCK_SIZE]
               for offset in range(HEADER_BLOCK_SIZE, len(update), BODY_BLOCK_SIZE)]
    if taken is not None:
        writes = writes[:taken]
        if writes and short_by:
            writes[-1] = writes[-1][:-short_by]
    return writes


def update_write_lengths(size):
    """The lengths of the writes that carry an update of `size` bytes."""
    return [min(FIRST_WRITE_LENGTH, size)] + [min(BODY_BLOCK_SIZE, size - offset)
                                               for offset in range(HEADER_BLOCK_SIZE, size, BODY_BLOCK_SIZE)]


def expected_record(update, taken=None, short_by=0):
    """What a simulated Quarn's --record file must hold after those writes: one
    (length, SHA-256 in lowercase hex) per write."""
    return [(len(w), hashlib.sha256(w).hexdigest()) for w in update_writes(update, taken, short_by)]


def read_record(path):
    """The writes a simulated Quarn recorded in its --record file; none without the file."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [(int(n), digest) for n, digest in (line.split() for line in f)]


class Wine:
    """A private Wine prefix under `root`. `wine64` and `wineserver` are the programs' paths."""

    def __init__(self, root, wine64, wineserver, keep_display=True):
        self.prefix = pathlib.Path(root) / "prefix"
        self.wine64 = wine64
        self.wineserver = wineserver
        self.env = dict(os.environ)
        if not keep_display:
            self.env.pop("DISPLAY", None)
        self.env.update(
            WINEPREFIX=str(self.prefix),
            WINEDEBUG="-all",
            # No Mono or Gecko prompts, no menu entries in the user's home.
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
        )

    def run(self, args, cwd=None, timeout=60, env=None, errors_in_output=True):
        """Runs a program in the prefix; returns its exit status and its output (with what
        it wrote to standard error, unless `errors_in_output` is false)."""
        # Output goes through a file, not a pipe: the Wine server that the command may
        # start inherits it and would hold a pipe open long after the command.
        with tempfile.TemporaryFile("w+", errors="replace") as output:
            result = subprocess.run([self.wine64, *args], cwd=cwd, env=env or self.env, timeout=timeout,
                                    stdin=subprocess.DEVNULL, stdout=output,
                                    stderr=subprocess.STDOUT if errors_in_output else subprocess.DEVNULL)
            output.seek(0)
            return result.returncode, output.read()

    def start(self, args, output, env=None):
        return subprocess.Popen([self.wine64, *args], env=env or self.env, stdin=subprocess.DEVNULL,
                                stdout=output, stderr=subprocess.STDOUT)

    def set_registry(self, key, name, value, timeout=60):
        """Sets one registry value; fails with Wine's words."""
        status, output = self.run(["reg", "add", key, "/v", name, "/d", value, "/f"], timeout=timeout)
        if status != 0:
            raise RuntimeError(f"could not set {key}\\{name} in the Wine prefix:\n{output}")

    def wait_until_idle(self, timeout=30):
        """Returns once every process in the prefix has ended, so that a started program
        has done whatever it was going to do."""
        subprocess.run([self.wineserver, "-w"], env=self.env, timeout=timeout)

    def keep_server_running(self):
        """Restarts the prefix's Wine server so that it stays up until stop(). A server
        still lingering after the last program refuses "-p" (exit status 2) and ends a few
        seconds after going idle, killing a program that starts just then (exit status 1)."""
        self.stop()
        subprocess.run([self.wineserver, "-w"], env=self.env, timeout=30)
        started = subprocess.run([self.wineserver, "-p"], env=self.env, timeout=60)
        if started.returncode != 0:
            raise RuntimeError(f"the Wine server would not stay up (exit status {started.returncode})")

    def stop(self):
        subprocess.run([self.wineserver, "-k"], env=self.env, timeout=30)


class WinePrefixTestCase(unittest.TestCase):
    """A class of tests with a Wine prefix of its own (cls.wine) in a fresh folder
    (cls.root), made before the first test and removed after the last. A class says how
    its prefix is made (make_wine) and what else it starts (set_up_peers) and ends
    (tear_down_peers)."""

    root_prefix = "quarn-wine-"

    @classmethod
    def make_wine(cls, root):
        raise NotImplementedError

    @classmethod
    def set_up_peers(cls):
        pass

    @classmethod
    def tear_down_peers(cls):
        pass

    @classmethod
    def setUpClass(cls):
        cls.root = pathlib.Path(tempfile.mkdtemp(prefix=cls.root_prefix))
        cls.wine = cls.make_wine(cls.root)
        try:
            cls.wine.create()
            cls.set_up_peers()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            cls.tear_down_peers()
            cls.wine.stop()
        finally:
            shutil.rmtree(cls.root, ignore_errors=True)
