"""Answers that are not an update, end to end: the real quarn-update and quarn-sim against
a raw-socket server in this test that sends each answer byte for byte. A captive portal's
page, a text page, JSON or half of a file must leave the simulated Quarn's record as it
was, with the exit status and the exact texts docs/troubleshooting.md gives; an update sent as
application/octet-stream, with no Content-Type or with a whole Content-Range is written
whole. The same holds for --sha256 on a plain download, and for the server's words."""

import base64
import hashlib
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from quarn_test_support import expected_record as protocol, read_record  # noqa: E402
from raw_http_server import RawServer, answer  # noqa: E402
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

QUARN_UPDATE = os.environ["QUARN_UPDATE"]
QUARN_SIM = os.environ["QUARN_SIM"]

UPDATE_TARGET = "/device/update?version=2.0"
UPDATE = bytes((i * 7 + 3) & 0xFF for i in range(50000))
EARLIER = bytes((i * 13 + 1) & 0xFF for i in range(1024 + 2048))

NOT_DOWNLOADED = texts.kNothingDownloaded
DIGEST_MISMATCH = texts.kDigestMismatch


def text_page(media_type):
    return (f"The update server sent a text page ({media_type}) instead of the update, so the download was stopped "
            "and nothing was written. A network that wants you to sign in first (in a hotel, say) answers this "
            "way: sign in with a web browser, then try again.")


def part_of_a_file(content_range):
    return (f"The update server sent only part of a file (Content-Range: {content_range}) instead of the whole "
            "update, so the download was stopped and nothing was written.")


