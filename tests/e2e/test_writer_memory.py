"""The memory a download and the writer take, end to end: the real quarn-update, its real
writer and quarn-sim, against a raw-socket server in this test that announces
Content-Length: 4294967295 and then trickles the body a byte at a time. The length alone
costs neither process memory: each holds only what has come. A length beyond what the
process may hold is refused with the head, before any of the body, with the text that
docs/troubleshooting.md gives; the Quarn is not touched either way. The writer started for the update keeps no descriptor
but its own and no working folder of the user's."""

import os
import resource
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from raw_http_server import RawServer, Trickled, answer  # noqa: E402
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

QUARN_UPDATE = os.environ["QUARN_UPDATE"]
QUARN_SIM = os.environ["QUARN_SIM"]

UPDATE_TARGET = "/device/update?version=2.0"
LARGEST = 4294967295
HEAD = answer(200, ["Content-Type: application/octet-stream", f"Content-Length: {LARGEST}"])
MiB = 1024 * 1024
# Far more than a program that holds what has come needs, far less than the length.
MOST_MEMORY = 256 * MiB

# AddressSanitizer maps terabytes of shadow memory, writable and counted in VmData, at the
# start of every program it is built into: there only what is resident tells.
SANITIZED = "address" in os.environ.get("QUARN_SANITIZE", "")
MEMORY_FIELDS = ("VmRSS",) if SANITIZED else ("VmRSS", "VmData")

NO_MEMORY = f"There is not enough memory to download the update ({LARGEST} bytes)."
NOT_DOWNLOADED = texts.kNothingDownloaded


def status_of(pid):
    """The process's /proc status fields (VmRSS, VmData...) in bytes."""
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, value = line.partition(":")
            parts = value.split()
            if len(parts) == 2 and parts[1] == "kB":
                fields[name] = int(parts[0]) * 1024
    return fields


def children(pid):
    """The processes whose parent is `pid` (started from any of its threads)."""
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(child) for child in f.read().split()]
        except OSError:
            pass
    return found


def program_name(pid):
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return ""


class Sim:
    """A simulated Quarn; its record stays absent until something is written."""

    def __init__(self, folder):
        self.folder = os.path.join(folder, "quarns")
        os.makedirs(self.folder)
        self.record = os.path.join(folder, "record.txt")
        self.process = subprocess.Popen([QUARN_SIM, "--dir", self.folder, "--record", self.record],
                                        stdout=subprocess.PIPE, text=True)
        if not self.process.stdout.readline():
            raise RuntimeError("quarn-sim did not start")

    def written(self):
        return os.path.exists(self.record) and os.path.getsize(self.record) > 0

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


class WriterMemory(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="qn-memory")
        self.sim = Sim(self.dir.name)
        self.addCleanup(self.dir.cleanup)
        self.addCleanup(self.sim.stop)

    def environment(self, server):
        return dict(os.environ, QUARN_SIM_DIR=self.sim.folder, QUARN_UPDATE_SERVER=server.address,
                    QUARN_STALL_SECONDS="60", XDG_CONFIG_HOME=os.path.join(self.dir.name, "config"),
                    XDG_STATE_HOME=os.path.join(self.dir.name, "state"), no_proxy="*")

    def wait_for(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        while not condition():
            self.assertLess(time.monotonic(), deadline, f"no {what} within {timeout} s")
            time.sleep(0.02)

    def test_an_announced_length_costs_nothing_until_its_bytes_come(self):
        for mode in ([], ["--all"]):
            with self.subTest(mode=mode):
                trickle = Trickled(HEAD)
                server = RawServer({UPDATE_TARGET: trickle})
                self.addCleanup(server.close)
                working = os.path.join(self.dir.name, "working" + "".join(mode))
                os.makedirs(working)
                # A descriptor the caller left open without close-on-exec, as shells and
                # desktop launchers do.
                inherited = os.open(os.path.join(self.dir.name, "inherited"), os.O_RDWR | os.O_CREAT, 0o600)
                try:
                    process = subprocess.Popen([QUARN_UPDATE, "--wait", "10", *mode], env=self.environment(server),
                                               cwd=working, pass_fds=(inherited,), stdout=subprocess.PIPE,
                                               stderr=subprocess.PIPE, text=True)
                finally:
                    os.close(inherited)
                try:
                    self.wait_for(lambda: trickle.sent >= 40, "trickled bytes")
                    # A few seconds of the trickle: time for any room made to be faulted in.
                    time.sleep(2)
                    self.assertIsNone(process.poll(), "quarn-update ended during the trickle")
                    writers = [pid for pid in children(process.pid) if program_name(pid) == "quarn-writer"]
                    for pid, name in [(process.pid, "quarn-update")] + [(pid, "quarn-writer") for pid in writers]:
                        fields = status_of(pid)
                        for field in MEMORY_FIELDS:
                            self.assertLess(fields[field], MOST_MEMORY, f"{name}'s {field} with {trickle.sent} "
                                            f"of {LARGEST} bytes in")
                    if not mode:
                        # The window's and the plain command's writer is started ahead.
                        self.assertEqual(len(writers), 1, children(process.pid))
                    for pid in writers:
                        self.assertEqual(os.readlink(f"/proc/{pid}/cwd"), "/")
                        self.assertEqual(sorted(int(fd) for fd in os.listdir(f"/proc/{pid}/fd")), [0, 1, 2, 3, 4])
                finally:
                    process.send_signal(signal.SIGTERM)
                    process.communicate(timeout=30)
                self.assertFalse(self.sim.written())

    @unittest.skipIf(SANITIZED, "a program with AddressSanitizer cannot start under a limit of 1 GiB of data")
    def test_a_length_beyond_what_the_process_may_hold_is_refused_with_the_head(self):
        def little_memory():
            limit = 1024 * MiB
            resource.setrlimit(resource.RLIMIT_DATA, (limit, limit))

        for mode in ([], ["--all"]):
            with self.subTest(mode=mode):
                trickle = Trickled(HEAD, interval=0.5)
                server = RawServer({UPDATE_TARGET: trickle})
                self.addCleanup(server.close)
                started = time.monotonic()
                result = subprocess.run([QUARN_UPDATE, "--wait", "10", *mode], env=self.environment(server),
                                        preexec_fn=little_memory, capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 1, result.stderr)
                if mode:
                    self.assertEqual(result.stderr.splitlines()[:2],
                                     [f"quarn-update: {NO_MEMORY}", f"quarn-update: {NOT_DOWNLOADED}"])
                else:
                    self.assertEqual(result.stderr.splitlines(),
                                     [f"quarn-update: {NO_MEMORY}", f"quarn-update: {NOT_DOWNLOADED}"])
                # The body comes a byte in half a second: the answer was refused with its head.
                self.assertLess(time.monotonic() - started, 8)
                self.assertLessEqual(trickle.sent, 10)
                self.assertFalse(self.sim.written())


if __name__ == "__main__":
    unittest.main()
