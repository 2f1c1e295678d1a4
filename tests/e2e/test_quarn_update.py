"""quarn-update end to end: the real binary, the local update server and quarn-sim."""

import dataclasses
import http.client
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "network"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from proxy_peer import Proxy  # noqa: E402
from quarn_test_support import Peer, expected_record as protocol, read_record  # noqa: E402, F401  (Peer for the other scripts)
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

QUARN_UPDATE = os.environ["QUARN_UPDATE"]
QUARN_SIM = os.environ["QUARN_SIM"]
SERVER_SCRIPT = os.environ["QUARN_UPDATE_SERVER_SCRIPT"]


def generated_update(size):
    """The update that the local update server generates with --size."""
    return bytes(((i % 65521) * 31 + 7) & 0xFF for i in range(size))


class Run:
    """Starts quarn-update against a server and a folder of simulated Quarns."""

    @staticmethod
    def environment(sim_dir, server, stall_seconds, write_stall_seconds=2):
        env = dict(os.environ, QUARN_SIM_DIR=sim_dir, QUARN_UPDATE_SERVER=server,
                   QUARN_STALL_SECONDS=str(stall_seconds), QUARN_WRITE_STALL_SECONDS=str(write_stall_seconds))
        env.pop("XDG_CONFIG_HOME", None)
        return env

    @staticmethod
    def start(sim_dir, server, wait=5, stall_seconds=3, write_stall_seconds=2):
        return subprocess.Popen([QUARN_UPDATE, "--wait", str(wait)],
                                env=Run.environment(sim_dir, server, stall_seconds, write_stall_seconds),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    @staticmethod
    def complete(sim_dir, server, wait=5, stall_seconds=3, write_stall_seconds=2):
        return subprocess.run([QUARN_UPDATE, "--wait", str(wait)],
                              env=Run.environment(sim_dir, server, stall_seconds, write_stall_seconds),
                              capture_output=True, text=True, timeout=120)


class QuarnUpdateEndToEnd(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="qu")
        self.sim_dir = os.path.join(self.dir.name, "sim")
        self.record = os.path.join(self.dir.name, "record.txt")
        # The folder the settings name must exist, and no one else may write it.
        os.makedirs(self.sim_dir, mode=0o755)
        self.peers = []

    def tearDown(self):
        for peer in reversed(self.peers):
            peer.stop()
        self.dir.cleanup()

    def server(self, update=None, scenario="ok", error_text=None, options=()):
        args = [sys.executable, SERVER_SCRIPT, "--port", "0", "--scenario", scenario, *options]
        if update is not None:
            path = os.path.join(self.dir.name, "update.bin")
            with open(path, "wb") as f:
                f.write(update)
            args += ["--update", path]
        if error_text is not None:
            args += ["--error-text", error_text]
        peer = Peer(args)
        self.peers.append(peer)
        return "127.0.0.1:" + peer.ready_line.split()[-1]

    def sim(self, *options):
        self.peers.append(Peer([QUARN_SIM, "--dir", self.sim_dir, "--record", self.record, *options]))

    def run_update(self, server, wait=5):
        return Run.complete(self.sim_dir, server, wait)

    def recorded(self):
        return read_record(self.record)

    def test_a_whole_update_reaches_the_device_write_for_write(self):
        update = os.urandom(1024 + 40 * 2048 + 777)
        self.sim()
        result = self.run_update(self.server(update))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(texts.kFinished, result.stdout)
        self.assertEqual(self.recorded(), protocol(update))
        self.assertIn("Update   [" + "#" * 40 + "] 100%", result.stdout)

    def test_a_device_that_refuses_twice_then_takes_each_write(self):
        update = os.urandom(1024 + 5 * 2048)
        self.sim("--fail-first", "2")
        result = self.run_update(self.server(update))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.recorded(), protocol(update))

    def test_a_busy_quarn_is_waited_for(self):
        """Every tenth write held off 700 ms, within a write stall time of 2 s."""
        update = os.urandom(SIZE)
        self.sim("--busy-ms", "700", "--busy-every", "10")
        started = time.monotonic()
        result = self.run_update(self.server(update))
        took = time.monotonic() - started
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.recorded(), protocol(update))
        self.assertGreaterEqual(took, 1.4)  # writes 10 and 20 were held

    def test_two_updaters_started_together_on_one_quarn(self):
        """The Quarn holds one whole update, or two one after the other; a run that did
        not write says so and exits 1. With the first write held off, the runs overlap
        for sure and one of them must be refused."""
        for options, size, overlap in [(("--busy-ms", "3000"), SIZE, True), ((), 1024 + 1466 * 2048, False)]:
            with self.subTest(options=options):
                if os.path.exists(self.record):
                    os.remove(self.record)
                update = os.urandom(size)
                server = self.server(update)
                self.sim(*options)
                runs = [Run.start(self.sim_dir, server, write_stall_seconds=10) for _ in range(2)]
                results = []
                for run in runs:
                    stdout, stderr = run.communicate(timeout=120)
                    results.append((run.returncode, stdout, stderr))
                self.peers.pop().stop()

                written = [r for r in results if r[0] == 0]
                refused = [r for r in results if r[0] != 0]
                for code, stdout, stderr in refused:
                    self.assertEqual(code, 1, stderr)
                    self.assertEqual(stderr, "quarn-update: Another updater is writing this Quarn. Wait until it "
                                             "has finished, then try again.\n")
                    self.assertNotIn("successfully", stdout)
                self.assertEqual(self.recorded(), protocol(update) * len(written))
                self.assertGreaterEqual(len(written), 1)
                if overlap:
                    self.assertEqual(len(refused), 1)

    def test_a_server_that_keeps_the_connection_open_ends_at_the_announced_length(self):
        # Connection: keep-alive, and the connection held for 60 s after the body.
        update = os.urandom(1024 + 30 * 2048 + 5)
        self.sim()
        started = time.monotonic()
        result = self.run_update(self.server(update, scenario="keep-alive-1.0"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertLess(time.monotonic() - started, 20)
        self.assertEqual(self.recorded(), protocol(update))

    def test_a_redirect_on_a_connection_kept_open_is_followed_at_once(self):
        # A 302 with its own length and body, the connection held for 60 s after it: the
        # redirect is followed without waiting for that connection to close.
        update = os.urandom(1024 + 30 * 2048 + 5)
        self.sim()
        started = time.monotonic()
        result = self.run_update(self.server(update, scenario="redirect-keep-alive",
                                             options=("--stall-seconds", "60")))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertLess(time.monotonic() - started, 20)
        self.assertEqual(self.recorded(), protocol(update))

    def test_a_byte_every_two_seconds_is_no_stall_with_a_stall_time_of_three(self):
        # The head's first 3 bytes and the body's first 3, each 2 s after the one before.
        update = os.urandom(1024 + 3 * 2048)
        self.sim()
        result = Run.complete(self.sim_dir, self.server(update, scenario="trickle",
                                                        options=("--trickle-seconds", "2")), stall_seconds=3)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.recorded(), protocol(update))

    def test_the_servers_words_reach_the_terminal_with_control_characters_escaped(self):
        self.sim()
        words = "\x1b]0;owned\x07Server \x1b[31mbusy\x1b[0m \u00e9t\u00e9 \u0085"
        result = self.run_update(self.server(os.urandom(2048), scenario="error", error_text=words))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines(), [
            "quarn-update: \\x1b]0;owned\\x07Server \\x1b[31mbusy\\x1b[0m \u00e9t\u00e9 \\xc2\\x85",
            "quarn-update: " + NOT_DOWNLOADED])
        self.assertNotIn("\x1b", result.stdout + result.stderr)
        self.assertNotIn("\x07", result.stdout + result.stderr)

    def test_a_quarn_plugged_in_again_during_the_download_finds_the_download_where_it_is(self):
        """Unplugged and plugged in again while the server holds the rest of the update back:
        the output follows the Quarn, and back at the download never says that the download
        has not started; the update goes whole into the Quarn that is there at the end. In
        text, where each change of a line is printed, and in JSON, where each is an event."""
        update = generated_update(SIZE)
        for json_output in (False, True):
            with self.subTest(json=json_output):
                server = self.server(update, scenario="hold")
                # A folder of its own: a Quarn left over from the other run would be found.
                sim_dir = os.path.join(self.dir.name, f"replug-{json_output}")
                os.makedirs(sim_dir)
                records = [os.path.join(sim_dir, f"record-{n}.txt") for n in (1, 2)]
                first = Peer([QUARN_SIM, "--dir", sim_dir, "--record", records[0]])
                self.peers.append(first)
                process = subprocess.Popen(
                    [QUARN_UPDATE, "--wait", "5", *(["--json"] if json_output else [])],
                    env=Run.environment(sim_dir, server, stall_seconds=30),
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                lines = []

                def read_until(wanted):
                    for line in process.stdout:
                        lines.append(line.rstrip("\n"))
                        if wanted in lines[-1]:
                            return
                    self.fail(f"no {wanted!r} in {lines}")

                try:
                    read_until(texts.kDownloading)
                    first.stop()
                    read_until("Switch Quarn to D/L mode")
                    self.peers.append(Peer([QUARN_SIM, "--dir", sim_dir, "--record", records[1]]))
                    if json_output:
                        read_until('"state":"downloading"')
                    else:
                        time.sleep(3)  # the Quarn is looked for each second; the text says nothing new
                    connection = http.client.HTTPConnection(*server.split(":"), timeout=10)
                    connection.request("GET", "/_release")
                    self.assertEqual(connection.getresponse().status, 200)
                    connection.close()
                    stdout, stderr = process.communicate(timeout=60)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.communicate()
                lines += stdout.splitlines()

                self.assertEqual(process.returncode, 0, stderr)
                began = next(i for i, line in enumerate(lines) if texts.kDownloading in line)
                self.assertEqual([line for line in lines[began:] if texts.kDownloadNotStarted in line], [],
                                 "\n".join(lines))
                self.assertEqual(sum(texts.kDownloadNotStarted in line for line in lines), 1, "\n".join(lines))
                self.assertIn(texts.kFinished, "\n".join(lines))
                self.assertEqual(read_record(records[0]), [])
                self.assertEqual(read_record(records[1]), protocol(update))

    def test_no_quarn_ends_after_the_wait(self):
        result = self.run_update(self.server(os.urandom(2048)), wait=1)
        self.assertEqual(result.returncode, 2)
        self.assertIn("no Quarn found", result.stderr)


PROXY_VARIABLES = ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                   "no_proxy", "NO_PROXY")


