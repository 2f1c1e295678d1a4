"""quarn-update's command line and JSON lines end to end, as a script meets them: file
names that are not UTF-8 reach the file system as the bytes typed, and the JSON lines read
back with Python's own JSON reader as exactly the text that was kept."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from test_quarn_update import QUARN_SIM, QUARN_UPDATE, SERVER_SCRIPT, Peer, protocol, read_record  # noqa: E402

UPDATE = bytes((i * 13 + 5) & 0xFF for i in range(1024 + 40 * 2048 + 7))


class UpdateLines(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="ql")
        self.folder = os.fsencode(self.dir.name)
        self.sim_dir = os.path.join(self.dir.name, "sim")
        os.makedirs(self.sim_dir, mode=0o755)
        self.record = os.path.join(self.dir.name, "record.txt")
        self.state = os.path.join(self.dir.name, "state")
        self.peers = []

    def tearDown(self):
        for peer in reversed(self.peers):
            peer.stop()
        self.dir.cleanup()

    def server(self):
        served = os.path.join(self.dir.name, "served.bin")
        with open(served, "wb") as f:
            f.write(UPDATE)
        peer = Peer([sys.executable, SERVER_SCRIPT, "--port", "0", "--scenario", "ok", "--update", served])
        self.peers.append(peer)
        return "127.0.0.1:" + peer.ready_line.split()[-1]

    def run_cli(self, *args, server="127.0.0.1:9"):
        """quarn-update with arguments as bytes or text; its output as bytes."""
        environment = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER=server,
                           QUARN_STALL_SECONDS="5", XDG_STATE_HOME=self.state,
                           XDG_CONFIG_HOME=os.path.join(self.dir.name, "config"))
        return subprocess.run([os.fsencode(QUARN_UPDATE), *map(os.fsencode, args)], env=environment,
                              capture_output=True, timeout=120)

    @staticmethod
    def events(result):
        # Strict UTF-8: a line that is not would fail here, before the JSON reader.
        return [json.loads(line.decode("utf-8")) for line in result.stdout.splitlines()]

    def test_file_names_that_are_not_utf8_are_saved_and_written_as_typed(self):
        self.peers.append(Peer([QUARN_SIM, "--dir", self.sim_dir, "--record", self.record]))
        for name in (b"saved-\xff\xe4.bin", "gespeichert-\u00e4\u65e5.bin".encode()):
            with self.subTest(name=name):
                target = os.path.join(self.folder, name)
                result = self.run_cli("--save", target, server=self.server())
                self.assertEqual(result.returncode, 0, result.stderr)
                # The one file, under the very bytes given: no name with U+FFFD in their place.
                saved = [n for n in os.listdir(self.folder) if n.startswith(name[:5])]
                self.assertEqual(saved, [name])
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), UPDATE)

                if os.path.exists(self.record):
                    os.truncate(self.record, 0)  # the record of this write alone
                result = self.run_cli("--json", "--file=" + os.fsdecode(target), "--wait", "5")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.events(result)[-1],
                                 {"event": "outcome", "result": "updated", "text": "", "exit": 0})
                self.assertEqual(read_record(self.record), protocol(UPDATE))

                # The history names the file; in JSON each byte that is not UTF-8 is one U+FFFD.
                entries = [e for e in self.events(self.run_cli("--history", "--json")) if e["event"] == "history"]
                self.assertEqual(entries[-1]["source"], "file")
                self.assertEqual(entries[-1]["from"], target.decode("utf-8", errors="replace"))

    def test_history_json_reads_back_as_the_text_kept(self):
        # The history's own format: tab-separated fields, with \t, \n, \r and \\ escaped.
        def field(text):
            return (text.replace(b"\\", b"\\\\").replace(b"\t", b"\\t").replace(b"\n", b"\\n")
                    .replace(b"\r", b"\\r"))

        cases = [
            # what, the text's bytes, the text read back
            ("quotes and backslashes", b'say "no" \\ C:\\path\\', 'say "no" \\ C:\\path\\'),
            ("line ends and tabs", b"one\ntwo\r\n\tthree", "one\ntwo\r\n\tthree"),
            ("controls, NUL and DEL", b"a\x01\x1b[31m\x00\x7fb", "a\x01\x1b[31m\x00\x7fb"),
            ("bidi controls", "\u202egnp.exe\u202c \u2066x\u2069".encode(), "\u202egnp.exe\u202c \u2066x\u2069"),
            ("separators", "a\u2028b\u2029c".encode(), "a\u2028b\u2029c"),
            ("astral plane", "\U0001F600 \U0010FFFF".encode(), "\U0001F600 \U0010FFFF"),
            ("a byte order mark first", "\ufeffBOM".encode(), "\ufeffBOM"),
            ("bytes that are not UTF-8", b"l\xe4uft \xff\xfe \xe2\x82A \xed\xa0\x80",
             "l\ufffduft \ufffd\ufffd \ufffd\ufffdA \ufffd\ufffd\ufffd"),
        ]
        size = 2 ** 53 + 1  # beyond what a double holds exactly
        digest = "ab" * 32
        lines = b""
        for _, text, _ in cases:
            lines += b"\t".join([b"2026-12-16T17:03:12Z", b"failed", field(text), b"/dev/bus/usb/001/\xff",
                                 str(size).encode(), digest.encode(), b"file", field(text), b"gone",
                                 b"checked"]) + b"\n"
        folder = os.path.join(self.state, "quarn-updater")
        os.makedirs(folder)
        with open(os.path.join(folder, "history"), "wb") as f:
            f.write(lines)

        result = self.run_cli("--history", "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        events = self.events(result)
        self.assertEqual(events[-1], {"event": "outcome", "result": "history", "text": "", "exit": 0})
        entries = events[:-1]
        self.assertEqual(len(entries), len(cases))
        for (what, _, text), entry in zip(cases, entries):
            with self.subTest(what):
                self.assertEqual(entry, {
                    "event": "history", "time": "2026-12-16T17:03:12Z", "result": "failed", "text": text,
                    "quarn": "/dev/bus/usb/001/\ufffd", "size": size, "sha256": digest, "source": "file",
                    "from": text, "front_end": "gone", "signature": "checked", "serial": "", "finished": True})
                self.assertIs(type(entry["size"]), int)


if __name__ == "__main__":
    unittest.main(verbosity=2)
