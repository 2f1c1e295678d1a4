"""What the Python tests share: the writes an update reaches a Quarn through, the record
a simulated Quarn keeps of them, the peers an end-to-end test starts (quarn-sim, the local
update server) in a private folder, and a private Wine prefix to run the Windows programs in.

A test finds this module with
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
"""

import hashlib
import http.client
import os
import pathlib
import re
import shutil
import subprocess
import sys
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


class Peer:
    """A background process that prints one line once it is ready."""

    def __init__(self, args):
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
        self.ready_line = self.process.stdout.readline().strip()
        if not self.ready_line:
            raise RuntimeError(f"{args[0]} did not start")

    @property
    def server_address(self):
        """The update server setting that names a local update server: "127.0.0.1:PORT"."""
        return "127.0.0.1:" + self.ready_line.split()[-1]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def request_count(server_address):
    """How many requests the local update server at `server_address` ("127.0.0.1:PORT") has
    had, by its own count (/_request_count, which it does not count)."""
    host, port = server_address.split(":")
    connection = http.client.HTTPConnection(host, int(port), timeout=10)
    try:
        connection.request("GET", "/_request_count")
        return int(connection.getresponse().read().decode().split()[-1])
    finally:
        connection.close()


class PeerFolder:
    """A private folder for a test (or a class of tests) and the peers started for it. In it:
    sim/, the folder of simulated Quarns, made so that no one else may write it (as the
    programs insist); and the places a test names to the programs, state/ (XDG_STATE_HOME),
    config/ (XDG_CONFIG_HOME) and record.txt (a simulated Quarn's record), made by whoever
    writes them first. The programs come from the environment ctest gives the end-to-end
    tests: QUARN_SIM and QUARN_UPDATE_SERVER_SCRIPT. stop() ends the peers, the last started
    first, and removes the folder."""

    def __init__(self, prefix, parent=None):
        self._folder = tempfile.TemporaryDirectory(prefix=prefix, dir=parent)
        self.name = self._folder.name
        self.sim_dir = os.path.join(self.name, "sim")
        os.makedirs(self.sim_dir, mode=0o755)  # no one else may write it, whatever the umask
        self.state = os.path.join(self.name, "state")
        self.config = os.path.join(self.name, "config")
        self.record = os.path.join(self.name, "record.txt")
        self.peers = []

    def path(self, name, content=None):
        """The path of `name` in the folder; with `content` (bytes), a file holding it."""
        path = os.path.join(self.name, name)
        if content is not None:
            with open(path, "wb") as f:
                f.write(content)
        return path

    def start(self, args):
        peer = Peer(args)
        self.peers.append(peer)
        return peer

    def sim(self, *options, record=None):
        """A simulated Quarn in sim/, recording what it takes in `record` (record.txt unless
        named)."""
        return self.start([os.environ["QUARN_SIM"], "--dir", self.sim_dir, "--record", record or self.record,
                           *options])

    def server(self, *options):
        """The local update server on a port of its own; its address is server_address."""
        return self.start([sys.executable, os.environ["QUARN_UPDATE_SERVER_SCRIPT"], "--port", "0", *options])

    def stop(self):
        try:
            for peer in reversed(self.peers):
                peer.stop()
        finally:
            self.peers.clear()
            self._folder.cleanup()


class PeerFolderTestCase(unittest.TestCase):
    """Tests that each run in a PeerFolder of their own (self.dir, named folder_prefix...),
    with its folders as self.sim_dir, self.state, self.config and its peers as self.peers;
    the peers are stopped and the folder removed after each test, after its tearDown."""

    folder_prefix = "q"

    def setUp(self):
        self.dir = PeerFolder(self.folder_prefix)
        self.addCleanup(self.dir.stop)
        self.sim_dir, self.state, self.config = self.dir.sim_dir, self.dir.state, self.dir.config
        self.peers = self.dir.peers