class QuarnUpdateThroughTheNetwork(unittest.TestCase):
    """The whole update through what sits between users and the update server: squid and
    tinyproxy named by http_proxy (each started here with a configuration of its own), and
    a chain of redirects. A proxy that is not installed is skipped, with the reason."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="qn")
        self.sim_dir = os.path.join(self.dir.name, "sim")
        self.update = os.urandom(1024 + 30 * 2048 + 333)
        path = os.path.join(self.dir.name, "update.bin")
        with open(path, "wb") as f:
            f.write(self.update)
        self.server = Peer([sys.executable, SERVER_SCRIPT, "--port", "0", "--update", path])
        self.port = self.server.ready_line.split()[-1]
        self.runs = 0

    def tearDown(self):
        self.server.stop()
        self.dir.cleanup()

    def update_with(self, **variables):
        """One whole update into a fresh simulated Quarn, with these proxy variables only."""
        self.runs += 1
        record = os.path.join(self.dir.name, f"record-{self.runs}.txt")
        sim = Peer([QUARN_SIM, "--dir", self.sim_dir, "--record", record])
        try:
            env = {k: v for k, v in Run.environment(self.sim_dir, f"127.0.0.1:{self.port}", 3).items()
                   if k not in PROXY_VARIABLES}
            env.update(variables)
            result = subprocess.run([QUARN_UPDATE, "--wait", "5"], env=env, capture_output=True, text=True,
                                    timeout=120)
        finally:
            sim.stop()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(texts.kFinished, result.stdout)
        self.assertEqual(read_record(record), protocol(self.update))
        return result

    def test_through_each_proxy(self):
        for kind in ("squid", "tinyproxy"):
            with self.subTest(proxy=kind):
                if not Proxy.installed(kind):
                    self.skipTest(f"{kind} is not installed (Debian package {kind})")
                proxy = Proxy(kind)
                try:
                    self.update_with(http_proxy=proxy.url)
                    self.assertTrue(proxy.saw("/device/update"), proxy.requests_seen())
                finally:
                    proxy.stop()

    def test_a_proxy_that_refuses_ends_with_its_status_and_writes_nothing(self):
        if not Proxy.installed("squid"):
            self.skipTest("squid is not installed (Debian package squid)")
        proxy = Proxy("squid", refuse=True)
        self.addCleanup(proxy.stop)
        record = os.path.join(self.dir.name, "refused.txt")
        sim = Peer([QUARN_SIM, "--dir", self.sim_dir, "--record", record])
        self.addCleanup(sim.stop)
        env = {k: v for k, v in Run.environment(self.sim_dir, f"127.0.0.1:{self.port}", 3).items()
               if k not in PROXY_VARIABLES}
        env["http_proxy"] = proxy.url
        result = subprocess.run([QUARN_UPDATE, "--wait", "5"], env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr.splitlines(), ["quarn-update: HTTP Status Code 403", "quarn-update: " + NOT_DOWNLOADED])
        self.assertEqual(read_record(record), [])

    def test_through_a_chain_of_redirects(self):
        connection = http.client.HTTPConnection("127.0.0.1", int(self.port), timeout=10)
        connection.request("GET", "/_scenario?name=redirect-chain&hops=5")
        self.assertEqual(connection.getresponse().status, 200)
        connection.close()
        self.update_with()


SIZE = 1024 + 20 * 2048 + 100  # 21 body writes, the last of 100 bytes
NOT_DOWNLOADED = texts.kNothingDownloaded
DISCONNECTED_BEFORE = texts.kDisconnectedBeforeWrite


@dataclasses.dataclass
class Row:
    """One fault: how to make it, and what quarn-update and the Quarn must show for it."""
    name: str
    stderr: list              # the lines on standard error, without the "quarn-update: " prefix;
    partial: bool = False     # ... or, when true, a part of each
    scenario: str = "ok"      # what the server answers
    size: int = SIZE          # the update's size
    server: str = "shared"    # "shared", or "refused" (nothing listens) or "unknown" (a name that does not resolve)
    sim: tuple = ()           # quarn-sim's fault options
    unplug_while_downloading: bool = False
    taken: int = 0            # the writes the Quarn took,
    short_by: int = 0         # the last of them this many bytes short
    least_seconds: float = 0  # a time-out must fire, not something sooner (QUARN_STALL_SECONDS and
                              # QUARN_WRITE_STALL_SECONDS are 1)
    limit_seconds: float = 5  # and nothing waits longer


ROWS = [
    # The server.
    Row("refused port", ["Failed to connect to 127.0.0.1 port ", NOT_DOWNLOADED], partial=True, server="refused"),
    Row("unknown host", ["Could not resolve host: quarn-updates.invalid", NOT_DOWNLOADED], server="unknown"),
    Row("404", ["HTTP Status Code 404", NOT_DOWNLOADED], scenario="status-404"),
    Row("500 with X-Quarn-Error", ["Maintenance until 6 pm", NOT_DOWNLOADED], scenario="error"),
    Row("500 without X-Quarn-Error",
        [texts.kServerErrorWithoutText, NOT_DOWNLOADED],
        scenario="error-missing"),
    Row("no Content-Length",
        [texts.kNoLength, NOT_DOWNLOADED], scenario="no-length"),
    Row("short body", [f"The download ended early: {SIZE // 2} of {SIZE} bytes arrived.", NOT_DOWNLOADED],
        scenario="short-body"),
    Row("body longer than announced",
        [f"The update server sent more than the {SIZE} bytes it announced, so the download was stopped.",
         NOT_DOWNLOADED], scenario="long-body"),
    Row("connection cut mid-body", ["Connection reset by peer", NOT_DOWNLOADED], partial=True, scenario="cut"),
    Row("stall", ["The download was too slow: nothing arrived from the update server for 1 second.",
                  NOT_DOWNLOADED], scenario="stall", least_seconds=1),
    Row("silent server", ["The download was too slow: nothing arrived from the update server for 1 second.",
                           NOT_DOWNLOADED], scenario="stall-head", least_seconds=1),
    Row("compressed body",
        ["The update server sent the update encoded (Content-Encoding: gzip), not as the update itself, so the "
         "download was stopped and nothing was written.", NOT_DOWNLOADED], scenario="gzip"),
    Row("two lengths",
        [f"The update server announced two different sizes for the update (Content-Length {SIZE} and {SIZE + 1}), "
         "so the download was stopped and nothing was written.", NOT_DOWNLOADED], scenario="two-lengths"),
    Row("body longer than announced on a kept connection",
        [f"The update server sent more than the {SIZE} bytes it announced, so the download was stopped.",
         NOT_DOWNLOADED], scenario="long-body-keep-alive"),
    Row("huge announced length",
        ["The update server announced an update of 5000000000 bytes, more than the 4294967295 bytes that can be "
         "downloaded.", NOT_DOWNLOADED], scenario="huge-length"),
    Row("not HTTP", ["The answer from the update server is not HTTP: ", NOT_DOWNLOADED], partial=True,
        scenario="not-http"),
    # The Quarn.
    Row("absent when the download completes", [DISCONNECTED_BEFORE], scenario="hold",
        unplug_while_downloading=True),
    Row("pipe does not open", [texts.kUpdateResult["PipeNotOpened"]], sim=("--refuse-pipe",)),
    Row("short count", [texts.kUpdateResult["ShortWrite"]], sim=("--short-count", "10"),
        taken=1, short_by=10),
    Row("vanishes mid-transfer", [texts.kUpdateResult["DeviceGone"]], sim=("--vanish-after", "5"),
        taken=5),
    # Write 5 held off for 10 s, beyond the write stall time of 1 s.
    Row("stops answering mid-transfer", [texts.kUpdateResult["StoppedAnswering"]],
        sim=("--busy-ms", "10000", "--busy-every", "5"), taken=4, least_seconds=1),
    Row("update shorter than 1024 bytes", [texts.kUpdateResult["UpdateTooShort"]], size=1000),
    # 3000 attempts 5 ms apart: the one slow row.
    Row("a write that never succeeds", [texts.kUpdateResult["WriteFailed"]],
        sim=("--fail-always",), least_seconds=15, limit_seconds=40),
]


class QuarnUpdateFaultMatrix(unittest.TestCase):
    """Each fault ends in exit status 1 and a clear message, with the Quarn holding nothing
    or exactly what it took up to the fault, within a bounded time; then a run with the
    fault removed writes the whole update."""

    @classmethod
    def setUpClass(cls):
        cls.shared = Peer([sys.executable, SERVER_SCRIPT, "--port", "0", "--stall-seconds", "20"])
        cls.port = int(cls.shared.ready_line.split()[-1])

    @classmethod
    def tearDownClass(cls):
        cls.shared.stop()

    def control(self, target):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.request("GET", target)
        response = connection.getresponse()
        body = response.read().decode()
        connection.close()
        self.assertEqual(response.status, 200, body)
        return body

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="qf")
        self.sim_dir = os.path.join(self.dir.name, "sim")
        self.sims = []
        self.records = 0

    def tearDown(self):
        for sim in self.sims:
            sim.stop()
        self.dir.cleanup()

    def attach(self, *options):
        """A simulated Quarn that records what it takes in a file of its own."""
        self.records += 1
        record = os.path.join(self.dir.name, f"record-{self.records}.txt")
        self.sims.append(Peer([QUARN_SIM, "--dir", self.sim_dir, "--record", record, *options]))
        return record

    def address(self, row):
        if row.server == "refused":
            closed = Peer([sys.executable, SERVER_SCRIPT, "--port", "0"])
            closed.stop()
            return "127.0.0.1:" + closed.ready_line.split()[-1]
        if row.server == "unknown":
            return f"quarn-updates.invalid:{self.port}"
        return f"127.0.0.1:{self.port}"

    def run_unplugging_while_downloading(self, server):
        """quarn-update with the Quarn unplugged once the download has begun; the server
        holds the rest of the update back until then."""
        process = Run.start(self.sim_dir, server, stall_seconds=10)
        try:
            for line in process.stdout:
                if line.startswith(texts.kDownloading):
                    break
            self.sims[-1].stop()
            self.control("/_release")
            stdout, stderr = process.communicate(timeout=60)
        finally:
            if process.poll() is None:
                process.kill()
                process.communicate()
        return subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)

    def check_row(self, row):
        self.control(f"/_scenario?name={row.scenario}&size={row.size}&text=Maintenance%20until%206%20pm")
        record = self.attach(*row.sim)
        server = self.address(row)
        started = time.monotonic()
        if row.unplug_while_downloading:
            result = self.run_unplugging_while_downloading(server)
        else:
            result = Run.complete(self.sim_dir, server, stall_seconds=1, write_stall_seconds=1)
        took = time.monotonic() - started

        self.assertEqual(result.returncode, 1, result.stderr)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), len(row.stderr), result.stderr)
        for line, expected in zip(lines, row.stderr):
            self.assertTrue(line.startswith("quarn-update: "), line)
            if row.partial:
                self.assertIn(expected, line)
            else:
                self.assertEqual(line, "quarn-update: " + expected)
        self.assertNotIn("successfully", result.stdout + result.stderr)
        self.assertEqual(read_record(record), protocol(generated_update(row.size), row.taken, row.short_by))
        self.assertGreaterEqual(took, row.least_seconds)
        self.assertLess(took, row.limit_seconds)

        # The fault removed: a healthy Quarn, a server that answers, the whole update.
        for sim in self.sims:
            sim.stop()
        self.sims.clear()
        self.control(f"/_scenario?name=ok&size={SIZE}")
        record = self.attach()
        again = Run.complete(self.sim_dir, f"127.0.0.1:{self.port}")
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn(texts.kFinished, again.stdout)
        self.assertEqual(again.stderr, "")
        self.assertEqual(read_record(record), protocol(generated_update(SIZE)))


def add_row_tests():
    """One test per row, so that each fault fails on its own name."""
    for row in ROWS:
        name = "test_" + "".join(c if c.isalnum() else "_" for c in row.name.lower())
        setattr(QuarnUpdateFaultMatrix, name, lambda self, row=row: self.check_row(row))


add_row_tests()

if __name__ == "__main__":
    unittest.main(verbosity=2)
