"""The one copy of the update, from the download to the Quarn. The window and quarn-update
(from the server and with --file) download or read the update into a memory file, seal it,
and hand the writer that file: the writer maps it for reading and makes no copy, and the
history records the update's real SHA-256, taken by the front end. The writer itself, handed
what a front end must never hand it (a memory file that is not sealed, one shorter than the
size told, a digest that is no digest), writes nothing and records nothing; the digest it is
told is the one it records: it does not hash the update again."""

import hashlib
import json
import os
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from quarn_test_support import PeerFolder, ServedUpdateTestCase, expected_record, read_record  # noqa: E402
from test_termination_signals import children, default_signals, program_name  # noqa: E402
from test_writer_memory import status_of as status  # noqa: E402

QUARN_UPDATE = os.environ["QUARN_UPDATE"]
QUARN_WRITER = os.environ["QUARN_WRITER"]
WINDOW_PROBE = os.environ.get("QUARN_WINDOW_PROBE")

MiB = 1024 * 1024
# Long enough to be looked at while it is written (12,288 writes, each answered 500 us late),
# and far larger than what a front end holds of its own (the window's toolkit: a few MiB).
SIZE = 1024 + 12288 * 2048
PAGE = os.sysconf("SC_PAGESIZE")


def history(state, env=None):
    """The update history's entries, oldest first, as quarn-update --history --json lists them."""
    listed = subprocess.run([QUARN_UPDATE, "--history", "--json"], capture_output=True, text=True, timeout=60,
                            env=dict(env or os.environ, XDG_STATE_HOME=state))
    return [event for event in map(json.loads, listed.stdout.splitlines()) if event["event"] == "history"]


def update_mappings(pid):
    """The mappings of `pid` from the update's memory file: (permissions, length) each."""
    found = []
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            fields = line.split(maxsplit=5)
            if len(fields) == 6 and fields[5].startswith("/memfd:quarn-update"):
                start, end = (int(n, 16) for n in fields[0].split("-"))
                found.append((fields[1], end - start))
    return found


# A copy of the update is told by its bytes, not by how much memory a process holds (a
# sanitizer's own memory would pass for one): runs of the update from places spread across
# it are looked for in the process's own memory (sealed copies are read-only). A buffer a download reads through
# holds a few runs at most; a copy holds nearly all.
PROBES = 16
PROBE_LENGTH = 256
# Larger mappings are a sanitizer's reserved address space, never an update's copy.
LARGEST_LOOKED_AT = 1 << 30


def update_runs_held(pid, update):
    """How many of PROBES runs of `update` are found in the private memory of `pid` that no
    file backs (the heap, anonymous mappings)."""
    step = (len(update) - PROBE_LENGTH) // PROBES
    probes = {update[i * step:i * step + PROBE_LENGTH] for i in range(PROBES)}
    found = set()
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb", buffering=0) as memory:
        for line in maps:
            fields = line.split(maxsplit=5)
            path = fields[5].strip() if len(fields) == 6 else ""
            if fields[1][0] != "r" or fields[1][3] != "p" or (path and not path.startswith("[heap")
                                                              and not path.startswith("[anon")):
                continue
            start, end = (int(n, 16) for n in fields[0].split("-"))
            if end - start > LARGEST_LOOKED_AT:
                continue
            try:
                memory.seek(start)
                data = memory.read(end - start)
            except OSError:
                continue
            found.update(probe for probe in probes - found if probe in data)
    return len(found)


