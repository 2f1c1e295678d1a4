"""Signed updates end to end: real keys and signatures made by openssl, the local update
server signing as a maker would (--sign-key), the real quarn-update and quarn-sim. With
the maker's key set (QUARN_UPDATE_KEY, UpdateKey) only an update whose X-Quarn-Signature
verifies is written or saved; --save keeps the signature beside the update and --file
checks it; the history and --json say whether the signature was checked."""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "network"))
from test_quarn_update import QUARN_SIM, QUARN_UPDATE, SERVER_SCRIPT, Peer, protocol, read_record  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import signature_cases  # noqa: E402  (the table the Windows build runs too)
from quarn_test_support import request_count  # noqa: E402
from signature_cases import HEADER, KEY_MUST_BE, MISSING, NOT_BASE64, WRONG  # noqa: E402
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

UPDATE = bytes((i * 13 + 5) & 0xFF for i in range(1024 + 40 * 2048 + 9))
FILE_NOT_USED = texts.kFileNotUsed
NOT_SAVED = texts.kNotSaved
NOBODY = 65534
EARLIER = b"the earlier update"
EARLIER_SIGNATURE = b"the earlier signature\n"


def listing(folder):
    """What `folder` holds: each name with what it is and, for a file, its bytes."""
    entries = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.islink(path):
            entries[name] = ("link", os.readlink(path))
        elif os.path.isfile(path):
            entries[name] = ("file", pathlib.Path(path).read_bytes())
        else:
            entries[name] = ("other", None)
    return entries


