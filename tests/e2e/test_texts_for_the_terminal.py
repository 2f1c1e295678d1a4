"""What the programs write for a person where there is no window to show it in, end to end:
the real QuarnUpdater started where no display can be opened says so in one line on
standard error and ends with status 1, without Qt's own lines and without a core dump; and
under a locale whose encoding is not UTF-8 (de_DE.ISO-8859-1, compiled for the test into a
folder of its own with localedef, LOCPATH) both programs write their texts in that
encoding, each character it lacks as an ASCII escape (\\u201e). The expected bytes come from
the German catalogue and Python's own codec for the encoding."""

import os
import re
import subprocess
import sys
import tempfile
import unittest
from xml.etree import ElementTree
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

QUARN_UPDATE = os.environ["QUARN_UPDATE"]
QUARN_WINDOW = os.environ["QUARN_WINDOW"]
TRANSLATIONS_DIR = os.environ["QUARN_TRANSLATIONS_DIR"]

NO_DISPLAY = texts.kNoDisplay
LATIN1_LOCALE = "de_DE.ISO-8859-1"
# The variables that name a display, a platform or a language: each run sets its own.
RUN_VARIABLES = ["DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE",
                 "LANG", "LOCPATH"]


def german():
    root = ElementTree.parse(os.path.join(TRANSLATIONS_DIR, "quarn_de.ts")).getroot()
    return {m.findtext("source"): m.findtext("translation") for m in root.iter("message")}


def in_latin1(text):
    """`text` as a Latin-1 terminal is to receive it: its letters as Latin-1 bytes, each
    character Latin-1 lacks as \\uXXXX."""
    return b"".join(c.encode("latin-1") if ord(c) < 256 else f"\\u{ord(c):04x}".encode("ascii") for c in text)


def make_locale(folder, name):
    os.makedirs(folder, exist_ok=True)
    source, charmap = name.split(".")
    result = subprocess.run(["localedef", "-i", source, "-f", charmap, os.path.join(folder, name)],
                            capture_output=True, text=True, timeout=120)
    # localedef warns (exit status 1) about details of some sources and still writes them.
    if not os.path.exists(os.path.join(folder, name, "LC_CTYPE")):
        raise RuntimeError(f"localedef could not make {name} (are the locale sources, Debian package locales, "
                           f"installed?):\n{result.stdout}{result.stderr}")


class TextsForTheTerminal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="qn-texts")
        cls.locales = os.path.join(cls.dir.name, "locales")
        make_locale(cls.locales, LATIN1_LOCALE)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def environment(self, **extra):
        env = {name: value for name, value in os.environ.items() if name not in RUN_VARIABLES}
        env.update(XDG_CONFIG_HOME=os.path.join(self.dir.name, "config"),
                   XDG_STATE_HOME=os.path.join(self.dir.name, "state"),
                   XDG_RUNTIME_DIR=os.path.join(self.dir.name, "runtime"), **extra)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        return env

    def run_window(self, env):
        return subprocess.run([QUARN_WINDOW], env=env, capture_output=True, timeout=60, cwd=self.dir.name)

    def test_the_window_without_a_display_says_so_in_one_line(self):
        cases = [
            ("no display at all", {}),
            ("an X display that is not there", {"DISPLAY": ":93"}),
            ("a Wayland display that is not there", {"WAYLAND_DISPLAY": "wayland-93"}),
            ("both, neither there", {"DISPLAY": ":93", "WAYLAND_DISPLAY": "wayland-93"}),
            ("X asked for by name", {"QT_QPA_PLATFORM": "xcb"}),
            ("Wayland asked for by name", {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-93"}),
        ]
        for name, display in cases:
            with self.subTest(name):
                result = self.run_window(self.environment(LANGUAGE="en", LANG="C.UTF-8", **display))
                # Status 1, not a signal's (an abort is -6 here, 134 from a shell).
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.decode("utf-8"), f"QuarnUpdater: {NO_DISPLAY}\n")
                self.assertEqual(result.stdout, b"")

    def test_the_window_without_a_display_in_the_users_language_and_encoding(self):
        text = german()[NO_DISPLAY]
        self.assertRegex(text, "[äöüß]")
        cases = [
            ("German in UTF-8", {"LANGUAGE": "de", "LANG": "C.UTF-8"}, f"QuarnUpdater: {text}\n".encode("utf-8")),
            ("German in Latin-1", {"LANG": LATIN1_LOCALE, "LOCPATH": self.locales},
             b"QuarnUpdater: " + in_latin1(text) + b"\n"),
        ]
        for name, language, expected in cases:
            with self.subTest(name):
                result = self.run_window(self.environment(**language))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, expected)

    def test_quarn_update_writes_in_the_locales_encoding(self):
        catalogue = german()
        unexpected = catalogue[texts.kUnexpectedArgument].replace("%1", "Größe")
        self.assertRegex(unexpected, "[\u201c\u201e]", "the German text has quotes Latin-1 lacks")
        env = self.environment(LANG=LATIN1_LOCALE, LOCPATH=self.locales)
        # The argument comes from the command line in the locale's encoding too.
        result = subprocess.run([QUARN_UPDATE, "Größe".encode("latin-1")], env=env, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 64, result.stderr)
        first, rest = result.stderr.split(b"\n", 1)
        # The argument's bytes are not UTF-8: shown as their values, never raw.
        self.assertEqual(first, b"quarn-update: " + in_latin1(unexpected.replace("Größe", "Gr\\xf6\\xdfe")))
        # The usage after it: German letters in Latin-1, nothing in UTF-8.
        usage = rest.decode("latin-1")
        self.assertRegex(usage, "[äöüß]")
        self.assertIsNone(re.search(rb"[\xc2-\xf4][\x80-\xbf]", result.stderr), result.stderr)

        # The same run in UTF-8, with the argument in UTF-8, says it in UTF-8.
        env = self.environment(LANGUAGE="de", LANG="C.UTF-8")
        result = subprocess.run([QUARN_UPDATE, "Größe"], env=env, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 64, result.stderr)
        self.assertEqual(result.stderr.split(b"\n", 1)[0], f"quarn-update: {unexpected}".encode("utf-8"))

    def test_json_lines_stay_utf8_under_latin1(self):
        env = self.environment(LANG=LATIN1_LOCALE, LOCPATH=self.locales, QUARN_SIM_DIR=os.path.join(self.dir.name, "none"))
        result = subprocess.run([QUARN_UPDATE, "--json", "Größe"], env=env, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 64, result.stderr)
        last = result.stdout.decode("utf-8").splitlines()[-1]
        self.assertIn('"result":"usage"', last)
        self.assertIn("unexpected argument", last)


if __name__ == "__main__":
    unittest.main()