class ServedUpdateTestCase(unittest.TestCase):
    """A class of tests against one local update server that serves a random update of
    update_size bytes (cls.update; cls.expected, the record it leaves in a simulated Quarn),
    started once in a PeerFolder of the class's (cls.dir, cls.server). Each test runs in a
    PeerFolder of its own inside that one (self.work, with self.sim_dir, self.record and
    self.state) with a simulated Quarn that waits write_delay_us after each write (self.sim),
    stopped and removed by tearDown (which a test may call, with setUp, to start afresh).
    A class starts what else it shares in set_up_peers."""

    folder_prefix = "q"
    test_folder_prefix = "qt"
    update_size = 0
    write_delay_us = "0"

    @classmethod
    def set_up_peers(cls):
        pass

    @classmethod
    def setUpClass(cls):
        cls.dir = PeerFolder(cls.folder_prefix)
        try:
            cls.update = os.urandom(cls.update_size)
            cls.expected = expected_record(cls.update)
            cls.server = cls.dir.server("--update", cls.dir.path("update.bin", cls.update))
            cls.set_up_peers()
        except BaseException:
            cls.dir.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.dir.stop()

    def setUp(self):
        self.work = PeerFolder(self.test_folder_prefix, parent=self.dir.name)
        self.sim_dir, self.record, self.state = self.work.sim_dir, self.work.record, self.work.state
        try:
            self.sim = self.work.sim("--write-delay-us", self.write_delay_us)
        except BaseException:
            self.work.stop()
            raise

    def tearDown(self):
        self.work.stop()


class Wine:
    """A private Wine prefix under `root`. `wine64` and `wineserver` are the programs' paths."""

    def __init__(self, root, wine64, wineserver, keep_display=True):
        self.prefix = pathlib.Path(root) / "prefix"
        self.wine64 = wine64
        self.wineserver = wineserver
        # Once keep_server_running() has been asked for, every program starts with a server
        # that stays up (server_kept), also after a stop(): see keep_server_running().
        self.server_wanted = False
        self.server_kept = False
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
        self.server_for_programs()
        # Output goes through a file, not a pipe: the Wine server that the command may
        # start inherits it and would hold a pipe open long after the command.
        with tempfile.TemporaryFile("w+", errors="replace") as output:
            result = subprocess.run([self.wine64, *args], cwd=cwd, env=env or self.env, timeout=timeout,
                                    stdin=subprocess.DEVNULL, stdout=output,
                                    stderr=subprocess.STDOUT if errors_in_output else subprocess.DEVNULL)
            output.seek(0)
            return result.returncode, output.read()

    def start(self, args, output, env=None):
        self.server_for_programs()
        return subprocess.Popen([self.wine64, *args], env=env or self.env, stdin=subprocess.DEVNULL,
                                stdout=output, stderr=subprocess.STDOUT)

    def set_registry(self, key, name, value, timeout=60):
        """Sets one registry value; fails with Wine's words."""
        status, output = self.run(["reg", "add", key, "/v", name, "/d", value, "/f"], timeout=timeout)
        if status != 0:
            raise RuntimeError(f"could not set {key}\\{name} in the Wine prefix:\n{output}")

    def wait_until_idle(self, timeout=30):
        """Returns once every process in the prefix has ended, so that a started program
        has done whatever it was going to do: the server ends then, which a kept server
        never does."""
        if self.server_kept:
            raise RuntimeError("wait_until_idle() waits for the prefix's server to end, and this prefix's server "
                               "is kept running (keep_server_running)")
        subprocess.run([self.wineserver, "-w"], env=self.env, timeout=timeout)

    def keep_server_running(self):
        """Restarts the prefix's Wine server so that it stays up until stop(), and starts
        every later program (also after a stop()) with such a server.

        A server that is not kept ends once no program has run for three seconds: it
        closes its socket, tells Wine's own processes to end and, two seconds later, ends
        every process still there with exit status 1. A program that starts just as that
        begins (on a loaded machine the pauses between the tests' programs reach three
        seconds) is ended with status 1 before it prints a thing. A kept server never
        starts that count. A server still lingering after the last
        program refuses "-p" (exit status 2): it is stopped first."""
        self.stop()
        subprocess.run([self.wineserver, "-w"], env=self.env, timeout=30)
        started = subprocess.run([self.wineserver, "-p"], env=self.env, timeout=60)
        if started.returncode != 0:
            raise RuntimeError(f"the Wine server would not stay up (exit status {started.returncode})")
        self.server_wanted = self.server_kept = True

    def server_for_programs(self):
        """Before a program starts: the server kept running again if it was asked for and
        a stop() has ended it since."""
        if self.server_wanted and not self.server_kept:
            self.keep_server_running()

    def stop(self):
        subprocess.run([self.wineserver, "-k"], env=self.env, timeout=30)
        self.server_kept = False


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