class FrontEndsHandTheirOneCopy(ServedUpdateTestCase):
    folder_prefix, test_folder_prefix = "qo", "qp"
    update_size, write_delay_us = SIZE, "500"

    def front_end(self, args, **extra):
        env = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, XDG_STATE_HOME=self.state,
                   QUARN_UPDATE_SERVER=self.server.server_address, QUARN_STALL_SECONDS="20",
                   XDG_CONFIG_HOME=os.path.join(self.work.name, "config"), **extra)
        process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   preexec_fn=default_signals)

        def end():
            if process.poll() is None:
                process.kill()
            process.wait()
            process.stderr.close()
        self.addCleanup(end)
        return process

    def wait_for(self, condition, what, timeout=60):
        deadline = time.monotonic() + timeout
        while not (found := condition()):
            self.assertLess(time.monotonic(), deadline, f"no {what} within {timeout} s")
            time.sleep(0.02)
        return found

    def writer_of(self, process):
        def writing():
            writers = [pid for pid in children(process.pid) if program_name(pid) == "quarn-writer"]
            return writers if writers and len(read_record(self.record)) > 100 else None
        writers = self.wait_for(writing, "write under way")
        self.assertEqual(len(writers), 1, writers)
        return writers[0]

    def check_one_copy(self, process):
        """While the Quarn is written, the writer maps the sealed file the front end filled,
        for reading, whole; neither process holds a copy of its own of the update."""
        writer = self.writer_of(process)
        self.assertEqual(update_mappings(writer), [("r--p", (SIZE + PAGE - 1) // PAGE * PAGE)])
        # The file, whoever maps it, is in memory once.
        self.assertLess(status(writer)["RssShmem"], SIZE + MiB)
        for pid in (writer, process.pid):
            self.assertLessEqual(update_runs_held(pid, self.update), PROBES // 4,
                                 f"{program_name(pid)} holds a copy of the update")
        # Both were looked at while the write was still under way: a process that had ended
        # would have shown no memory at all.
        self.assertLess(len(read_record(self.record)), len(self.expected), "the write ended before it was looked at")

    def check_recorded(self, source, origin):
        self.wait_for(lambda: any(e["finished"] for e in history(self.state)), "end of the write in the history")
        self.assertEqual(read_record(self.record), self.expected)
        [entry] = history(self.state)
        self.assertEqual((entry["result"], entry["size"], entry["sha256"], entry["source"], entry["from"]),
                         ("updated", SIZE, hashlib.sha256(self.update).hexdigest(), source, origin))

    def test_quarn_update_from_the_server(self):
        process = self.front_end([QUARN_UPDATE, "--wait", "10"])
        self.check_one_copy(process)
        self.assertEqual(process.wait(timeout=120), 0, process.stderr.read())
        self.check_recorded("server", self.server.server_address)

    def test_quarn_update_with_a_file(self):
        path = self.work.path("update.bin", self.update)
        process = self.front_end([QUARN_UPDATE, "--wait", "10", "--file", path])
        self.check_one_copy(process)
        self.assertEqual(process.wait(timeout=120), 0, process.stderr.read())
        self.check_recorded("file", path)

    @unittest.skipUnless(WINDOW_PROBE, "the window is not built")
    def test_the_window(self):
        process = self.front_end([WINDOW_PROBE], QT_QPA_PLATFORM="offscreen")
        self.check_one_copy(process)
        self.check_recorded("server", self.server.server_address)


def sealed(data, seals=("F_SEAL_WRITE", "F_SEAL_GROW", "F_SEAL_SHRINK", "F_SEAL_SEAL")):
    """A memory file holding `data`, with the seals named."""
    import fcntl
    fd = os.memfd_create("quarn-update", os.MFD_CLOEXEC | os.MFD_ALLOW_SEALING)
    os.write(fd, data)
    flags = 0
    for seal in seals:
        flags |= getattr(fcntl, seal)
    if flags:
        fcntl.fcntl(fd, fcntl.F_ADD_SEALS, flags)
    return fd


class WriterTrustsOnlyASealedFile(unittest.TestCase):
    """quarn-writer started as a front end starts it (the hand-over socket on descriptor 3,
    the report socket on 4) and handed the update by this test."""

    def setUp(self):
        self.work = PeerFolder("qv")
        self.addCleanup(self.work.stop)
        self.work.sim()
        self.update = os.urandom(1024 + 40 * 2048 + 7)

    def hand_over(self, update_fd, arguments):
        """Starts the writer, hands it `update_fd` with `arguments`, and returns its exit
        status and what it reported."""
        hand_over, writer_hand_over = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        report, writer_report = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        ends = (writer_hand_over.fileno(), writer_report.fileno())

        def descriptors():
            os.dup2(ends[0], 3)
            os.dup2(ends[1], 4)

        env = dict(os.environ, XDG_STATE_HOME=self.work.state)
        writer = subprocess.Popen([QUARN_WRITER, "--source", "server", "--from", "test", "--write-stall-seconds", "5",
                                   "--simulator-dir", self.work.sim_dir], env=env, close_fds=False,
                                  preexec_fn=descriptors, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        writer_hand_over.close()
        writer_report.close()
        payload = b"".join(argument.encode() + b"\0" for argument in arguments)
        socket.send_fds(hand_over, [payload], [update_fd])
        os.close(update_fd)
        said = b""
        while chunk := report.recv(4096):
            said += chunk
        hand_over.close()
        report.close()
        return writer.wait(timeout=60), said.decode()

    def test_what_no_front_end_may_hand_over_is_not_written(self):
        digest = hashlib.sha256(self.update).hexdigest()
        size = str(len(self.update))
        cases = [
            ("a memory file open to writes", sealed(self.update, ()), ["--size", size, "--in", "memory-file"]),
            ("sealed but only against growing", sealed(self.update, ("F_SEAL_GROW",)),
             ["--size", size, "--in", "memory-file"]),
            ("shorter than the size told", sealed(self.update), ["--size", str(len(self.update) + 1), "--in",
                                                                 "memory-file"]),
            ("not said to be a memory file", sealed(self.update), ["--size", size]),
            ("a digest in capitals", sealed(self.update), ["--size", size, "--in", "memory-file",
                                                           "--sha256", digest.upper()]),
            ("a digest too short", sealed(self.update), ["--size", size, "--in", "memory-file",
                                                         "--sha256", digest[:-2]]),
        ]
        for name, fd, arguments in cases:
            with self.subTest(name):
                status, _ = self.hand_over(fd, arguments)
                self.assertNotEqual(status, 0)
                self.assertEqual(read_record(self.work.record), [])
                self.assertEqual(history(self.work.state), [])

    def test_the_history_records_the_digest_the_front_end_took(self):
        # A digest that is not the update's: recorded as told, so the writer did not hash.
        told = "ab" * 32
        real = hashlib.sha256(self.update).hexdigest()
        size = str(len(self.update))
        for arguments, recorded in ((["--sha256", told], told), ([], real)):
            with self.subTest(arguments=arguments):
                status, said = self.hand_over(sealed(self.update),
                                              ["--size", size, "--in", "memory-file", *arguments])
                self.assertEqual(status, 0, said)
                self.assertEqual(history(self.work.state)[-1]["sha256"], recorded)
        self.assertEqual(read_record(self.work.record), expected_record(self.update) * 2)


if __name__ == "__main__":
    unittest.main()