class SignedUpdates(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.key_dir = tempfile.TemporaryDirectory(prefix="qk")
        cls.keys = signature_cases.Keys(cls.key_dir.name)

    @classmethod
    def tearDownClass(cls):
        cls.key_dir.cleanup()

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="qs")
        self.sim_dir = os.path.join(self.dir.name, "sim")
        os.makedirs(self.sim_dir, mode=0o700)
        self.record = os.path.join(self.dir.name, "record.txt")
        self.config = os.path.join(self.dir.name, "config")
        self.state = os.path.join(self.dir.name, "state")
        self.served = os.path.join(self.dir.name, "served.bin")
        with open(self.served, "wb") as f:
            f.write(UPDATE)
        self.peers = []

    def tearDown(self):
        for peer in reversed(self.peers):
            peer.stop()
        self.dir.cleanup()

    def server(self, *options):
        peer = Peer([sys.executable, SERVER_SCRIPT, "--port", "0", "--update", self.served, *options])
        self.peers.append(peer)
        return "127.0.0.1:" + peer.ready_line.split()[-1]

    def sim(self):
        """A fresh simulated Quarn with an empty record (one that went on writing to a
        removed record would show nothing)."""
        for peer in [p for p in self.peers if p is getattr(self, "quarn", None)]:
            peer.stop()
            self.peers.remove(peer)
        if os.path.exists(self.record):
            os.unlink(self.record)
        self.quarn = Peer([QUARN_SIM, "--dir", self.sim_dir, "--record", self.record])
        self.peers.append(self.quarn)

    def run_cli(self, *args, server="127.0.0.1:9", key=None):
        env = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER=server, QUARN_STALL_SECONDS="5",
                   XDG_CONFIG_HOME=self.config, XDG_STATE_HOME=self.state)
        env.pop("QUARN_UPDATE_KEY", None)
        if key is not None:
            env["QUARN_UPDATE_KEY"] = key
        return subprocess.run([QUARN_UPDATE, *args], env=env, capture_output=True, text=True, timeout=60)

    def history(self):
        result = self.run_cli("--history", "--json")
        events = [json.loads(line) for line in result.stdout.splitlines()]
        return [event for event in events if event["event"] == "history"]

    def test_the_table_of_signatures_from_the_server(self):
        for case in signature_cases.cases(self.keys, UPDATE):
            with self.subTest(case.name):
                server = self.server(*signature_cases.server_options(case, self.keys))
                self.sim()
                written_before = len(self.history())
                result = self.run_cli("--json", "--wait", "5", server=server,
                                      key=self.keys.maker_public if case.key_set else None)
                events = [json.loads(line) for line in result.stdout.splitlines()]
                if case.refused is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(read_record(self.record), protocol(UPDATE))
                    checked = "checked" if case.key_set else "none"
                    self.assertEqual(events[-2], {"event": "signature", "signature": checked})
                    history = self.history()
                    self.assertEqual(len(history), written_before + 1)
                    self.assertEqual((history[-1]["result"], history[-1]["signature"]), ("updated", checked))
                else:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(result.stderr.splitlines()[0],
                                     "quarn-update: " + case.refused.format(where=HEADER))
                    self.assertIn({"event": "message", "text": case.refused.format(where=HEADER)}, events)
                    self.assertNotIn("signature", [e["event"] for e in events])
                    self.assertEqual(events[-1]["result"], "failed")
                    self.assertEqual(read_record(self.record), [])
                    self.assertEqual(len(self.history()), written_before)

    def test_a_key_that_is_no_key_stops_the_start(self):
        server = self.server("--sign-key", self.keys.maker)
        self.sim()
        for name, value in self.keys.not_a_key().items():
            with self.subTest(name):
                result = self.run_cli("--wait", "5", server=server, key=value)
                self.assertEqual(result.returncode, 78, result.stderr)
                self.assertEqual(result.stderr.splitlines()[0], "quarn-update: The setting QUARN_UPDATE_KEY is "
                                 f"\"{value}\", but it must be {KEY_MUST_BE}.")
        # The same key kept in the stored settings.
        folder = os.path.join(self.config, "Quarn Technology")
        os.makedirs(folder)
        settings = os.path.join(folder, "QuarnUpdater.conf")
        with open(settings, "w") as f:
            f.write("[General]\nUpdateKey=my-maker-key\n")
        result = self.run_cli("--wait", "5", server=server)
        self.assertEqual(result.returncode, 78, result.stderr)
        self.assertEqual(result.stderr.splitlines()[0], f"quarn-update: The setting UpdateKey (in {settings}) is "
                         f"\"my-maker-key\", but it must be {KEY_MUST_BE}.")
        self.assertEqual(read_record(self.record), [])
        # A right key there is taken, as from the environment.
        with open(settings, "w") as f:
            f.write(f"[General]\nUpdateKey=\"{self.keys.maker_public}\"\n")
        self.assertEqual(self.run_cli("--wait", "5", server=server).returncode, 0)
        self.assertEqual(self.history()[-1]["signature"], "checked")

    def test_all_checks_bytes_no_other_process_can_change(self):
        """Another process of the same user opens the memory file --all holds the update in
        through /proc/PID/fd and rewrites its start as soon as the whole update is in, while
        the signature's digest is taken: the Quarns get the maker's bytes, or nothing and a
        failure, never the rewritten ones with "checked"."""
        large = bytes((i * 31 + 7) & 0xFF for i in range(1024 + 32768 * 2048))  # 64 MiB
        with open(self.served, "wb") as f:
            f.write(large)
        server = self.server("--sign-key", self.keys.maker)
        tail = large[-4096:]
        # How long after the whole update is in the rewriting begins: while the digest of
        # 64 MiB is taken, past the start it has already read.
        for delay in (0.002, 0.005, 0.01, 0.02):
            with self.subTest(delay=delay):
                self.sim()
                env = dict(os.environ, QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER=server,
                           QUARN_STALL_SECONDS="5", XDG_CONFIG_HOME=self.config, XDG_STATE_HOME=self.state,
                           QUARN_UPDATE_KEY=self.keys.maker_public)
                process = subprocess.Popen([QUARN_UPDATE, "--all", "--json", "--wait", "5"], env=env,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                stop = threading.Event()
                seen = {"opened": False, "rewrites": 0, "refused": 0}

                def rewrite(delay=delay):
                    target = None
                    while target is None and not stop.is_set():
                        try:
                            names = os.listdir(f"/proc/{process.pid}/fd")
                        except OSError:
                            return
                        for name in names:
                            try:
                                if os.readlink(f"/proc/{process.pid}/fd/{name}").startswith("/memfd:quarn-update"):
                                    target = os.open(f"/proc/{process.pid}/fd/{name}", os.O_RDWR)
                                    break
                            except OSError:
                                continue
                    if target is None:
                        return
                    seen["opened"] = True
                    try:
                        while not stop.is_set() and os.pread(target, len(tail), len(large) - len(tail)) != tail:
                            pass
                        # The whole update is in: its start is rewritten while it is checked.
                        time.sleep(delay)
                        deadline = time.monotonic() + 2
                        while not stop.is_set() and time.monotonic() < deadline:
                            try:
                                os.pwrite(target, b"\0" * 4096, 0)
                                seen["rewrites"] += 1
                            except OSError:
                                seen["refused"] += 1
                    finally:
                        os.close(target)

                racer = threading.Thread(target=rewrite)
                racer.start()
                out, err = process.communicate(timeout=120)
                stop.set()
                racer.join()
                self.assertTrue(seen["opened"], "the memory file was never found")
                written = read_record(self.record)
                if process.returncode == 0:
                    self.assertEqual(written, protocol(large), f"rewritten bytes written: {seen}")
                    self.assertGreater(seen["refused"], 0, seen)
                else:
                    self.assertEqual(process.returncode, 1, err)
                    self.assertEqual(written, [], err)

    def test_save_keeps_the_signature_beside_the_update_and_file_checks_it(self):
        key = self.keys.maker_public
        saved = os.path.join(self.dir.name, "update.bin")
        signature = saved + ".sig"

        # Refused: neither the update nor a signature is saved.
        result = self.run_cli("--save", saved, server=self.server(), key=key)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr.splitlines(), ["quarn-update: " + MISSING.format(where=HEADER),
                                                      "quarn-update: " + NOT_SAVED])
        self.assertEqual(sorted(os.listdir(self.dir.name)), ["record.txt", "served.bin", "sim"]
                         if os.path.exists(self.record) else ["served.bin", "sim"])

        result = self.run_cli("--save", saved, "--json", server=self.server("--sign-key", self.keys.maker), key=key)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('{"event":"signature","signature":"checked"}', result.stdout.splitlines())
        self.assertEqual(pathlib.Path(saved).read_bytes(), UPDATE)
        line = pathlib.Path(signature).read_text()
        self.assertTrue(line.endswith("\n") and line.count("\n") == 1, repr(line))
        # What was saved is what the maker signed, as openssl itself checks it.
        public = os.path.join(self.dir.name, "maker.pub.pem")
        signature_cases.openssl("pkey", "-in", self.keys.maker, "-pubout", "-out", public)
        der = os.path.join(self.dir.name, "signature.der")
        pathlib.Path(der).write_bytes(__import__("base64").b64decode(line))
        signature_cases.openssl("dgst", "-sha256", "-verify", public, "-signature", der, saved)

        self.sim()
        result = self.run_cli("--file", saved, "--wait", "5", key=key)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_record(self.record), protocol(UPDATE))
        self.assertEqual(self.history()[-1]["signature"], "checked")
        written = len(self.history())

        changed = bytearray(UPDATE)
        changed[5000] ^= 0x01
        other_key = self.keys.signature(UPDATE, self.keys.other) + "\n"
        rows = [
            # what the pair becomes, the text, whether it is found before any Quarn is waited for
            ("one byte of the update changed", bytes(changed), line, WRONG, False),
            ("no signature file", UPDATE, None,
             f"The update file's signature {signature} cannot be read (No such file or directory), but the maker's "
             "key (UpdateKey) is set, so the update file was not used.", True),
            ("signed with another key", UPDATE, other_key, WRONG, False),
            ("a signature file that is not base64", UPDATE, "not*base64!\n", NOT_BASE64, True),
            ("an empty signature file", UPDATE, "", MISSING, True),
        ]
        for name, update, sig_text, text, early in rows:
            with self.subTest(name):
                self.sim()
                pathlib.Path(saved).write_bytes(update)
                if sig_text is None:
                    os.unlink(signature)
                else:
                    pathlib.Path(signature).write_text(sig_text)
                result = self.run_cli("--file", saved, "--wait", "5", key=key)
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(lines[0], "quarn-update: " + text.format(where=signature))
                # Refused at once, or after the read: then the file is said not to be used.
                self.assertEqual(lines[1:], [] if early else ["quarn-update: " + FILE_NOT_USED])
                self.assertEqual(read_record(self.record), [])
                self.assertEqual(len(self.history()), written)

        # Without the key the changed file is written as any file is: the key is what checks.
        pathlib.Path(saved).write_bytes(bytes(changed))
        self.sim()
        result = self.run_cli("--file", saved, "--wait", "5")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_record(self.record), protocol(bytes(changed)))
        self.assertEqual(self.history()[-1]["signature"], "none")

    def test_save_refuses_before_the_download_a_signature_file_it_cannot_replace(self):
        """With the maker's key set, PATH.sig is checked with PATH before anything is asked
        of the server: one that is no file leaves PATH and the folder as they were."""
        folder = os.path.join(self.dir.name, "saves")
        os.makedirs(folder)
        saved = os.path.join(folder, "update.bin")
        signature = saved + ".sig"
        not_a_file = "The update was not downloaded: {sig} is {kind}, not a file, and --save replaces only a file."
        cases = [
            # name, what PATH.sig is, whether the key is set, the text (None: saved)
            (texts.kSaveKindFolder, "folder", True, not_a_file.format(sig=signature, kind=texts.kSaveKindFolder)),
            ("a named pipe", "fifo", True, not_a_file.format(sig=signature, kind=texts.kSaveKindFifo)),
            ("a link to /dev/null", "link to /dev/null", True,
             f"The update was not downloaded: {signature} leads to /dev/null, which is a device, not a file, and "
             "--save replaces only a file."),
            # Without the key no signature is saved: PATH.sig is no part of the save.
            ("a folder, without the key", "folder", False, None),
        ]
        for name, kind, keyed, text in cases:
            with self.subTest(name):
                for entry in os.listdir(folder):
                    path = os.path.join(folder, entry)
                    if os.path.isdir(path) and not os.path.islink(path):
                        os.rmdir(path)
                    else:
                        os.unlink(path)
                pathlib.Path(saved).write_bytes(EARLIER)
                if kind == "folder":
                    os.makedirs(signature)
                elif kind == "fifo":
                    os.mkfifo(signature)
                else:
                    os.symlink("/dev/null", signature)
                server = self.server("--sign-key", self.keys.maker)
                before = listing(folder)

                result = self.run_cli("--save", saved, server=server, key=self.keys.maker_public if keyed else None)

                if text is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(pathlib.Path(saved).read_bytes(), UPDATE)
                    self.assertTrue(os.path.isdir(signature))
                    continue
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.splitlines(), ["quarn-update: " + text])
                self.assertEqual(request_count(server), 0)
                self.assertEqual(listing(folder), before)

    def test_the_update_and_its_signature_are_saved_together_or_not_at_all(self):
        """Run as nobody (setpriv): PATH in a folder of nobody's own, PATH.sig nobody's link
        to where nobody may not put the signature. The signature fails after the update
        could have been put in place; PATH keeps its earlier update all the same, and no
        temporary file is left in either folder."""
        if os.geteuid() != 0:
            self.skipTest("needs root: setpriv to another user")
        os.chmod(self.dir.name, 0o711)  # nobody may pass through to the folders below
        own = os.path.join(self.dir.name, "nobodys")
        shared = os.path.join(self.dir.name, "shared")  # root's, anyone may write it, sticky (as /tmp)
        roots = os.path.join(self.dir.name, "roots")  # root's, no one else may write it
        for folder, owner, mode in ((own, NOBODY, 0o755), (shared, 0, 0o1777), (roots, 0, 0o755)):
            os.makedirs(folder)
            os.chown(folder, owner, owner)
            os.chmod(folder, mode)
        saved = os.path.join(own, "update.bin")
        signature = saved + ".sig"
        cases = [
            # name, where the link PATH.sig leads, the text
            # A sticky folder lets nobody make a file in it, but not rename one over root's:
            # the update could go in first, and must come out again.
            ("root's signature file in a shared sticky folder", os.path.join(shared, "update.bin.sig"),
             f"The update could not be saved as {signature} (renaming failed: Operation not permitted)."),
            ("root's signature file in root's folder", os.path.join(roots, "update.bin.sig"),
             f"The update could not be saved as {signature} (a new file beside it could not be made: Permission "
             "denied)."),
        ]
        server = self.server("--sign-key", self.keys.maker)
        as_nobody = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
        for name, leads_to, text in cases:
            with self.subTest(name):
                pathlib.Path(leads_to).write_bytes(EARLIER_SIGNATURE)
                os.chmod(leads_to, 0o644)
                subprocess.run([*as_nobody, "sh", "-c", 'rm -f "$1" "$2" && printf "%s" "$3" > "$1" && ln -s "$4" "$2"',
                                "sh", saved, signature, EARLIER.decode(), leads_to], check=True)
                before = {folder: listing(folder) for folder in (own, shared, roots)}
                asked = request_count(server)
                env = dict(os.environ, QUARN_UPDATE_SERVER=server, QUARN_STALL_SECONDS="5",
                           XDG_CONFIG_HOME=self.config, QUARN_UPDATE_KEY=self.keys.maker_public)

                result = subprocess.run([*as_nobody, QUARN_UPDATE, "--save", saved], env=env, capture_output=True,
                                        text=True, timeout=60)

                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.splitlines(), ["quarn-update: " + text])
                # Downloaded and checked: the refusal came only when the pair was saved.
                self.assertEqual(request_count(server), asked + 1)
                self.assertEqual({folder: listing(folder) for folder in before}, before)

        # Where nobody may put both, both are saved, and the signature is the update's.
        os.unlink(signature)
        subprocess.run([*as_nobody, "ln", "-s", os.path.join(own, "signature"), signature], check=True)
        result = subprocess.run([*as_nobody, QUARN_UPDATE, "--save", saved], env=env, capture_output=True, text=True,
                                timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(pathlib.Path(saved).read_bytes(), UPDATE)
        der = os.path.join(self.dir.name, "signature.der")
        pathlib.Path(der).write_bytes(__import__("base64").b64decode(pathlib.Path(signature).read_text()))
        public = os.path.join(self.dir.name, "maker.pub.pem")
        signature_cases.openssl("pkey", "-in", self.keys.maker, "-pubout", "-out", public)
        signature_cases.openssl("dgst", "-sha256", "-verify", public, "-signature", der, saved)


if __name__ == "__main__":
    unittest.main()
