"""The write into the Quarn outlives whatever started it. The real programs (quarn-update and
the window), a real quarn-sim slowed down so that a write can be caught midway, and the
local update server; each front end is then ended the way users meet every day: its output
pipe closed, Ctrl+C to its whole pipeline, kill -9, its display server (X11, Wayland) ended.
In every case the Quarn's record must hold the whole update, and the update history must
say how the write ended and whether its front end was still there. Signals sent to the
writer process itself cut nothing either."""

import errno
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from quarn_test_support import Peer, PeerFolder, ServedUpdateTestCase, expected_record as protocol, read_record  # noqa: E402
from test_termination_signals import children, default_signals, program_name
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

QUARN_UPDATE = os.environ["QUARN_UPDATE"]
QUARN_SIM = os.environ["QUARN_SIM"]
WINDOW_PROBE = os.environ.get("QUARN_WINDOW_PROBE")
XVFB = shutil.which("Xvfb")
WESTON = shutil.which("weston")

END_DEFERRED = texts.kEndDeferred
SIZE = 1024 + 6000 * 2048  # 6,001 writes
WRITE_DELAY_US = "400"     # a few seconds of writing
MIDWAY = 300               # writes in before the front end is ended


class WriteOutlivesFrontEnd(ServedUpdateTestCase):
    folder_prefix, test_folder_prefix = "qw", "qf"
    update_size, write_delay_us = SIZE, WRITE_DELAY_US

    def setUp(self):
        super().setUp()
        self.started = []

    def tearDown(self):
        for process in reversed(self.started):
            if process.poll() is None:
                process.kill()
            process.wait()
        super().tearDown()

    def environment(self, **extra):
        env = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, QUARN_STALL_SECONDS="20", XDG_STATE_HOME=self.state,
                   QUARN_UPDATE_SERVER=self.server.server_address, **extra)
        env.pop("XDG_CONFIG_HOME", None)
        return env

    def start(self, args, env, **options):
        process = subprocess.Popen(args, env=env, preexec_fn=default_signals, **options)
        self.started.append(process)
        return process

    def written(self):
        if not os.path.exists(self.record):
            return 0
        with open(self.record) as f:
            return sum(1 for _ in f)

    def wait_for(self, condition, what, timeout=60, poll=0.01):
        deadline = time.monotonic() + timeout
        while not condition():
            self.assertLess(time.monotonic(), deadline, f"no {what} within {timeout} s")
            time.sleep(poll)

    def wait_midway(self):
        self.wait_for(lambda: self.written() >= MIDWAY, f"{MIDWAY} writes")

    def history(self):
        listed = subprocess.run([QUARN_UPDATE, "--history", "--json"], env=self.environment(), capture_output=True,
                                text=True, timeout=30)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        events = [json.loads(line) for line in listed.stdout.splitlines()]
        return [event for event in events if event["event"] == "history"]

    def check_whole_write(self, front_end):
        """The writer finishes alone: the Quarn holds the whole update, and the history's one
        line says so and whether the front end was still there at the end."""
        # The write's begun record is there from its start: its end is the record of how it
        # ended.
        self.wait_for(lambda: any(entry["finished"] for entry in self.history()), "end of the write in the history",
                      poll=0.1)
        self.assertLess(self.written_when_ended, len(self.expected) // 2, "the front end must end midway")
        self.assertEqual(read_record(self.record), self.expected)
        entries = self.history()
        self.assertEqual(len(entries), 1, entries)
        self.assertEqual((entries[0]["result"], entries[0]["text"], entries[0]["size"], entries[0]["front_end"]),
                         ("updated", texts.kFinished, SIZE, front_end))

    # One case each way a front end goes; each ends it midway through the write.

    def test_quarn_update_whose_output_pipe_closes(self):
        """| head, | less quit early, a dropped ssh: the reader goes, printing fails with EPIPE."""
        process = self.start([QUARN_UPDATE, "--wait", "10"], self.environment(), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        self.wait_midway()
        process.stdout.close()
        self.written_when_ended = self.written()
        process.wait(timeout=60)
        self.assertEqual(process.returncode, 0, process.stderr.read())
        self.check_whole_write("present")

    def test_ctrl_c_to_the_whole_pipeline(self):
        """quarn-update | tee update.log, then Ctrl+C: SIGINT goes to the pipeline's process
        group, as a shell's job control sends it; tee ends, quarn-update finishes the write and
        ends as the signal asked."""
        log = os.path.join(self.work.name, "update.log")
        errors = open(os.path.join(self.work.name, "stderr.txt"), "w+")
        updater = self.start([QUARN_UPDATE, "--wait", "10"], self.environment(), stdout=subprocess.PIPE,
                             stderr=errors, process_group=0)
        tee = self.start(["tee", log], None, stdin=updater.stdout, stdout=subprocess.DEVNULL,
                         process_group=updater.pid)
        updater.stdout.close()
        self.wait_midway()
        os.killpg(updater.pid, signal.SIGINT)
        self.written_when_ended = self.written()
        tee.wait(timeout=10)
        updater.wait(timeout=60)
        errors.seek(0)
        self.assertEqual(tee.returncode, -signal.SIGINT)
        self.assertEqual(updater.returncode, 128 + signal.SIGINT)
        self.assertEqual(errors.read(), f"quarn-update: {END_DEFERRED}\n")
        self.check_whole_write("present")

    def test_quarn_update_killed(self):
        process = self.start([QUARN_UPDATE, "--wait", "10"], self.environment(), stdout=subprocess.DEVNULL)
        self.wait_midway()
        process.kill()
        self.written_when_ended = self.written()
        process.wait(timeout=10)
        self.check_whole_write("gone")

    @unittest.skipUnless(WINDOW_PROBE, "the window is not built")
    def test_the_window_killed(self):
        process = self.start([WINDOW_PROBE], self.environment(QT_QPA_PLATFORM="offscreen"), stdout=subprocess.DEVNULL)
        self.wait_midway()
        process.kill()
        self.written_when_ended = self.written()
        process.wait(timeout=10)
        self.check_whole_write("gone")

    @unittest.skipUnless(WINDOW_PROBE and XVFB, "the window or Xvfb is missing")
    def test_the_windows_x_server_ends(self):
        """Logging out, or a dropped ssh -X: the X server goes and the toolkit ends the window
        ("The X11 connection broke")."""
        display = f":{100 + os.getpid() % 800}"
        xvfb = self.start([XVFB, display, "-nolisten", "tcp", "-screen", "0", "800x600x24"], None,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = f"/tmp/.X11-unix/X{display[1:]}"
        self.wait_for(lambda: os.path.exists(socket), "X server", timeout=30)
        env = self.environment(QT_QPA_PLATFORM="xcb", DISPLAY=display)
        window = self.start([WINDOW_PROBE], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_midway()
        xvfb.kill()
        self.written_when_ended = self.written()
        window.wait(timeout=30)
        self.assertNotEqual(window.returncode, 0, "the window outlived its X server")
        self.check_whole_write("gone")

    @unittest.skipUnless(WINDOW_PROBE and WESTON, "the window or weston is missing")
    def test_the_windows_wayland_compositor_ends(self):
        runtime = tempfile.mkdtemp(prefix="qr", dir=self.work.name)
        os.chmod(runtime, 0o700)
        name = f"quarn-test-{os.getpid()}"
        weston = self.start([WESTON, "--backend=headless-backend.so", f"--socket={name}", "--idle-time=0"],
                            dict(os.environ, XDG_RUNTIME_DIR=runtime), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        self.wait_for(lambda: os.path.exists(os.path.join(runtime, name)), "Wayland compositor", timeout=30)
        env = self.environment(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=name, XDG_RUNTIME_DIR=runtime)
        window = self.start([WINDOW_PROBE], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_midway()
        weston.kill()
        self.written_when_ended = self.written()
        window.wait(timeout=30)
        self.assertNotEqual(window.returncode, 0, "the window outlived its compositor")
        self.check_whole_write("gone")

    def test_signals_sent_to_the_writer_itself(self):
        """Every signal whose default action ends a process, sent to the writer midway: SIGKILL
        alone could end it."""
        process = self.start([QUARN_UPDATE, "--wait", "10"], self.environment(), stdout=subprocess.DEVNULL)
        self.wait_midway()
        writers = [pid for pid in children(process.pid) if program_name(pid) == "quarn-writer"]
        self.assertEqual(len(writers), 1, "one writer process under quarn-update")
        self.assertEqual(os.getsid(writers[0]), writers[0], "the writer leads a session of its own")
        ending = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGPIPE, signal.SIGUSR1,
                  signal.SIGUSR2, signal.SIGALRM, signal.SIGPWR, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU,
                  signal.SIGXFSZ, signal.SIGIO, signal.SIGSTKFLT, signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU,
                  signal.SIGRTMIN, signal.SIGRTMAX]
        for sig in ending:
            os.kill(writers[0], sig)
        self.written_when_ended = self.written()
        process.wait(timeout=60)
        self.assertEqual(process.returncode, 0)
        self.check_whole_write("present")

    def test_the_writer_killed_midway_leaves_a_failed_write_in_the_history(self):
        """SIGKILL to the writer, the one thing that cuts a write short: the Quarn holds part
        of the update, and the history still has the write, as one that failed."""
        process = self.start([QUARN_UPDATE, "--wait", "10"], self.environment(), stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        self.wait_midway()
        writers = [pid for pid in children(process.pid) if program_name(pid) == "quarn-writer"]
        self.assertEqual(len(writers), 1)
        os.kill(writers[0], signal.SIGKILL)
        process.wait(timeout=60)
        self.assertEqual(process.returncode, 1)
        self.assertLess(len(read_record(self.record)), len(self.expected))
        cut_short = texts.kUpdateResult["WriterEnded"]
        entries = self.history()
        self.assertEqual(len(entries), 1, entries)
        self.assertEqual((entries[0]["result"], entries[0]["text"], entries[0]["finished"], entries[0]["size"]),
                         ("failed", cut_short, False, SIZE))
        self.assertRegex(entries[0]["quarn"], r"^quarn-\w+$")
        shown = subprocess.run([QUARN_UPDATE, "--history"], env=self.environment(), capture_output=True, text=True,
                               timeout=30)
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        self.assertIn(cut_short, shown.stdout)


class UpdateHistory(unittest.TestCase):
    """Every write leaves its line, newest last; a history that cannot be written fails
    nothing and is said on standard error."""

    def setUp(self):
        self.work = PeerFolder("qh")
        self.addCleanup(self.work.stop)
        self.sim_dir, self.record = self.work.sim_dir, self.work.record
        self.sim = self.work.sim()
        self.update = os.urandom(1024 + 10 * 2048 + 5)
        self.file = self.work.path("update\tnamed.bin", self.update)

    def run_updater(self, args, state):
        env = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, XDG_STATE_HOME=state)
        env.pop("XDG_CONFIG_HOME", None)
        return subprocess.run([QUARN_UPDATE, *args], env=env, capture_output=True, text=True, timeout=60)

    def test_each_write_is_listed_newest_last(self):
        import hashlib
        state = os.path.join(self.work.name, "state")
        for _ in range(2):
            self.assertEqual(self.run_updater(["--file", self.file, "--wait", "5"], state).returncode, 0)
        listed = self.run_updater(["--history", "--json"], state)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        events = [json.loads(line) for line in listed.stdout.splitlines()]
        self.assertEqual([e["event"] for e in events], ["history", "history", "outcome"])
        first, second = events[0], events[1]
        self.assertLessEqual(first["time"], second["time"])
        for entry in (first, second):
            self.assertEqual(
                (entry["result"], entry["text"], entry["size"], entry["sha256"], entry["source"], entry["from"],
                 entry["front_end"]),
                ("updated", texts.kFinished, len(self.update), hashlib.sha256(self.update).hexdigest(),
                 "file", self.file, "present"))
            self.assertRegex(entry["quarn"], r"^quarn-\w+$")
            self.assertEqual(entry["serial"], "")
        self.assertEqual(events[2], {"event": "outcome", "result": "history", "text": "", "exit": 0})

        lines = self.run_updater(["--history"], state).stdout.splitlines()
        self.assertEqual(len(lines), 2, lines)
        self.assertIn(f"{len(self.update)} bytes, SHA-256 {first['sha256']}; from the file ", lines[0])
        self.assertIn(texts.kFinished, lines[1])

    def test_a_history_that_cannot_be_written_fails_nothing(self):
        blocked = os.path.join(self.work.name, "not-a-folder")
        with open(blocked, "w") as f:
            f.write("x")
        run = self.run_updater(["--file", self.file, "--wait", "5"], blocked)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(read_record(self.record), protocol(self.update))
        self.assertEqual(run.stderr, f"quarn-update: The update history {blocked}/quarn-updater/history could not "
                                     "be written: Not a directory.\n")

    def test_an_empty_or_damaged_history(self):
        state = os.path.join(self.work.name, "state")
        empty = self.run_updater(["--history"], state)
        self.assertEqual((empty.returncode, empty.stdout), (0, ""))
        self.assertIn("No update has been written yet", empty.stderr)

        self.assertEqual(self.run_updater(["--file", self.file, "--wait", "5"], state).returncode, 0)
        history = os.path.join(state, "quarn-updater", "history")
        with open(history) as f:
            kept = len(f.read().splitlines())  # the write's begun record and the record of its end
        with open(history, "a") as f:
            f.write("garbage without fields\n")
        listed = self.run_updater(["--history"], state)
        self.assertEqual(listed.returncode, 0)
        self.assertEqual(len(listed.stdout.splitlines()), 1)
        self.assertIn(f"Line {kept + 1} of the update history", listed.stderr)

    def test_a_history_in_a_place_it_cannot_be_trusted_or_waits_fails_nothing_and_is_left_alone(self):
        """Whatever stands where the history goes, the update is written whole at once, the
        reason is said once, and what stands there is left as it was; --history refuses to
        read it, at once."""
        elsewhere = os.path.join(self.work.name, "elsewhere")
        with open(elsewhere, "w") as f:
            f.write("someone else's file\n")

        def fifo(history):
            os.mkfifo(history)

        def link(history):
            os.symlink(elsewhere, history)

        def folder(history):
            os.mkdir(history)

        # A folder that another user may have written holds a history that user may have
        # made up: it is neither read nor added to.
        made_up = "2026-12-16T17:03:12Z\tupdated\tQuarn successfully updated!\tquarn-x\t1\th\tserver\tf\tpresent\n"

        def open_folder(mode):
            def make(history):
                with open(history, "w") as f:
                    f.write(made_up)
                os.chmod(os.path.dirname(history), mode)
            return make

        def foreign_folder(history):
            with open(history, "w") as f:
                f.write(made_up)
            os.chown(history, 65534, 65534)
            os.chown(os.path.dirname(history), 65534, 65534)

        cases = [
            ("a named pipe", fifo, "it is a named pipe (FIFO), not a file"),
            ("a symbolic link to another file", link, "it is a symbolic link, not a file"),
            (texts.kSaveKindFolder, folder, "it is a folder, not a file"),
            ("a folder others may write", open_folder(0o777), "its folder may be written by other users (mode 0777)"),
            ("a folder its group may write", open_folder(0o770),
             "its folder may be written by other users (mode 0770)"),
        ]
        if os.geteuid() == 0:
            cases.append(("a folder of another user", foreign_folder,
                          "its folder belongs to another user (uid 65534)"))
        for number, (name, make, reason) in enumerate(cases):
            with self.subTest(name):
                state = os.path.join(self.work.name, f"state-{number}")
                folder_path = os.path.join(state, "quarn-updater")
                os.makedirs(folder_path, mode=0o700)
                history = os.path.join(folder_path, "history")
                make(history)
                before = open(self.record).read() if os.path.exists(self.record) else ""
                started = time.monotonic()
                run = self.run_updater(["--file", self.file, "--wait", "5"], state)
                self.assertLess(time.monotonic() - started, 20)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr,
                                 f"quarn-update: The update history {history} could not be written: {reason}.\n")
                self.assertEqual(read_record(self.record)[len(before.splitlines()):], protocol(self.update))
                with open(elsewhere) as f:
                    self.assertEqual(f.read(), "someone else's file\n")
                if name == texts.kSaveKindFolder:
                    self.assertEqual(os.listdir(history), [])
                elif make not in (fifo, link):
                    with open(history) as f:
                        self.assertEqual(f.read(), made_up)
                listed = self.run_updater(["--history"], state)
                self.assertEqual(listed.returncode, 1, listed.stderr)
                self.assertEqual(listed.stderr, f"quarn-update: The update history {history} cannot be read: {reason}.\n")

    def test_a_record_never_joins_a_line_left_unfinished(self):
        """A full disk can leave a line without its end: the next write's records start on a
        line of their own, and both writes are shown; a record glued to such a line by an
        older updater is still shown, and the damaged line named."""
        state = os.path.join(self.work.name, "state")
        history = os.path.join(state, "quarn-updater", "history")
        self.assertEqual(self.run_updater(["--file", self.file, "--wait", "5"], state).returncode, 0)
        with open(history) as f:
            kept = f.read()
        with open(history, "w") as f:
            f.write(kept[:-1])  # the last record without its line end
        self.assertEqual(self.run_updater(["--file", self.file, "--wait", "5"], state).returncode, 0)
        listed = self.run_updater(["--history", "--json"], state)
        self.assertEqual((listed.returncode, listed.stderr), (0, ""))
        writes = [e for e in map(json.loads, listed.stdout.splitlines()) if e["event"] == "history"]
        self.assertEqual([(w["result"], w["finished"]) for w in writes], [("updated", True)] * 2)

        last = kept.splitlines()[-1]
        with open(history, "w") as f:
            f.write(last[:30] + last + "\n")  # as an updater that did not end the line left it
        listed = self.run_updater(["--history", "--json"], state)
        self.assertEqual(listed.returncode, 0)
        self.assertEqual(listed.stderr, f"quarn-update: Line 1 of the update history {history} cannot be read, so "
                                        "it was left out.\n")
        writes = [e for e in map(json.loads, listed.stdout.splitlines()) if e["event"] == "history"]
        self.assertEqual([(w["result"], w["size"], w["from"]) for w in writes], [("updated", len(self.update),
                                                                                   self.file)])


class AHistoryOnAFullFileSystem(unittest.TestCase):
    """The update history on a real file system that fills up: a small tmpfs, filled until
    only a few bytes of the history's last page are left. The update must be written whole
    and at once, the front end must say once that the history could not be written, and the
    history may keep at most the part of a line that fitted. Once there is room again, the
    next write starts on a line of its own, is shown with every good record before it, and
    the unfinished line is named as left out."""

    BEGUN_ONLY = "room for the begun record only"
    CASES = [
        # (name, bytes left in the history's last page: a number, or BEGUN_ONLY for the
        #  begun record and a few dozen bytes more)
        ("no room at all, no history yet", None),
        ("a few dozen bytes, less than a record", 40),
        (BEGUN_ONLY, 40),
    ]
    TIME_SHAPE = r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\t"

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("mounting a small tmpfs to fill needs root")
        self.work = PeerFolder("qf")
        self.addCleanup(self.work.stop)
        self.sim_dir, self.record = self.work.sim_dir, self.work.record
        self.sim = self.work.sim()
        self.update = os.urandom(1024 + 10 * 2048 + 5)
        self.file = self.work.path("update.bin", self.update)
        self.page = os.sysconf("SC_PAGE_SIZE")

    def run_updater(self, args, state):
        env = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, XDG_STATE_HOME=state)
        env.pop("XDG_CONFIG_HOME", None)
        return subprocess.run([QUARN_UPDATE, *args], env=env, capture_output=True, text=True, timeout=60)

    def mount_small_tmpfs(self):
        """A tmpfs of its own, unmounted before its folder is removed, whatever the test did."""
        folder = tempfile.mkdtemp(prefix="qfull")
        self.addCleanup(os.rmdir, folder)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={16 * self.page},mode=0700", "tmpfs", folder],
                                 capture_output=True, text=True, timeout=30)
        if mounted.returncode != 0:
            self.skipTest(f"mount refused a tmpfs here: {mounted.stderr.strip()}")

        def unmount():
            if subprocess.run(["umount", folder], capture_output=True, timeout=30).returncode != 0:
                subprocess.run(["umount", "-l", folder], capture_output=True, timeout=30)
        self.addCleanup(unmount)
        return folder

    @staticmethod
    def fill(folder):
        """Takes every free page of the file system, as a disk that has filled up."""
        with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
            chunk = b"\0" * 65536
            while True:
                try:
                    if f.write(chunk) == 0:
                        break
                except OSError as error:
                    if error.errno != errno.ENOSPC:
                        raise
                    break
        return os.path.join(folder, "filler")

    def records_of_one_write(self):
        """The begun record and the record of the end of one real write, as the writer
        writes them on a disk with room."""
        state = os.path.join(self.work.name, "measured")
        run = self.run_updater(["--file", self.file, "--wait", "5"], state)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(os.path.join(state, "quarn-updater", "history")) as f:
            lines = f.read().splitlines(keepends=True)
        self.assertEqual(len(lines), 2, lines)
        return lines

    def writes(self, state):
        listed = self.run_updater(["--history", "--json"], state)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        events = [json.loads(line) for line in listed.stdout.splitlines()]
        self.assertEqual(events[-1], {"event": "outcome", "result": "history", "text": "", "exit": 0})
        return [e for e in events if e["event"] == "history"], listed.stderr

    def test_each_way_the_disk_fills(self):
        begun, ended = self.records_of_one_write()
        for name, left in self.CASES:
            with self.subTest(name):
                state = self.mount_small_tmpfs()
                folder = os.path.join(state, "quarn-updater")
                os.mkdir(folder, 0o700)
                history = os.path.join(folder, "history")
                kept = ""
                if left is not None:
                    # An earlier write's records, then blank lines (which the reader passes
                    # over) so that exactly `room` bytes are left in the history's last page.
                    room = left + (len(begun) if name == self.BEGUN_ONLY else 0)
                    kept = begun + ended
                    kept += "\n" * (self.page - room - len(kept))
                    with open(history, "w") as f:
                        f.write(kept)
                filler = self.fill(state)

                before = len(read_record(self.record))
                started = time.monotonic()
                first = self.run_updater(["--file", self.file, "--wait", "5"], state)
                self.assertLess(time.monotonic() - started, 20)
                self.assertEqual(first.returncode, 0, first.stderr)
                self.assertEqual(read_record(self.record)[before:], protocol(self.update))
                self.assertEqual(first.stderr, f"quarn-update: The update history {history} could not be written: "
                                               "No space left on device.\n")
                with open(history) as f:
                    after_first = f.read()
                self.assertTrue(after_first.startswith(kept))
                added = after_first[len(kept):]
                if name == self.BEGUN_ONLY:
                    self.assertEqual(added.count("\n"), 1, added)
                    whole, unfinished = added.split("\n", 1)
                    # This write's own begun record, whole: the same fields as the measured
                    # one but for its time (the first) and its run (the twelfth).
                    fields, measured = whole.split("\t"), begun.rstrip("\n").split("\t")
                    self.assertEqual([f for i, f in enumerate(fields) if i not in (0, 11)],
                                     [f for i, f in enumerate(measured) if i not in (0, 11)])
                else:
                    unfinished = added
                self.assertNotIn("\n", unfinished)
                self.assertLessEqual(len(unfinished), left or 0)
                if unfinished:
                    self.assertRegex(unfinished, self.TIME_SHAPE)  # the start of a record, cut where the disk filled

                os.unlink(filler)
                before = len(read_record(self.record))
                second = self.run_updater(["--file", self.file, "--wait", "5"], state)
                self.assertEqual((second.returncode, second.stderr), (0, ""))
                self.assertEqual(read_record(self.record)[before:], protocol(self.update))

                with open(history) as f:
                    raw = f.read()
                self.assertTrue(raw.startswith(after_first))
                appended = raw[len(after_first):]
                if after_first and not after_first.endswith("\n"):
                    self.assertTrue(appended.startswith("\n"), appended)  # the unfinished line is ended first
                    appended = appended[1:]
                records = appended.splitlines(keepends=True)
                self.assertEqual(len(records), 2, appended)
                for record in records:
                    self.assertRegex(record, self.TIME_SHAPE)
                    self.assertTrue(record.endswith("\n"))

                writes, said = self.writes(state)
                expected = [("updated", True)] if kept else []
                if name == self.BEGUN_ONLY:
                    expected.append(("failed", False))  # begun, and its end never made it
                expected.append(("updated", True))
                self.assertEqual([(w["result"], w["finished"]) for w in writes], expected)
                self.assertEqual((writes[-1]["size"], writes[-1]["from"], writes[-1]["text"]),
                                 (len(self.update), self.file, texts.kFinished))
                if unfinished:
                    number = after_first.count("\n") + 1
                    self.assertEqual(said, f"quarn-update: Line {number} of the update history {history} cannot be "
                                           "read, so it was left out.\n")
                else:
                    self.assertEqual(said, "")

                listed = self.run_updater(["--history"], state)
                self.assertEqual(listed.returncode, 0)
                self.assertEqual(listed.stderr, said)
                shown = listed.stdout.splitlines()
                self.assertEqual(len([s for s in shown if s[:4].isdigit()]), len(expected), shown)
                self.assertIn(texts.kFinished, shown[-1])


class AWriterThatFails(unittest.TestCase):
    """quarn-update run from a folder whose libexec/quarn-updater/quarn-writer is not a
    working writer: the update fails with the text for it, and the Quarn receives nothing."""

    CASES = [
        ("cannot be started", "#!/nonexistent/interpreter\n",
         texts.kUpdateResult["WriterNotStarted"]),
        ("ends without saying how the write ended", "#!/bin/sh\nexit 0\n",
         texts.kUpdateResult["WriterEnded"]),
    ]

    def test_each_failing_writer(self):
        for name, script, text in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory(prefix="qx") as work:
                os.makedirs(os.path.join(work, "bin"))
                os.makedirs(os.path.join(work, "libexec", "quarn-updater"))
                program = os.path.join(work, "bin", "quarn-update")
                shutil.copy(QUARN_UPDATE, program)
                writer = os.path.join(work, "libexec", "quarn-updater", "quarn-writer")
                with open(writer, "w") as f:
                    f.write(script)
                os.chmod(writer, 0o755)
                sim_dir, record = os.path.join(work, "sim"), os.path.join(work, "record.txt")
                update = os.path.join(work, "update.bin")
                with open(update, "wb") as f:
                    f.write(os.urandom(4096))
                sim = Peer([QUARN_SIM, "--dir", sim_dir, "--record", record])
                try:
                    env = dict(os.environ, QUARN_SIM_DIR=sim_dir, XDG_STATE_HOME=os.path.join(work, "state"))
                    env.pop("XDG_CONFIG_HOME", None)
                    run = subprocess.run([program, "--file", update, "--wait", "5"], env=env, capture_output=True,
                                         text=True, timeout=60)
                finally:
                    sim.stop()
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(run.stderr, f"quarn-update: {text}\n")
                self.assertEqual(read_record(record), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
