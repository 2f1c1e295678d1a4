"""quarn-update's modes for scripts, end to end with the real binary, the local update
server and quarn-sim: --file, --save, --sha256, --json, the output off a terminal, and the
settings checked at start-up."""

import hashlib
import json
import os
import stat
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from quarn_test_support import PeerFolderTestCase, expected_record as protocol, read_record  # noqa: E402
from test_quarn_update import QUARN_UPDATE  # noqa: E402
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

UPDATE = bytes((i * 7 + 3) & 0xFF for i in range(1024 + 300 * 2048 + 5))
NOT_USED = texts.kFileNotUsed
DIGEST_MISMATCH = texts.kDigestMismatch


class Modes(PeerFolderTestCase):
    folder_prefix = "qm"

    def setUp(self):
        super().setUp()
        self.record = self.dir.record
        self.path = self.dir.path

    def server(self, scenario="ok"):
        return self.dir.server("--scenario", scenario, "--update", self.path("served.bin", UPDATE)).server_address

    def sim(self, *options):
        self.dir.sim(*options)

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
        self.assertIn(texts.kFinished, result.stdout)
        self.assertIn(texts.kReadingFile, result.stdout)
        self.assertNotIn("Internet", result.stdout)
        self.assertEqual(read_record(self.record), protocol(UPDATE))

    def test_a_file_that_cannot_be_used_writes_nothing(self):
        cases = [
            ("missing", None, [], "The update file {path} cannot be opened: No such file or directory."),
            (texts.kSaveKindFolder, "folder", [], "The update file {path} is not a file."),
            # Opened without waiting for a writer that never comes.
            ("a named pipe", "fifo", [], "The update file {path} is not a file."),
            (texts.kSaveKindDevice, "/dev/zero", [], "The update file {path} is not a file."),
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
                elif content == "fifo":
                    os.mkfifo(path)
                elif content == "/dev/zero":
                    path = content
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
                before = set(os.listdir(self.dir.name))
                result = self.run_cli("--save", target, *extra, server=server)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(text, result.stderr)
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), b"the earlier update")
                # No temporary file, of whatever name, is left beside it.
                self.assertEqual(set(os.listdir(self.dir.name)) - before, set())

    def test_save_into_a_folder_that_cannot_take_it(self):
        server = self.server()
        target = os.path.join(self.dir.name, "no-such-folder", "saved.bin")
        result = self.run_cli("--save", target, server=server)
        self.assertEqual(result.returncode, 1)
        self.assertIn(f"The update could not be saved as {target}", result.stderr)

    # The command line

    def test_a_wrong_command_line_is_refused_with_its_reason(self):
        update = self.path("update.bin", UPDATE)
        digest = hashlib.sha256(UPDATE).hexdigest()
        cases = [
            # arguments, the reason (first line on standard error)
            (["--file", update, "--file", update], "--file may be given only once"),
            (["--save", update, "--save", self.path("other.bin")], "--save may be given only once"),
            (["--wait", "5", "--wait", "5"], "--wait may be given only once"),
            (["--file", update, "--sha256", digest, "--sha256", digest], "--sha256 may be given only once"),
            (["--bogus"], "unexpected argument '--bogus'"),
            (["--wait", "soon"], texts.kWaitNeedsSeconds),
        ]
        for arguments, reason in cases:
            # --json before or after what is wrong: the outcome ends the output either way.
            for json_place in (None, "first", "last"):
                args = list(arguments)
                if json_place == "first":
                    args.insert(0, "--json")
                elif json_place == "last":
                    args.append("--json")
                with self.subTest(args=args):
                    result = self.run_cli(*args)
                    self.assertEqual(result.returncode, 64, result.stderr)
                    lines = result.stderr.splitlines()
                    self.assertEqual(lines[0], "quarn-update: " + reason)
                    self.assertTrue(lines[1].startswith("Usage: quarn-update"), result.stderr)
                    if json_place is None:
                        self.assertEqual(result.stdout, "")
                    else:
                        self.assertEqual(self.events(result),
                                         [{"event": "outcome", "result": "usage", "text": reason, "exit": 64}])
        # The help asked for with --json: standard output stays JSON.
        result = self.run_cli("--help", "--json")
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stderr.startswith("Usage: quarn-update"), result.stderr)
        self.assertEqual(self.events(result), [{"event": "outcome", "result": "help", "text": "", "exit": 0}])

    # Output for scripts

    def test_off_a_terminal_one_line_per_step_and_per_ten_percent(self):
        self.sim()
        result = self.run_cli("--wait", "5", server=self.server())
        self.assertEqual(result.returncode, 0, result.stderr)
        for bar in ("Download", "Update  "):
            percents = [int(line.rsplit(" ", 1)[1].rstrip("%")) for line in result.stdout.splitlines()
                        if line.startswith(bar + " [")]
            self.assertEqual([p // 10 for p in percents], list(range(11)), result.stdout)
        self.assertEqual(result.stdout.count(texts.kFinished), 1)
        self.assertLess(len(result.stdout.splitlines()), 40, result.stdout)

    def on_a_terminal(self, columns, *args, server):
        """quarn-update run with its output on a terminal `columns` wide; what it printed."""
        import fcntl
        import pty
        import struct
        import termios
        controller, terminal = pty.openpty()
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        environment = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER=server,
                           QUARN_STALL_SECONDS="3", XDG_CONFIG_HOME=self.config)
        process = subprocess.Popen([QUARN_UPDATE, *args], env=environment, stdout=terminal, stderr=subprocess.PIPE)
        os.close(terminal)
        output = b""
        while True:
            try:
                chunk = os.read(controller, 65536)
            except OSError:  # the terminal's other end is closed: all has been read
                break
            if not chunk:
                break
            output += chunk
        os.close(controller)
        process.wait(timeout=60)
        process.stderr.close()
        self.assertEqual(process.returncode, 0)
        return output.decode()

    def test_a_narrow_terminal_keeps_each_bar_on_one_line(self):
        server = self.server()
        cases = [
            # columns, how the bar line must look at 100 %
            (120, "Update   [" + "#" * 40 + "] 100%"),
            (40, "Update   [" + "#" * 23 + "] 100%"),
            (20, "Update   100%"),
            (10, "100%"),
        ]
        for columns, full in cases:
            with self.subTest(columns=columns):
                self.sim()
                output = self.on_a_terminal(columns, "--wait", "5", server=server)
                # Every redraw of a bar (after a carriage return) fits, with the last column
                # left free so that the terminal never wraps it. (A text longer than the
                # terminal is the terminal's to wrap.)
                pieces = [piece for line in output.split("\r\n") for piece in line.split("\r")]
                bars = [piece for piece in pieces if piece.rstrip().endswith("%")]
                self.assertGreater(len(bars), 20, output)
                for bar in bars:
                    self.assertLess(len(bar), columns, repr(bar))
                self.assertIn(full, [bar.rstrip() for bar in bars])
                self.assertIn(texts.kFinished, output)
                for peer in self.peers[1:]:
                    peer.stop()
                del self.peers[1:]
                os.remove(self.record)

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
            # Brackets hold an IPv6 address, or the network library refuses the address later.
            ("QUARN_UPDATE_SERVER", "[127.0.0.1]:8", "host[:port]"),
            ("QUARN_UPDATE_SERVER", "[1::2::3]:8", "host[:port]"),
            ("QUARN_UPDATE_SERVER", "[::ffff:127.0.0.1]:9", None),
            ("stored UpdateServer", "UpdateServer=a, b", "a list"),
            ("stored UsbIds", "UsbIds=\"1209:0001, abcd:ef01\"", None),
            ("stored WriteStallSeconds", "WriteStallSeconds=0", "whole number of seconds"),
            ("stored file", "[General\nnot a settings file", "cannot be read"),
            # Bytes that Qt's own reader takes without an error, as about one file of random
            # bytes in twenty: no settings file all the same.
            ("stored file", bytes.fromhex("3db67d5aef5593bf5474038d23abed071a27c5c61898ebd545e918aa2a41"),
             "it is not in the settings format"),
            ("stored file", b"[General]\nUpdateServer=\xff\xfe\n", "it is not in the settings format"),
            ("stored file", b"[General]\nUpdateServer=127.0.0.1:9\nstray words\n", "it is not in the settings format"),
            # A byte order mark, as editors on Windows write one: the file is read as the
            # same file without it, its values and its faults alike.
            ("stored file", b"\xef\xbb\xbf[General]\nUsbIds=1209:0001\n", None),
            ("stored file", b"\xef\xbb\xbf; the Quarn's settings\r\n[General]\r\nUsbIds=1209:0001\r\n", None),
            ("stored file", b"\xef\xbb\xbf[General]\nUsbIds=garbage\n", "vvvv:pppp"),
            ("stored file", b"\xef\xbb\xbf[General\nUsbIds=1209:0001\n", "it is not in the settings format"),
            ("stored file", b"\xef\xbb\xbf\xef\xbb\xbf[General]\nUsbIds=1209:0001\n", "it is not in the settings format"),
            # An empty key is no way to turn the signature check off.
            ("stored UpdateKey", "UpdateKey=", "is \"\", but it must be an ECDSA P-256 public key"),
            ("stored UpdateKey", "UpdateKey=\"\"", "is \"\", but it must be an ECDSA P-256 public key"),
        ]
        for name, value, expected in cases:
            with self.subTest(f"{name}={value!r}"):
                env = {}
                conf_dir = os.path.join(self.config, "Quarn Technology")
                os.makedirs(conf_dir, exist_ok=True)
                conf = os.path.join(conf_dir, "QuarnUpdater.conf")
                if os.path.exists(conf):
                    os.remove(conf)
                if name.startswith("stored"):
                    env["QUARN_UPDATE_SERVER"] = None  # the environment would win over the file
                    with open(conf, "wb") as f:
                        f.write(value if isinstance(value, bytes) else
                                (value if name == "stored file" else "[General]\n" + value + "\n").encode())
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


    def test_each_command_checks_only_the_settings_it_reads(self):
        """A setting that a command never reads cannot stop it (exit 78); one that it reads
        does. --save looks for no Quarn, --list downloads nothing, --file neither
        downloads nor waits on a server."""
        server = self.server()
        saved = os.path.join(self.dir.name, "saved.bin")
        update = self.path("update.bin", UPDATE)
        absent = os.path.join(self.dir.name, "absent")
        commands = {"--save": ["--save", saved], "--list": ["--list"], "--file": ["--file", update, "--wait", "5"],
                    "--history": ["--history"]}
        cases = [
            # the command, the setting and its value, whether the command reads it
            ("--save", "QUARN_SIM_DIR", absent, False),
            ("--save", "QUARN_USB_IDS", "garbage", False),
            ("--save", "QUARN_WRITE_STALL_SECONDS", "0", False),
            ("--save", "QUARN_UPDATE_SERVER", "a, b", True),
            ("--save", "QUARN_STALL_SECONDS", "0", True),
            ("--save", "QUARN_UPDATE_KEY", "my-maker-key", True),
            ("--list", "QUARN_UPDATE_SERVER", "a, b", False),
            ("--list", "QUARN_STALL_SECONDS", "0", False),
            ("--list", "QUARN_UPDATE_KEY", "my-maker-key", False),
            ("--list", "QUARN_SIM_DIR", absent, True),
            ("--list", "QUARN_USB_IDS", "garbage", True),
            ("--file", "QUARN_UPDATE_SERVER", "a, b", False),
            ("--file", "QUARN_STALL_SECONDS", "0", False),
            ("--file", "QUARN_SIM_DIR", absent, True),
            ("--file", "QUARN_WRITE_STALL_SECONDS", "0", True),
            ("--file", "QUARN_UPDATE_KEY", "my-maker-key", True),
            ("--history", "QUARN_SIM_DIR", absent, False),
        ]
        for number, (command, name, value, reads) in enumerate(cases):
            with self.subTest(f"{command} with {name}={value!r}"):
                if os.path.exists(saved):
                    os.remove(saved)
                # One Quarn at a time, with a record of its own.
                record = os.path.join(self.dir.name, f"record-{number}.txt")
                quarn = self.dir.sim(record=record)
                try:
                    result = self.run_cli(*commands[command], server=server, env={name: value})
                finally:
                    quarn.stop()
                    self.peers.remove(quarn)
                if reads:
                    self.assertEqual(result.returncode, 78, result.stderr)
                    self.assertTrue(result.stderr.startswith(f"quarn-update: The setting {name} is \"{value}\""),
                                    result.stderr)
                    self.assertFalse(os.path.exists(saved))
                    continue
                self.assertEqual(result.returncode, 0, result.stderr)
                if command == "--save":
                    with open(saved, "rb") as f:
                        self.assertEqual(f.read(), UPDATE)
                elif command == "--file":
                    self.assertEqual(read_record(record), protocol(UPDATE))


if __name__ == "__main__":
    unittest.main(verbosity=2)
