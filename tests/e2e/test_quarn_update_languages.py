"""quarn-update in the user's language, end to end with the real binary, the local update
server and quarn-sim; and the catalogues themselves: complete, in line with the texts
the program has, and named in the menu entry."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_quarn_update import QUARN_SIM, QUARN_UPDATE, SERVER_SCRIPT, Peer, generated_update  # noqa: E402
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

TRANSLATIONS_DIR = os.environ["QUARN_TRANSLATIONS_DIR"]
TEXTS_HEADER = os.environ["QUARN_TEXTS_HEADER"]
DESKTOP_ENTRY = os.environ["QUARN_DESKTOP_ENTRY"]
LUPDATE = os.environ["QUARN_LUPDATE"]
COMPILED_CATALOGUE_DUMP = os.environ["QUARN_COMPILED_CATALOGUE_DUMP"]
LANGUAGES = ["de", "fr", "es", "pt_BR", "ja", "zh_CN"]
BUTTON = texts.kUpdateButton
SERVER_WORDS = "Wartung bis 10:00 / maintenance until 10:00"


def catalogue_path(language):
    return os.path.join(TRANSLATIONS_DIR, f"quarn_{language}.ts")


def read_catalogue(path):
    """Each source text with its translation element."""
    root = ElementTree.parse(path).getroot()
    return {m.findtext("source"): m.find("translation") for m in root.iter("message")}


def translations(language):
    return {source: element.text for source, element in read_catalogue(catalogue_path(language)).items()}


# The environment of one run: the language variables are the test's alone.
LANGUAGE_VARIABLES = ["LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"]


class Catalogues(unittest.TestCase):
    def test_every_catalogue_translates_every_text_the_program_has(self):
        # The program's texts as lupdate finds them now, so that a text added to texts.h
        # without refreshing the catalogues fails here rather than ships in English.
        with tempfile.TemporaryDirectory() as folder:
            fresh = os.path.join(folder, "fresh.ts")
            subprocess.run([LUPDATE, "-silent", "-tr-function-alias", "QT_TR_NOOP+=QUARN_TEXT", "-locations",
                            "none", TEXTS_HEADER, "-ts", fresh], check=True, capture_output=True)
            program_texts = set(read_catalogue(fresh))
        self.assertGreater(len(program_texts), 40)
        for language in LANGUAGES:
            with self.subTest(language):
                catalogue = read_catalogue(catalogue_path(language))
                self.assertEqual(set(catalogue) - program_texts, set(), "texts the program no longer has")
                self.assertEqual(program_texts - set(catalogue), set(), "texts without a translation")
                for source, element in catalogue.items():
                    self.assertNotIn(element.get("type"), ("unfinished", "obsolete", "vanished"), source)
                    self.assertTrue((element.text or "").strip(), source)
                    # The same parts, each once: a lost %2 would drop a number from a text.
                    self.assertEqual(sorted(re.findall(r"%\d", element.text)), sorted(re.findall(r"%\d", source)),
                                     source)
                    # The names that stay: the device's, its switch position's, the
                    # files' and options' the user types. The button's label, with little
                    # room, may leave the device's name to the line above it.
                    for kept in ("Quarn", "D/L", "70-quarn.rules", "--sha256", "ca-certificates"):
                        if kept in source and not (kept == "Quarn" and source == BUTTON):
                            self.assertIn(kept, element.text, source)

    def test_the_compiled_tables_hold_every_catalogue_as_it_is(self):
        # The tables the front ends without Qt read are made from the same catalogues at
        # build time: every language, every translation, byte for byte.
        lines = subprocess.run([COMPILED_CATALOGUE_DUMP], check=True, capture_output=True,
                               text=True, encoding="utf-8").stdout.split("\n")[:-1]
        self.assertEqual(len(lines) % 3, 0)
        tables = {}
        for at in range(0, len(lines), 3):
            language, english, translation = (line.replace("\\n", "\n") for line in lines[at:at + 3])
            self.assertNotIn(english, tables.setdefault(language, {}), language)
            tables[language][english] = translation
        self.assertEqual(sorted(tables), sorted(LANGUAGES))
        for language in LANGUAGES:
            with self.subTest(language):
                self.assertEqual(tables[language], translations(language))

    def test_the_menu_entry_is_named_in_every_language(self):
        with open(DESKTOP_ENTRY, encoding="utf-8") as entry:
            keys = dict(line.rstrip("\n").split("=", 1) for line in entry if "=" in line)
        for language in LANGUAGES:
            with self.subTest(language):
                for key in ("Name", "Comment"):
                    localized = keys.get(f"{key}[{language}]", "")
                    self.assertTrue(localized.strip())
                    self.assertNotEqual(localized, keys[key])
                self.assertEqual(keys[f"Name[{language}]"], translations(language)[texts.kWindowTitle])


class Runs(unittest.TestCase):
    UPDATE = generated_update(1024 + 40 * 2048 + 7)

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="ql")
        self.sim_dir = os.path.join(self.dir.name, "sim")
        os.makedirs(self.sim_dir, mode=0o755)  # no one else may write it, whatever the umask
        self.peers = []
        update = os.path.join(self.dir.name, "served.bin")
        with open(update, "wb") as f:
            f.write(self.UPDATE)
        self.server_args = [sys.executable, SERVER_SCRIPT, "--port", "0", "--update", update,
                            "--error-text", SERVER_WORDS]

    def tearDown(self):
        for peer in reversed(self.peers):
            peer.stop()
        self.dir.cleanup()

    def server(self, scenario):
        peer = Peer([*self.server_args, "--scenario", scenario])
        self.peers.append(peer)
        return "127.0.0.1:" + peer.ready_line.split()[-1]

    def run_cli(self, language_env, server, *args, wait=5):
        env = {name: value for name, value in os.environ.items() if name not in LANGUAGE_VARIABLES}
        env.update(QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER=server, QUARN_STALL_SECONDS="3",
                   XDG_CONFIG_HOME=os.path.join(self.dir.name, "config"))
        env.update(language_env)
        return subprocess.run([QUARN_UPDATE, "--wait", str(wait), *args], env=env, capture_output=True, text=True,
                              timeout=120)

    # (name, environment, catalogue that must be shown; None for English)
    SETTINGS = [(language, {"LANGUAGE": language}, language) for language in LANGUAGES] + [
        ("German from LANG", {"LANG": "de_DE.UTF-8"}, "de"),
        ("German from LC_ALL", {"LC_ALL": "de_DE.UTF-8", "LANG": "C"}, "de"),
        ("the first listed language with a catalogue", {"LANGUAGE": "sv:ja:de"}, "ja"),
        ("English first in the list", {"LANGUAGE": "en_US:de"}, None),
        ("the C locale", {"LANG": "C"}, None),
        ("an unknown language", {"LANGUAGE": "sv", "LANG": "sv_SE.UTF-8"}, None),
    ]

    def test_an_update_is_told_in_the_users_language(self):
        server = self.server("ok")
        for name, env, language in self.SETTINGS:
            with self.subTest(name):
                shown = translations(language) if language else {}
                said = lambda text: shown.get(text, text)  # noqa: E731
                sim = Peer([QUARN_SIM, "--dir", self.sim_dir])
                try:
                    result = self.run_cli(env, server)
                finally:
                    sim.stop()
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.splitlines()
                for text in (texts.kDeviceReady, texts.kDownloading, texts.kDownloadComplete,
                             texts.kUpdating, texts.kFinished):
                    self.assertIn(said(text), lines)
                # The bars carry their labels in the language, padded to one width.
                download_bar = [line for line in lines if line.endswith("] 100%") and "#" in line][0]
                self.assertTrue(download_bar.startswith(said("Download")), download_bar)
                if language:
                    self.assertNotIn(texts.kFinished, result.stdout)

    def test_failures_are_told_in_the_users_language_and_the_servers_words_as_sent(self):
        cases = [
            # scenario, the program's own text (filled in), words that are the server's
            ("error", None, SERVER_WORDS),
            ("status-404", (texts.kHttpStatus, "404"), None),
            ("no-length", (texts.kNoLength, None), None),
        ]
        for scenario, own, servers in cases:
            server = self.server(scenario)
            sim = Peer([QUARN_SIM, "--dir", self.sim_dir])
            try:
                for language in [None, "de", "ja"]:
                    with self.subTest(scenario=scenario, language=language):
                        shown = translations(language) if language else {}
                        said = lambda text: shown.get(text, text)  # noqa: E731
                        result = self.run_cli({"LANGUAGE": language or "en"}, server)
                        self.assertEqual(result.returncode, 1, result.stderr)
                        lines = result.stderr.splitlines()
                        if own:
                            pattern, part = own
                            expected = said(pattern).replace("%1", part) if part else said(pattern)
                            self.assertIn("quarn-update: " + expected, lines)
                        if servers:
                            self.assertIn("quarn-update: " + servers, lines)
                        self.assertIn("quarn-update: " + said(
                            texts.kNothingDownloaded), lines)
            finally:
                sim.stop()

    def test_file_and_setting_problems_are_told_with_their_parts(self):
        missing = os.path.join(self.dir.name, "no-such-update.bin")
        cases = [
            # extra arguments and environment, the pattern, its parts (a part that is a
            # pattern of its own as (pattern, parts))
            (["--file", missing], {}, texts.kFileCannotBeOpened,
             [missing, "No such file or directory"]),
            (["--bogus"], {}, texts.kUnexpectedArgument, ["--bogus"]),
            (["--save"], {}, texts.kNeedsFileName, ["--save"]),
            (["--wait", "1", "--wait", "1"], {}, texts.kRepeatedOption, ["--wait"]),
            (["--save", "/dev/null"], {},
             texts.kSaveTargetNotAFile,
             ["/dev/null", (texts.kSaveKindDevice, [])]),
            ([], {"QUARN_STALL_SECONDS": "1e9"}, texts.kSettingWrong,
             ["QUARN_STALL_SECONDS", "1e9", (texts.kMustBeSeconds, ["3599"])]),
        ]

        def filled(catalogue, pattern, parts):
            text = catalogue.get(pattern, pattern)
            for number, part in enumerate(parts, 1):
                if isinstance(part, tuple):
                    part = filled(catalogue, *part)
                text = text.replace(f"%{number}", part)
            return text

        for arguments, env, pattern, parts in cases:
            for language in [None, "de", "zh_CN"]:
                with self.subTest(pattern=pattern, language=language):
                    catalogue = translations(language) if language else {}
                    result = self.run_cli(dict(env, LANGUAGE=language or "en"), "127.0.0.1:9", *arguments, wait=1)
                    self.assertNotEqual(result.returncode, 0)
                    self.assertEqual(result.stderr.splitlines()[0], "quarn-update: " + filled(catalogue, pattern, parts))

    def test_the_help_is_in_the_users_language(self):
        # The usage, then after a blank line its part for several Quarns, each translated.
        parts = [[source for source in translations("de") if source.startswith(start)][0]
                 for start in ("Usage: quarn-update", "Several Quarns:")]
        for language in [None, "fr", "ja"]:
            with self.subTest(language=language):
                result = self.run_cli({"LANGUAGE": language or "en"}, "127.0.0.1:9", "--help")
                self.assertEqual(result.returncode, 0, result.stderr)
                shown = [translations(language)[part] if language else part for part in parts]
                self.assertEqual(result.stdout, shown[0] + "\n" + shown[1])

    def test_the_servers_words_stay_as_sent_inside_the_translated_texts(self):
        # Words of the server that read like texts of the program: the button's "Done!",
        # and the program's own sentence for a status, filled in.
        cases = [
            # scenario, X-Quarn-Error, the line the server's answer gives (None: the program's own)
            ("error", "Done!", "Done!"),
            ("error", "HTTP Status Code 503", "HTTP Status Code 503"),
            ("status-503", None, None),
        ]
        for scenario, words, line in cases:
            arguments = [sys.executable, SERVER_SCRIPT, "--port", "0", "--scenario", scenario]
            if words:
                arguments += ["--error-text", words]
            server = Peer(arguments)
            self.peers.append(server)
            address = "127.0.0.1:" + server.ready_line.split()[-1]
            sim = Peer([QUARN_SIM, "--dir", self.sim_dir])
            try:
                for language in ["de", "ja"]:
                    with self.subTest(scenario=scenario, words=words, language=language):
                        shown = translations(language)
                        result = self.run_cli({"LANGUAGE": language}, address)
                        self.assertEqual(result.returncode, 1, result.stderr)
                        lines = result.stderr.splitlines()
                        expected = line or shown[texts.kHttpStatus].replace("%1", "503")
                        self.assertIn("quarn-update: " + expected, lines)
                        # Nor is it given as what the program would have said in these words.
                        if line:
                            translated = shown["Done!"] if line == "Done!" else \
                                shown[texts.kHttpStatus].replace("%1", "503")
                            self.assertNotIn(translated, result.stderr)
                        self.assertIn("quarn-update: " + shown[
                            texts.kNothingDownloaded], lines)
                        # The window's lines before it are in the language too.
                        self.assertIn(shown[texts.kDeviceReady], result.stdout.splitlines())
            finally:
                sim.stop()

    # (name, environment, catalogue that must be shown; None for English). LC_ALL, else
    # LC_MESSAGES, else LANG names the locale; the C locale means English whatever
    # LANGUAGE says, as gettext has it, so that scripts can rely on LC_ALL=C.
    LOCALES = [
        ("LC_ALL=C over LANGUAGE", {"LANGUAGE": "de", "LC_ALL": "C", "LANG": "de_DE.UTF-8"}, None),
        ("LC_MESSAGES=C over LANGUAGE", {"LANGUAGE": "de", "LC_MESSAGES": "C", "LANG": "de_DE.UTF-8"}, None),
        ("LANG=C with nothing above it", {"LANGUAGE": "de", "LANG": "C"}, None),
        ("LC_ALL=POSIX", {"LANGUAGE": "fr", "LC_ALL": "POSIX"}, None),
        ("LC_ALL=C over a German LC_MESSAGES", {"LC_ALL": "C", "LC_MESSAGES": "de_DE.UTF-8"}, None),
        ("LANG=C under a German LC_MESSAGES", {"LANGUAGE": "ja", "LC_MESSAGES": "de_DE.UTF-8", "LANG": "C"}, "ja"),
        ("a German LC_ALL over LANG=C", {"LC_ALL": "de_DE.UTF-8", "LANG": "C"}, "de"),
        ("LANGUAGE over C.UTF-8, which is not C", {"LANGUAGE": "de", "LANG": "C.UTF-8"}, "de"),
        ("LANGUAGE over a German LANG", {"LANGUAGE": "fr", "LANG": "de_DE.UTF-8"}, "fr"),
    ]

    def test_the_c_locale_means_english_whatever_language_says(self):
        usage, several = [[source for source in translations("de") if source.startswith(start)][0]
                          for start in ("Usage: quarn-update", "Several Quarns:")]
        for name, env, language in self.LOCALES:
            with self.subTest(name):
                shown = translations(language) if language else {}
                said = lambda text: shown.get(text, text)  # noqa: E731
                result = self.run_cli(env, "127.0.0.1:9", "--help")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, said(usage) + "\n" + said(several))
                # A failure of the command line, with its part, in the same language.
                result = self.run_cli(env, "127.0.0.1:9", "--bogus")
                self.assertEqual(result.returncode, 64, result.stderr)
                self.assertEqual(result.stderr.splitlines()[0],
                                 "quarn-update: " + said(texts.kUnexpectedArgument).replace("%1", "--bogus"))

    def test_json_stays_english_for_the_scripts_that_read_it(self):
        server = self.server("status-404")
        sim = Peer([QUARN_SIM, "--dir", self.sim_dir])
        try:
            result = self.run_cli({"LANGUAGE": "de"}, server, "--json")
        finally:
            sim.stop()
        self.assertEqual(result.returncode, 1, result.stderr)
        events = [json.loads(line) for line in result.stdout.splitlines()]
        written = json.dumps(events, ensure_ascii=False)
        self.assertIn("HTTP Status Code 404", written)
        self.assertIn(texts.kDeviceReady, written)
        self.assertNotIn(translations("de")[texts.kDeviceReady], written)
        # What a person reads beside it, on stderr, is German.
        self.assertIn("quarn-update: " + translations("de")[texts.kHttpStatus].replace("%1", "404"),
                      result.stderr.splitlines())


if __name__ == "__main__":
    unittest.main(verbosity=2)