def portal_page():
    """A captive portal's login page of 4096 bytes, as a hotel's network sends it."""
    page = ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Hotel Wi-Fi</title></head>\n"
            "<body><h1>Welcome</h1><p>Enter your room number and name to go online.</p>\n"
            "<form method=\"post\" action=\"/login\"><input name=\"room\"><input name=\"name\">"
            "<button>Connect</button></form>\n")
    page += "<!-- padding -->\n" * ((4096 - len(page) - 15) // 17)
    page += "</body></html>\n"
    return (page + " " * (4096 - len(page))).encode("ascii")


class Sim:
    """A simulated Quarn whose record holds an earlier whole update already: what a run
    writes comes after it, and a run that writes nothing leaves it byte for byte."""

    def __init__(self, folder):
        self.folder = os.path.join(folder, "quarns")
        os.makedirs(self.folder)
        self.record = os.path.join(folder, "record.txt")
        with open(self.record, "w") as f:
            f.writelines(f"{length} {digest}\n" for length, digest in protocol(EARLIER))
        with open(self.record, "rb") as f:
            self.before = f.read()
        self.process = subprocess.Popen([QUARN_SIM, "--dir", self.folder, "--record", self.record],
                                        stdout=subprocess.PIPE, text=True)
        if not self.process.stdout.readline():
            raise RuntimeError("quarn-sim did not start")

    def record_bytes(self):
        with open(self.record, "rb") as f:
            return f.read()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def run_update(folder, server, *options):
    env = dict(os.environ, QUARN_SIM_DIR=folder, QUARN_UPDATE_SERVER=server, QUARN_STALL_SECONDS="5",
               XDG_CONFIG_HOME=os.path.join(os.path.dirname(folder), "config"), no_proxy="*")
    return subprocess.run([QUARN_UPDATE, "--wait", "5", *options], env=env, capture_output=True, text=True,
                          errors="replace", timeout=120)


def digest_line(name, algorithm, data):
    return f"{name}: {algorithm}=" + base64.b64encode(hashlib.new(algorithm.lower().replace("-", ""),
                                                                   data).digest()).decode("ascii")


class AnswersThatAreNotAnUpdate(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="qn-answer")
        self.runs = 0

    def tearDown(self):
        self.dir.cleanup()

    def attempt(self, answers, *options):
        """One run of quarn-update against a fresh server and a fresh simulated Quarn."""
        self.runs += 1
        folder = os.path.join(self.dir.name, str(self.runs))
        os.makedirs(folder)
        server = RawServer(answers)
        sim = Sim(folder)
        try:
            result = run_update(sim.folder, server.address, *options)
        finally:
            sim.stop()
            server.close()
        return result, sim, server

    def test_each_answer_that_is_not_an_update_leaves_the_quarn_untouched(self):
        portal = portal_page()
        self.assertEqual(len(portal), 4096)
        half = UPDATE[:25000]
        length = f"Content-Length: {len(UPDATE)}"
        cases = [
            # name, answers by target, options, exit status, what standard error says
            ("a captive portal's login page",
             {UPDATE_TARGET: answer(200, ["Content-Type: text/html; charset=utf-8", f"Content-Length: {len(portal)}",
                                          "Connection: close"], portal)},
             [], 1, [text_page("text/html"), NOT_DOWNLOADED]),
            ("the portal behind a redirect",
             {UPDATE_TARGET: answer(302, ["Location: /portal/login?from=update", "Content-Length: 0"]),
              "/portal/login?from=update": answer(200, ["Content-Type: text/html", f"Content-Length: {len(portal)}"],
                                                  portal)},
             [], 1, [text_page("text/html"), NOT_DOWNLOADED]),
            ("a text page",
             {UPDATE_TARGET: answer(200, ["Content-Type: TEXT/plain ; charset=us-ascii", "Content-Length: 12"],
                                    b"Maintenance\n")},
             [], 1, [text_page("text/plain"), NOT_DOWNLOADED]),
            ("JSON",
             {UPDATE_TARGET: answer(200, ["Content-Type: application/json", "Content-Length: 17"],
                                    b'{"update": null}\n')},
             [], 1, [text_page("application/json"), NOT_DOWNLOADED]),
            ("half of the file on a 200",
             {UPDATE_TARGET: answer(200, ["Content-Range: bytes 0-24999/50000", f"Content-Length: {len(half)}"],
                                    half)},
             [], 1, [part_of_a_file("bytes 0-24999/50000"), NOT_DOWNLOADED]),
            ("another update than the digest given",
             {UPDATE_TARGET: answer(200, [length], UPDATE)},
             ["--sha256", hashlib.sha256(EARLIER).hexdigest()], 1, [DIGEST_MISMATCH, NOT_DOWNLOADED]),
            ("a SHA-512 digest of the server's that the body does not have",
             {UPDATE_TARGET: answer(200, [length, digest_line("Digest", "SHA-512", EARLIER)], UPDATE)},
             [], 1, ["The update did not arrive intact: its SHA-512 digest differs from the one in the update "
                     "server's Digest header, so it was not used.", NOT_DOWNLOADED]),
            # The controls: what the maker's server may send is written whole.
            ("the update as application/octet-stream",
             {UPDATE_TARGET: answer(200, ["Content-Type: application/octet-stream", length], UPDATE)},
             [], 0, []),
            ("the update with no Content-Type",
             {UPDATE_TARGET: answer(200, [length], UPDATE)}, [], 0, []),
            ("the update with a Content-Range of the whole",
             {UPDATE_TARGET: answer(200, ["Content-Range: bytes 0-49999/50000", length], UPDATE)}, [], 0, []),
            ("the update with the digest given",
             {UPDATE_TARGET: answer(200, ["Content-Type: application/x-quarn-update", length], UPDATE)},
             ["--sha256", hashlib.sha256(UPDATE).hexdigest().upper()], 0, []),
            ("the update with a SHA-512 digest that matches",
             {UPDATE_TARGET: answer(200, [length, digest_line("Digest", "SHA-512", UPDATE)], UPDATE)}, [], 0, []),
            ("the update with a digest in an algorithm that is not checked: said, then written",
             {UPDATE_TARGET: answer(200, [length, digest_line("Digest", "MD5", UPDATE)], UPDATE)}, [], 0,
             ["The update server's Digest header gives a digest of the update in MD5, which this updater cannot "
              "check, so the update was not checked against it."]),
        ]
        for name, answers, options, status, said in cases:
            with self.subTest(name):
                result, sim, server = self.attempt(answers, *options)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(result.stderr.splitlines(), ["quarn-update: " + line for line in said])
                if status == 0:
                    self.assertIn(texts.kFinished, result.stdout)
                    self.assertEqual(read_record(sim.record), protocol(EARLIER) + protocol(UPDATE))
                else:
                    self.assertNotIn("successfully", result.stdout)
                    self.assertEqual(sim.record_bytes(), sim.before, "the Quarn's record changed")
                self.assertIn(UPDATE_TARGET, server.requests)

    def test_the_servers_words_are_shown_as_they_would_not_show_themselves(self):
        """A folded X-Quarn-Error keeps its second line; bidirectional controls, which
        reorder a line, and bytes that are not UTF-8 are shown as \\xNN."""
        cases = [
            ("folded", b"X-Quarn-Error: Updates are paused\r\n\tuntil 10:00.", "Updates are paused until 10:00."),
            ("a right-to-left override", "X-Quarn-Error: see \u202eexe.gnp\u202c now".encode("utf-8"),
             "see \\xe2\\x80\\xaeexe.gnp\\xe2\\x80\\xac now"),
            ("an isolate", "X-Quarn-Error: a\u2067b\u2069c".encode("utf-8"), "a\\xe2\\x81\\xa7b\\xe2\\x81\\xa9c"),
            ("bytes that are not UTF-8", b"X-Quarn-Error: caf\xe9 \xff\xfe done", "caf\\xe9 \\xff\\xfe done"),
        ]
        for name, line, shown in cases:
            with self.subTest(name):
                raw = b"HTTP/1.1 500 Internal Server Error\r\n" + line + b"\r\nContent-Length: 0\r\n\r\n"
                result, sim, _ = self.attempt({UPDATE_TARGET: raw})
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.splitlines(), ["quarn-update: " + shown, "quarn-update: " + NOT_DOWNLOADED])
                self.assertEqual(sim.record_bytes(), sim.before)


if __name__ == "__main__":
    unittest.main()
