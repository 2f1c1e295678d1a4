"""Termination signals against the real programs: quarn-update and the window (in a process
of its own, offscreen), a real quarn-sim slowed down so that a 100 MB write can be caught
midway, and the local update server. During the write a signal is announced once and
carried out only once every write has reached the Quarn; before it, it ends the program
at once with nothing written."""

import http.client
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from test_quarn_update import Peer, protocol, read_record

QUARN_UPDATE = os.environ["QUARN_UPDATE"]
QUARN_SIM = os.environ["QUARN_SIM"]
SERVER_SCRIPT = os.environ["QUARN_UPDATE_SERVER_SCRIPT"]
WINDOW_PROBE = os.environ.get("QUARN_WINDOW_PROBE")

END_DEFERRED = "The Quarn is being written: the program will end as soon as the update is complete."
BIG = 1024 + 48828 * 2048  # 48,829 writes: the 20-byte head and 48,828 body writes
WRITE_DELAY_US = "20"      # about 9 s of writing here (mostly the sleeps' slack) instead of 1.4 s


def default_signals():
    """A shell without job control starts background commands with SIGINT and SIGQUIT
    ignored, which the programs rightly keep: the tests want the signals' usual action."""
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
        signal.signal(sig, signal.SIG_DFL)


class TerminationSignals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="qs")
        path = os.path.join(cls.dir.name, "update.bin")
        cls.update = os.urandom(BIG)
        with open(path, "wb") as f:
            f.write(cls.update)
        cls.expected = protocol(cls.update)
        cls.server = Peer([sys.executable, SERVER_SCRIPT, "--port", "0", "--update", path])
        cls.held = Peer([sys.executable, SERVER_SCRIPT, "--port", "0", "--scenario", "hold", "--size", "8192",
                         "--stall-seconds", "30"])

    @classmethod
    def tearDownClass(cls):
        cls.held.stop()
        cls.server.stop()
        cls.dir.cleanup()

    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="qt", dir=self.dir.name)
        self.sim_dir = os.path.join(self.work.name, "sim")
        self.record = os.path.join(self.work.name, "record.txt")
        self.sim = Peer([QUARN_SIM, "--dir", self.sim_dir, "--record", self.record,
                         "--write-delay-us", WRITE_DELAY_US])
        self.process = None

    def tearDown(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.sim.stop()
        self.work.cleanup()

    def start(self, program, server):
        env = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER="127.0.0.1:" + server.ready_line.split()[-1],
                   QUARN_STALL_SECONDS="20", QT_QPA_PLATFORM="offscreen")
        env.pop("XDG_CONFIG_HOME", None)
        self.stdout = os.path.join(self.work.name, "stdout.txt")
        self.stderr = os.path.join(self.work.name, "stderr.txt")
        with open(self.stdout, "w") as out, open(self.stderr, "w") as err:
            self.process = subprocess.Popen(program, env=env, stdout=out, stderr=err, preexec_fn=default_signals)

    def wait_for(self, condition, what, timeout=120):
        deadline = time.monotonic() + timeout
        while not condition():
            self.assertIsNone(self.process.poll(), f"the program ended before {what}")
            self.assertLess(time.monotonic(), deadline, f"no {what} within {timeout} s")
            time.sleep(0.01)

    def written(self):
        if not os.path.exists(self.record):
            return 0
        with open(self.record) as f:
            return sum(1 for _ in f)

    def output(self, path):
        with open(path) as f:
            return f.read()

    def signal_midway(self, program, first, second):
        """The program given `first` once a thousand writes are in, and `second` a moment
        later; returns how many writes the Quarn held when `first` came."""
        self.start(program, self.server)
        self.wait_for(lambda: self.written() >= 1000, "writes")
        self.process.send_signal(first)
        at_signal = self.written()
        time.sleep(0.3)
        self.process.send_signal(second)
        self.process.wait(timeout=120)
        return at_signal

    def check_whole_update(self, at_signal):
        self.assertLess(at_signal, len(self.expected) // 2, "the signal must come in the middle of the write")
        self.assertEqual(read_record(self.record), self.expected)

    def test_quarn_update_finishes_the_write_then_ends_as_the_signal_asked(self):
        for first, second in [(signal.SIGTERM, signal.SIGINT), (signal.SIGHUP, signal.SIGTERM),
                              (signal.SIGINT, signal.SIGINT), (signal.SIGQUIT, signal.SIGHUP)]:
            with self.subTest(signal=first.name):
                if first != signal.SIGTERM:
                    self.tearDown()
                    self.setUp()
                at_signal = self.signal_midway([QUARN_UPDATE, "--wait", "10"], first, second)
                stderr = self.output(self.stderr)
                self.assertEqual(self.process.returncode, 128 + first, stderr)
                self.assertEqual(stderr, f"quarn-update: {END_DEFERRED}\n")
                self.assertIn("Quarn successfully updated!", self.output(self.stdout))
                self.check_whole_update(at_signal)

    @unittest.skipUnless(WINDOW_PROBE, "the window is not built")
    def test_the_window_finishes_the_write_then_ends_as_sigterm_asked(self):
        at_signal = self.signal_midway([WINDOW_PROBE], signal.SIGTERM, signal.SIGTERM)
        self.assertEqual(self.process.returncode, 128 + signal.SIGTERM, self.output(self.stderr))
        statuses = [line for line in self.output(self.stdout).splitlines() if line.startswith("status: ")]
        self.assertEqual(statuses.count("status: " + END_DEFERRED), 1, statuses)
        self.check_whole_update(at_signal)

    def test_a_signal_during_the_download_ends_at_once_with_nothing_written(self):
        programs = [("quarn-update", [QUARN_UPDATE, "--wait", "10"])]
        if WINDOW_PROBE:
            programs.append(("window", [WINDOW_PROBE]))
        for name, program in programs:
            for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
                with self.subTest(program=name, signal=sig.name):
                    self.tearDown()
                    self.setUp()
                    requests = self.held_requests()
                    self.start(program, self.held)
                    # The server holds the body back: the download has begun and stays unfinished.
                    self.wait_for(lambda: self.held_requests() > requests, "download request", timeout=30)
                    started = time.monotonic()
                    self.process.send_signal(sig)
                    self.process.wait(timeout=10)
                    self.assertEqual(self.process.returncode, -sig)
                    self.assertLess(time.monotonic() - started, 5)
                    self.assertEqual(read_record(self.record), [])

    def held_requests(self):
        connection = http.client.HTTPConnection("127.0.0.1", int(self.held.ready_line.split()[-1]), timeout=10)
        connection.request("GET", "/_request_count")
        count = int(connection.getresponse().read().decode().split()[-1])
        connection.close()
        return count


if __name__ == "__main__":
    unittest.main(verbosity=2)
