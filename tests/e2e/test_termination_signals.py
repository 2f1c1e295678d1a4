"""Termination signals against the real programs: quarn-update and the window (in a process
of its own, offscreen), a real quarn-sim slowed down so that a 100 MB write can be caught
midway, and the local update server. During the write a signal is announced once and
carried out only once every write has reached the Quarn; before it, it ends the program
at once with nothing written."""

import json
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from quarn_test_support import ServedUpdateTestCase, read_record, request_count  # noqa: E402
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

QUARN_UPDATE = os.environ["QUARN_UPDATE"]
WINDOW_PROBE = os.environ.get("QUARN_WINDOW_PROBE")

END_DEFERRED = texts.kEndDeferred
BIG = 1024 + 48828 * 2048  # 48,829 writes: the 20-byte head and 48,828 body writes
WRITE_DELAY_US = "20"      # about 9 s of writing here (mostly the sleeps' slack) instead of 1.4 s


def default_signals():
    """A shell without job control starts background commands with SIGINT and SIGQUIT
    ignored, which the programs rightly keep: the tests want the signals' usual action."""
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
        signal.signal(sig, signal.SIG_DFL)


def children(pid):
    """The processes whose parent is `pid`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def program_name(pid):
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return ""


class TerminationSignals(ServedUpdateTestCase):
    folder_prefix, test_folder_prefix = "qs", "qt"
    update_size, write_delay_us = BIG, WRITE_DELAY_US

    @classmethod
    def set_up_peers(cls):
        # A server that holds the download: a signal that lands before the write.
        cls.held = cls.dir.server("--scenario", "hold", "--size", "8192", "--stall-seconds", "30")

    def setUp(self):
        super().setUp()
        self.process = None

    def tearDown(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        super().tearDown()

    def start(self, program, server):
        env = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER=server.server_address,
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
                self.assertIn(texts.kFinished, self.output(self.stdout))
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

    def test_json_ends_in_an_outcome_when_a_signal_ends_the_run_before_the_write(self):
        """A script that reads --json learns how the run ended also when a signal ended it
        during the download: the outcome is the last line, and the program still ends by
        the signal, with nothing written."""
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal=sig.name):
                self.tearDown()
                self.setUp()
                requests = self.held_requests()
                self.start([QUARN_UPDATE, "--wait", "10", "--json"], self.held)
                self.wait_for(lambda: self.held_requests() > requests, "download request", timeout=30)
                self.process.send_signal(sig)
                self.process.wait(timeout=10)
                self.assertEqual(self.process.returncode, -sig)
                lines = self.output(self.stdout).splitlines()
                self.assertTrue(lines, "no JSON at all")
                self.assertEqual(json.loads(lines[-1]), {
                    "event": "outcome", "result": "ended", "exit": 128 + sig,
                    "text": f"Ended by {sig.name} before the write began: nothing was written to the Quarn."})
                self.assertTrue(all(json.loads(line)["event"] != "outcome" for line in lines[:-1]), lines)
                self.assertEqual(read_record(self.record), [])

    def test_a_write_that_fails_after_a_signal_does_not_exit_as_a_whole_one(self):
        """The signal is held back during the write either way; the status then says how the
        write ended: 128 + the signal's number only for the whole update, 1 for one that
        failed (the Quarn gone midway)."""
        vanishing = os.path.join(self.work.name, "record-vanishing.txt")
        self.work.sim("--id", "vanishing", "--write-delay-us", WRITE_DELAY_US, "--vanish-after", "6000",
                      record=vanishing)
        self.start([QUARN_UPDATE, "--wait", "10", "--device", "quarn-vanishing", "--json"], self.server)
        self.wait_for(lambda: os.path.exists(vanishing) and sum(1 for _ in open(vanishing)) >= 1000, "writes")
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=120)
        self.assertEqual(self.process.returncode, 1, self.output(self.stderr))
        outcome = json.loads(self.output(self.stdout).splitlines()[-1])
        self.assertEqual((outcome["result"], outcome["exit"]), ("failed", 1))
        self.assertEqual(len(read_record(vanishing)), 6000)

    def test_a_line_written_into_the_writers_report_by_another_process_is_not_its_outcome(self):
        """Another process of the same user writes "outcome 0" into every descriptor of the
        writer and of quarn-update that it can open through /proc: the run still reports
        the write's own end (the Quarn gone midway), not a success."""
        vanishing = os.path.join(self.work.name, "record-vanishing.txt")
        self.work.sim("--id", "vanishing", "--write-delay-us", WRITE_DELAY_US, "--vanish-after", "6000",
                      record=vanishing)
        self.start([QUARN_UPDATE, "--wait", "10", "--device", "quarn-vanishing", "--json"], self.server)
        self.wait_for(lambda: os.path.exists(vanishing) and sum(1 for _ in open(vanishing)) >= 1000, "writes")
        writers = [pid for pid in children(self.process.pid) if program_name(pid) == "quarn-writer"]
        self.assertEqual(len(writers), 1)
        for pid in (writers[0], self.process.pid):
            for fd in os.listdir(f"/proc/{pid}/fd"):
                path = f"/proc/{pid}/fd/{fd}"
                try:
                    target = os.readlink(path)
                    if not target.startswith(("pipe:", "socket:")):
                        continue
                    forged = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
                except OSError:
                    continue  # a socket cannot be opened again
                try:
                    os.write(forged, b"outcome 0\nrecorded\n")
                except OSError:
                    pass
                finally:
                    os.close(forged)
        self.process.wait(timeout=120)
        self.assertEqual(self.process.returncode, 1, self.output(self.stderr))
        outcome = json.loads(self.output(self.stdout).splitlines()[-1])
        # Two Quarns are attached: the text names the one written.
        self.assertEqual((outcome["result"], outcome["text"]),
                         ("failed", "Quarn quarn-vanishing: Update failed: the Quarn was disconnected."))

    def held_requests(self):
        return request_count(self.held.server_address)


if __name__ == "__main__":
    unittest.main(verbosity=2)
