"""quarn-update's modes for scripts, end to end with the real binary, the local update
server and quarn-sim: --file, --save, --sha256, --json, the output off a terminal, and the
settings checked at start-up."""

import hashlib
import json
import os
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_quarn_update import QUARN_SIM, QUARN_UPDATE, SERVER_SCRIPT, Peer, protocol, read_record  # noqa: E402

UPDATE = bytes((i * 7 + 3) & 0xFF for i in range(1024 + 300 * 2048 + 5))
NOT_USED = "The update file could not be used; nothing was written to the Quarn."
DIGEST_MISMATCH = "The update does not have the SHA-256 digest given with --sha256, so it was not used."


class Modes(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="qm")
        self.sim_dir = os.path.join(self.dir.name, "sim")
        os.makedirs(self.sim_dir)
        self.record = os.path.join(self.dir.name, "record.txt")
        self.config = os.path.join(self.dir.name, "config")
        self.peers = []

    def tearDown(self):
        for peer in reversed(self.peers):
            peer.stop()
        self.dir.cleanup()

    def path(self, name, content=None):
        path = os.path.join(self.dir.name, name)
        if content is not None:
            with open(path, "wb") as f:
                f.write(content)
        return path

    def server(self, scenario="ok"):
        peer = Peer([sys.executable, SERVER_SCRIPT, "--port", "0", "--scenario", scenario,
                     "--update", self.path("served.bin", UPDATE)])
        self.peers.append(peer)
        return "127.0.0.1:" + peer.ready_line.split()[-1]

    def requests(self, server):
        import http.client
        host, port = server.split(":")
        connection = http.client.HTTPConnection(host, int(port), timeout=10)
        connection.request("GET", "/_request_count")
        count = int(connection.getresponse().read().decode().strip())
        connection.close()
        return count

    def sim(self, *options):
        self.peers.append(Peer([QUARN_SIM, "--dir", self.sim_dir, "--record", self.record, *options]))

    def run_cli(self, *args, server="127.0.0.1:9", env=None, timeout=60):
        environment = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER=server,
                           QUARN_STALL_SECONDS="3", XDG_CONFIG_HOME=self.config)
        environment.update(env or {})
        for name in [n for n, v in environment.items() if v is None]:
            del environment[name]
        return subprocess.run([QUARN_UPDATE, *args], env=environment, capture_output=True, text=True,
                              timeout=timeout)

    # --file

    def test_a_file_is_written_into_the_quarn_without_a_server(self):
        self.sim()
        update = self.path("update.bin", UPDATE)
        # Nothing listens on the server setting's port: the run must not need it.
        result = self.run_cli("--file", update, "--sha256", hashlib.sha256(UPDATE).hexdigest(), "--wait", "5")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Quarn successfully updated!", result.stdout)
        self.assertIn("Reading the update file...", result.stdout)
        self.assertNotIn("Internet", result.stdout)
        self.assertEqual(read_record(self.record), protocol(UPDATE))

    def test_a_file_that_cannot_be_used_writes_nothing(self):
        cases = [
            ("missing", None, [], "The update file {path} cannot be opened: No such file or directory."),
            ("a folder", "folder", [], "The update file {path} is not a file."),
            ("too short", b"x" * 1023, [],
             "The update file {path} holds 1023 bytes, fewer than the 1024 bytes of an update's header block."),
            ("another digest", UPDATE, ["--sha256", "00" * 32], DIGEST_MISMATCH),
        ]
        self.sim()
        for name, content, extra, text in cases:
            with self.subTest(name):
                path = os.path.join(self.dir.name, name.replace(" ", "-"))
                if content == "folder":
                    os.makedirs(path)
                elif content is not None:
                    self.path(name.replace(" ", "-"), content)
                started = time.monotonic()
                result = self.run_cli("--file", path, "--wait", "5", *extra)
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(lines[0], "quarn-update: " + text.format(path=path))
                if name == "another digest":
                    self.assertEqual(lines[1:], ["quarn-update: " + NOT_USED])
                else:
                    # Found before any Quarn is waited for.
                    self.assertLess(time.monotonic() - started, 3)
                self.assertEqual(read_record(self.record), [])

    # --save

    def test_save_downloads_with_every_check_and_writes_no_quarn(self):
        server = self.server("digest")
        self.sim()
        target = self.path("saved.bin")
        result = self.run_cli("--save", target, server=server)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(f"The update was saved as {target} ({len(UPDATE)} bytes).", result.stdout)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), UPDATE)
        mode = stat.S_IMODE(os.stat(target).st_mode)
        self.assertEqual(mode & 0o044, 0o044 & ~self.umask(), oct(mode))
        self.assertEqual(read_record(self.record), [], "--save touched a Quarn")
        self.assertEqual([n for n in os.listdir(self.dir.name) if "saved" in n], ["saved.bin"])

        # Written later, on a machine without the server, from the saved file.
        again = self.run_cli("--file", target, "--wait", "5")
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(read_record(self.record), protocol(UPDATE))

    @staticmethod
    def umask():
        mask = os.umask(0)
        os.umask(mask)
        return mask

    def test_a_failed_save_leaves_the_earlier_file_as_it_was(self):
        cases = [
            ("the server's digest is wrong", "digest-wrong", [],
             "The update did not arrive intact"),
            ("the given digest is another", "ok", ["--sha256", "ab" * 32], DIGEST_MISMATCH),
            ("the body ends early", "short-body", [], "The download ended early"),
        ]
        for name, scenario, extra, text in cases:
            with self.subTest(name):
                server = self.server(scenario)
                target = self.path("kept.bin", b"the earlier update")
                result = self.run_cli("--save", target, *extra, server=server)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(text, result.stderr)
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), b"the earlier update")
                self.assertEqual([n for n in os.listdir(self.dir.name) if ".partial" in n], [])

    def test_save_into_a_folder_that_cannot_take_it(self):
        server = self.server()
        target = os.path.join(self.dir.name, "no-such-folder", "saved.bin")
        result = self.run_cli("--save", target, server=server)
        self.assertEqual(result.returncode, 1)
        self.assertIn(f"The update could not be saved as {target}", result.stderr)

    # Output for scripts

    def test_off_a_terminal_one_line_per_step_and_per_ten_percent(self):
        self.sim()
        result = self.run_cli("--wait", "5", server=self.server())
        self.assertEqual(result.returncode, 0, result.stderr)
        for bar in ("Download", "Update  "):
            percents = [int(line.rsplit(" ", 1)[1].rstrip("%")) for line in result.stdout.splitlines()
                        if line.startswith(bar + " [")]
            self.assertEqual([p // 10 for p in percents], list(range(11)), result.stdout)
        self.assertEqual(result.stdout.count("Quarn successfully updated!"), 1)
        self.assertLess(len(result.stdout.splitlines()), 40, result.stdout)

    def events(self, result):
        lines = result.stdout.splitlines()
        self.assertTrue(lines, result.stderr)
        return [json.loads(line) for line in lines]  # every line is one JSON object

    def test_json_reports_every_event_as_one_object_a_line(self):
        self.sim()
        events = self.events(self.run_cli("--json", "--wait", "5", server=self.server()))
        states = [e["state"] for e in events if e["event"] == "state"]
        self.assertEqual(states, ["device_ready", "downloading", "updating", "finished"])
        for step, last in (("download", 100), ("update", 100)):
            percents = [e["percent"] for e in events if e["event"] == "progress" and e["step"] == step]
            self.assertEqual(percents, sorted(set(percents)), step)
            self.assertEqual((percents[0], percents[-1]), (0, last), step)
            self.assertGreater(len(percents), 50, step)
        self.assertEqual(events[-1], {"event": "outcome", "result": "updated", "text": "", "exit": 0})
        # A progress event comes after the state it belongs to (the update bar is shown, at 0,
        # from the start of the download: a new attempt starts with both bars empty).
        first_update = next(i for i, e in enumerate(events)
                            if e.get("step") == "update" and e["event"] == "progress" and e["percent"] > 0)
        self.assertLess(events.index({"event": "state", "state": "updating"}), first_update)

    def test_json_outcomes_of_failures(self):
        cases = [
            ("server error", ["--wait", "5"], "error", True, "failed", 1),
            ("no Quarn", ["--wait", "1"], "ok", False, "no_device", 2),
            ("wrong setting", ["--wait", "5"], "ok", True, "settings", 78),
        ]
        for name, args, scenario, attach, result_name, status in cases:
            for peer in self.peers:
                peer.stop()
            self.peers.clear()
            with self.subTest(name):
                server = self.server(scenario)
                if attach:
                    self.sim()
                env = {"QUARN_USB_IDS": "nonsense"} if result_name == "settings" else None
                result = self.run_cli("--json", *args, server=server, env=env)
                self.assertEqual(result.returncode, status, result.stderr)
                events = self.events(result)
                self.assertEqual(events[-1]["event"], "outcome")
                self.assertEqual(events[-1]["result"], result_name)
                self.assertEqual(events[-1]["exit"], status)
                self.assertIn(events[-1]["text"], result.stderr)
                if result_name == "failed":
                    reason = result.stderr.splitlines()[0].removeprefix("quarn-update: ")
                    self.assertIn({"event": "message", "text": reason}, events)

    def test_json_keeps_a_servers_bytes_valid(self):
        server = self.server("error")
        import http.client
        host, port = server.split(":")
        connection = http.client.HTTPConnection(host, int(port), timeout=10)
        connection.request("GET", "/_scenario?name=error&text=%22quoted%22%5Cback%09tab%FF%FE")
        connection.getresponse().read()
        connection.close()
        self.sim()
        result = subprocess.run([QUARN_UPDATE, "--json", "--wait", "5"], capture_output=True, timeout=60,
                                env=dict(os.environ, QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER=server,
                                         XDG_CONFIG_HOME=self.config))
        events = [json.loads(line.decode("utf-8")) for line in result.stdout.splitlines()]
        messages = [e["text"] for e in events if e["event"] == "message"]
        self.assertEqual(messages, ['"quoted"\\back\ttab\ufffd\ufffd'])

    # Settings

    def test_wrong_settings_are_named_before_any_wait(self):
        folder_file = self.path("a-file", b"x")
        cases = [
            # (what is set, value, expected words in the text); None in the last place: accepted
            ("QUARN_STALL_SECONDS", "1e9", "whole number of seconds from 1 to 3599"),
            ("QUARN_STALL_SECONDS", "garbage", "whole number of seconds"),
            ("QUARN_STALL_SECONDS", "0", "whole number of seconds"),
            ("QUARN_STALL_SECONDS", "-5", "whole number of seconds"),
            ("QUARN_STALL_SECONDS", "3600", "whole number of seconds"),
            ("QUARN_STALL_SECONDS", "3599", None),
            ("QUARN_WRITE_STALL_SECONDS", "1.5", "whole number of seconds"),
            ("QUARN_WRITE_STALL_SECONDS", "90", None),
            ("QUARN_USB_IDS", "garbage", "vvvv:pppp"),
            ("QUARN_USB_IDS", "1209:0001,abcd:ef01", None),
            ("QUARN_SIM_DIR", os.path.join(self.dir.name, "absent"), "which does not exist"),
            ("QUARN_SIM_DIR", folder_file, "which is not a folder"),
            ("QUARN_UPDATE_SERVER", "http://host:8080/device", "host[:port]"),
            ("QUARN_UPDATE_SERVER", "a, b", "host[:port]"),
            ("QUARN_UPDATE_SERVER", "http://127.0.0.1:9/", None),
            ("stored UpdateServer", "UpdateServer=a, b", "a list"),
            ("stored UsbIds", "UsbIds=\"1209:0001, abcd:ef01\"", None),
            ("stored WriteStallSeconds", "WriteStallSeconds=0", "whole number of seconds"),
            ("stored file", "[General\nnot a settings file", "cannot be read"),
        ]
        for name, value, expected in cases:
            with self.subTest(f"{name}={value}"):
                env = {}
                conf_dir = os.path.join(self.config, "Quarn Technology")
                os.makedirs(conf_dir, exist_ok=True)
                conf = os.path.join(conf_dir, "QuarnUpdater.conf")
                if os.path.exists(conf):
                    os.remove(conf)
                if name.startswith("stored"):
                    env["QUARN_UPDATE_SERVER"] = None  # the environment would win over the file
                    with open(conf, "w") as f:
                        f.write(value if name == "stored file" else "[General]\n" + value + "\n")
                else:
                    env[name] = value
                started = time.monotonic()
                result = self.run_cli("--wait", "2", env=env)
                took = time.monotonic() - started
                if expected is None:
                    self.assertEqual(result.returncode, 2, result.stderr)  # no Quarn in the folder
                    continue
                self.assertEqual(result.returncode, 78, result.stderr)
                self.assertLess(took, 1.5, "the settings must be checked before the wait")
                line = result.stderr.splitlines()[0]
                self.assertIn(expected, line)
                if not name.startswith("stored"):
                    self.assertIn(f"The setting {name} is \"{value}\"", line)
                elif name != "stored file":
                    self.assertIn(value.split("=")[0] + " (in " + conf + ")", line)


if __name__ == "__main__":
    unittest.main(verbosity=2)
