"""Several Quarns with quarn-update, end to end with the real binary, the local update
server and real quarn-sim processes in one folder: --list, --device, and --all writing
every Quarn at once from one download, one failing alone, one left to another updater."""

import hashlib
import json
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from quarn_test_support import PeerFolderTestCase, expected_record as protocol, read_record, request_count  # noqa: E402
from test_quarn_update import QUARN_UPDATE  # noqa: E402
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

UPDATE = bytes((i * 13 + 5) & 0xFF for i in range(1024 + 200 * 2048 + 77))
UPDATED = texts.kFinished
GONE = texts.kUpdateResult["DeviceGone"]
NOT_OPENED = texts.kUpdateResult["PipeNotOpened"]
HELD = texts.kUpdateResult["AnotherUpdater"]


class SeveralQuarns(PeerFolderTestCase):
    folder_prefix = "qs"

    def setUp(self):
        super().setUp()
        self.update = self.dir.path("update.bin", UPDATE)

    def sim(self, name, *options):
        """A simulated Quarn quarn-NAME with its own record."""
        self.dir.sim("--id", name, *options, record=self.record(name))

    def record(self, name):
        return os.path.join(self.dir.name, f"record-{name}.txt")

    def server(self):
        return self.dir.server("--scenario", "ok", "--update", self.update).server_address

    def environment(self, server="127.0.0.1:9"):
        return dict(os.environ, QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER=server, QUARN_STALL_SECONDS="5",
                    QUARN_WRITE_STALL_SECONDS="5", XDG_STATE_HOME=self.state,
                    XDG_CONFIG_HOME=self.config)

    def run_cli(self, *args, server="127.0.0.1:9", timeout=120):
        return subprocess.run([QUARN_UPDATE, *args], env=self.environment(server), capture_output=True, text=True,
                              timeout=timeout)

    def history(self):
        result = self.run_cli("--history", "--json")
        return [e for e in map(json.loads, result.stdout.splitlines()) if e["event"] == "history"]

    @staticmethod
    def events(result):
        return [json.loads(line) for line in result.stdout.splitlines()]

    # --list

    def test_the_quarns_attached_are_listed_by_id_in_name_order(self):
        empty = self.run_cli("--list")
        self.assertEqual((empty.returncode, empty.stdout), (0, ""), empty.stderr)
        self.assertIn(texts.kNoQuarnAttached, empty.stderr)

        for name in ("c", "a", "b"):
            self.sim(name)
        result = self.run_cli("--list")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = [line.split() for line in result.stdout.splitlines()]
        self.assertEqual(lines, [[f"quarn-{n}", os.path.join(self.sim_dir, f"quarn-{n}")] for n in "abc"])

        listed = self.events(self.run_cli("--list", "--json"))
        self.assertEqual([(e["device"], e["where"], e["serial"]) for e in listed[:-1]],
                         [(f"quarn-{n}", os.path.join(self.sim_dir, f"quarn-{n}"), "") for n in "abc"])
        self.assertEqual(listed[-1], {"event": "outcome", "result": "list", "text": "", "exit": 0})

    def test_options_that_do_not_go_together_are_a_wrong_command_line(self):
        cases = [
            (["--device", "quarn-a", "--all"], "--device and --all cannot be used together"),
            (["--list", "--file", "x"], "--list goes alone"),
            (["--list", "--wait", "3"], "--list goes alone"),
            (["--all", "--save", "x"], "--save writes no Quarn"),
            (["--device", "quarn-a", "--device", "quarn-b"], "--device may be given only once"),
            (["--device", "two words"], "--device needs the id or the serial"),
            (["--history", "--all"], "--history goes alone"),
        ]
        for args, reason in cases:
            with self.subTest(args=args):
                result = self.run_cli(*args, "--json")
                self.assertEqual(result.returncode, 64, result.stderr)
                self.assertIn(reason, result.stderr)
                self.assertEqual(self.events(result)[-1]["result"], "usage")

    # --device

    def test_device_writes_only_the_quarn_named(self):
        self.sim("a")
        self.sim("b")
        result = self.run_cli("--device", "quarn-b", "--file", self.update, "--wait", "5")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_record(self.record("b")), protocol(UPDATE))
        self.assertEqual(read_record(self.record("a")), [], "a Quarn that was not named was written")
        # Named by its id, as --list and --device name it.
        self.assertEqual([(e["quarn"], e["serial"]) for e in self.history()], [("quarn-b", "")])

    def test_several_quarns_without_device_are_never_guessed(self):
        """No Quarn is picked for the user: the run is a wrong command line that lists the
        Quarns attached and names --device and --all; nothing is downloaded or written."""
        self.sim("a")
        self.sim("b")
        server = self.server()
        text = ("2 Quarns are attached (quarn-a; quarn-b): say which one to write with --device ID, or write them "
                "all with --all")
        for source in (["--file", self.update], []):
            for json_option in ([], ["--json"]):
                with self.subTest(source=source, json=json_option):
                    result = self.run_cli(*source, *json_option, "--wait", "5", server=server)
                    self.assertEqual(result.returncode, 64, result.stderr)
                    self.assertTrue(result.stderr.startswith(f"quarn-update: {text}\n"), result.stderr)
                    self.assertIn("quarn-update --device ID | --all", result.stderr)
                    if json_option:
                        self.assertEqual(self.events(result)[-1],
                                         {"event": "outcome", "result": "usage", "text": text, "exit": 64})
        self.assertEqual(self.server_requests(server), 0, "an update was downloaded")
        self.assertEqual(read_record(self.record("a")) + read_record(self.record("b")), [])
        self.assertEqual(self.history(), [])

    def test_with_several_attached_the_texts_of_a_write_name_its_quarn(self):
        self.sim("a")
        self.sim("b", "--vanish-after", "5")
        written = self.run_cli("--device", "quarn-a", "--file", self.update, "--wait", "5")
        self.assertEqual(written.returncode, 0, written.stderr)
        self.assertIn(f"Quarn quarn-a: {UPDATED}\n", written.stdout)
        failed = self.run_cli("--device", "quarn-b", "--file", self.update, "--wait", "5", "--json")
        self.assertEqual(failed.returncode, 1, failed.stderr)
        self.assertIn(f"quarn-update: Quarn quarn-b: {GONE}\n", failed.stderr)
        self.assertEqual(self.events(failed)[-1]["text"], f"Quarn quarn-b: {GONE}")
        # One Quarn alone needs no name, and is written without --device.
        for sim in self.peers[1:]:
            sim.stop()
        del self.peers[1:]
        alone = self.run_cli("--file", self.update, "--wait", "5")
        self.assertEqual(alone.returncode, 0, alone.stderr)
        self.assertNotIn("Quarn quarn-a:", alone.stdout)
        self.assertEqual(read_record(self.record("a")), protocol(UPDATE) * 2)

    def test_an_unknown_device_names_the_ids_attached(self):
        self.sim("a")
        self.sim("b")
        started = time.monotonic()
        result = self.run_cli("--device", "quarn-z", "--file", self.update, "--wait", "2", "--json")
        self.assertGreaterEqual(time.monotonic() - started, 1.5, "the wait was not waited")
        self.assertEqual(result.returncode, 2, result.stderr)
        text = "no Quarn with the id or serial quarn-z appeared within 2 s. The Quarns attached are: quarn-a, quarn-b."
        self.assertIn(text, result.stderr)
        self.assertEqual(self.events(result)[-1], {"event": "outcome", "result": "no_device", "text": text, "exit": 2})
        self.assertEqual(read_record(self.record("a")) + read_record(self.record("b")), [])

        for sim in self.peers:
            sim.stop()
        self.peers.clear()
        none = self.run_cli("--device", "quarn-z", "--wait", "0")
        self.assertEqual(none.returncode, 2)
        self.assertIn("no Quarn with the id or serial quarn-z appeared within 0 s, and no Quarn is attached.",
                      none.stderr)

    # --all

    def test_all_writes_every_quarn_from_one_download(self):
        names = ["a", "b", "c", "d"]
        for name in names:
            self.sim(name, "--write-delay-us", "300")
        server = self.server()
        result = self.run_cli("--all", "--json", "--wait", "5", server=server)
        self.assertEqual(result.returncode, 0, result.stderr)
        for name in names:
            self.assertEqual(read_record(self.record(name)), protocol(UPDATE), f"quarn-{name}")
        self.assertEqual(self.server_requests(server), 1, "the update was downloaded more than once")

        events = self.events(result)
        ids = {f"quarn-{n}" for n in names}
        updates = [e for e in events if e.get("step") == "update"]
        self.assertTrue(updates)
        self.assertTrue(all(e.get("device") in ids for e in updates), "an update event without its Quarn")
        for quarn in ids:
            percents = [e["percent"] for e in updates if e["event"] == "progress" and e["device"] == quarn]
            self.assertEqual(percents, sorted(percents))
            self.assertEqual(percents[-1], 100, quarn)
        self.assertEqual(sorted((e["device"], e["result"], e["text"]) for e in events if e["event"] == "quarn"),
                         [(q, "updated", UPDATED) for q in sorted(ids)])
        self.assertEqual(events[-1], {"event": "outcome", "result": "updated", "text": "4 of 4 Quarns updated.",
                                      "exit": 0})
        self.assertEqual(sorted(e["quarn"] for e in self.history()), [f"quarn-{n}" for n in names])
        self.assertEqual({e["sha256"] for e in self.history()}, {hashlib.sha256(UPDATE).hexdigest()})

    def server_requests(self, server):
        return request_count(server)

    def test_a_quarn_that_vanishes_or_refuses_fails_alone_and_the_others_are_written_whole(self):
        self.sim("a", "--write-delay-us", "300")
        self.sim("b", "--write-delay-us", "300", "--vanish-after", "40")
        self.sim("c", "--refuse-pipe")
        self.sim("d", "--write-delay-us", "300")
        result = self.run_cli("--all", "--file", self.update, "--wait", "5")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(read_record(self.record("a")), protocol(UPDATE))
        self.assertEqual(read_record(self.record("d")), protocol(UPDATE))
        self.assertEqual(read_record(self.record("b")), protocol(UPDATE, taken=40))
        self.assertEqual(read_record(self.record("c")), [])
        # The summary names each Quarn with its result.
        self.assertIn(f"Quarn quarn-a: {UPDATED}\n", result.stdout)
        self.assertIn(f"Quarn quarn-b: {GONE}\n", result.stdout)
        self.assertIn(f"Quarn quarn-c: {NOT_OPENED}\n", result.stdout)
        self.assertIn(f"Quarn quarn-d: {UPDATED}\n", result.stdout)
        self.assertIn("quarn-update: 2 of 4 Quarns updated.", result.stderr)
        # Off a terminal every Quarn's bar has its own lines.
        for name in "abd":
            self.assertRegex(result.stdout, rf"quarn-{name}  Update +\[#+\.*\] \d+%")
        results = {e["quarn"]: e["result"] for e in self.history()}
        self.assertEqual(results, {"quarn-a": "updated", "quarn-b": "failed", "quarn-c": "failed",
                                   "quarn-d": "updated"})

    def test_a_quarn_another_updater_holds_is_left_to_it(self):
        self.sim("a", "--write-delay-us", "20000")  # about 4 s for the whole update
        self.sim("b")
        other = subprocess.Popen([QUARN_UPDATE, "--device", "quarn-a", "--file", self.update, "--json"],
                                 env=self.environment(), stdout=subprocess.PIPE, text=True)
        try:
            # Once the other updater is writing quarn-a, --all finds it held.
            for line in other.stdout:
                event = json.loads(line)
                if event["event"] == "progress" and event["step"] == "update":
                    break
            # The update bar is shown (at 0 %) from the start of the read; the Quarn is being
            # written once it has taken its first write.
            deadline = time.monotonic() + 30
            while not (os.path.exists(self.record("a")) and os.path.getsize(self.record("a")) > 0):
                self.assertLess(time.monotonic(), deadline, "the other updater never wrote quarn-a")
                time.sleep(0.01)
            result = self.run_cli("--all", "--file", self.update, "--json")
            rest = other.stdout.read()
        finally:
            other.wait(timeout=60)
            other.stdout.close()
        self.assertEqual(result.returncode, 1, result.stderr)
        outcomes = {e["device"]: (e["result"], e["text"]) for e in self.events(result) if e["event"] == "quarn"}
        self.assertEqual(outcomes, {"quarn-a": ("failed", HELD), "quarn-b": ("updated", UPDATED)})
        self.assertEqual(other.returncode, 0, rest)
        # quarn-a holds exactly one whole update, the other updater's.
        self.assertEqual(read_record(self.record("a")), protocol(UPDATE))
        self.assertEqual(read_record(self.record("b")), protocol(UPDATE))

    def test_all_hands_every_writer_the_one_copy_of_the_update(self):
        names = ["a", "b", "c"]
        for name in names:
            self.sim(name, "--write-delay-us", "10000")
        run = subprocess.Popen([QUARN_UPDATE, "--all", "--file", self.update, "--json"], env=self.environment(),
                               stdout=subprocess.PIPE, text=True)
        try:
            for line in run.stdout:
                if json.loads(line)["event"] == "progress" and json.loads(line).get("device"):
                    break
            mapped = self.update_mappings(run.pid)
            run.stdout.read()
        finally:
            run.wait(timeout=60)
            run.stdout.close()
        self.assertEqual(run.returncode, 0)
        # Three writers, each mapping the same memory file, sealed: one copy of the update.
        self.assertEqual(len(mapped), 3, mapped)
        self.assertEqual(len(set(mapped.values())), 1, mapped)
        for name in names:
            self.assertEqual(read_record(self.record(name)), protocol(UPDATE))

    @staticmethod
    def update_mappings(front_end):
        """The writers started by `front_end`, each with the inode of the memory file holding
        the update that it maps."""
        found = {}
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                if parent != front_end:
                    continue
                with open(f"/proc/{pid}/maps") as f:
                    inodes = {line.split()[4] for line in f if "memfd:quarn-update" in line}
            except (FileNotFoundError, ProcessLookupError, IndexError):
                continue
            if inodes:
                found[pid] = inodes.pop()
        return found

    def test_all_waits_for_a_quarn_and_says_when_none_came(self):
        started = time.monotonic()
        result = self.run_cli("--all", "--file", self.update, "--wait", "1", "--json")
        self.assertGreaterEqual(time.monotonic() - started, 0.9)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(self.events(result)[-1]["result"], "no_device")


if __name__ == "__main__":
    unittest.main(verbosity=2)
