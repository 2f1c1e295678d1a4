#!/usr/bin/env python3
"""QuarnUpdater.exe run for real under Wine, on an X display (Xvfb): the shipped 32-bit
build in a 32-bit Wine, or the 64-bit build (tests/win32/wine_runs.cmake says which).

One Wine prefix is made for the whole run, in a temporary folder, and removed at the
end. Its desktop is a Wine virtual desktop, so that windows get their frames and a
screenshot of the root window shows them. The program is watched and driven from
outside by window_probe.exe (it reads the controls as any other program could, presses
the button, answers message boxes, closes the window). The Quarn is quarn_stand_in.exe:
a present device interface of the Quarn's class whose path and pipe PIPE00 open, and
which records every write it receives. The update server is the project's local server.

Screenshots of each state are saved in the artefact folder given with --artifacts.
"""

import argparse
import hashlib
import json
import os
import pathlib
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "update_server"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "network"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import quarn_update_server  # noqa: E402  (the payload the server sends, to compare with)
import proxy_peer  # noqa: E402  (squid, started on a loopback port with a configuration of its own)
import redirect_cases  # noqa: E402  (the redirect table the Linux build runs too)
import signature_cases  # noqa: E402  (the signature table the Linux build runs too)
import quarn_test_support  # noqa: E402
from raw_http_server import RawServer, answer  # noqa: E402

UPDATER = PROGRAMS = WINE64 = WINESERVER = SERVER_SCRIPT = ARTIFACTS = DEVICE_PICTURE = TRANSLATIONS = None

# Larger than the 2 GB of addresses of a 32-bit program that is not large-address aware
# leave room for, in one piece.
SIZE_UNDER_WOW64 = 1536 * 1024 * 1024
UPDATE_SIZE = 100000  # 49 writes into the device: the head, then 48 blocks
TEXT_PAGE = ("The update server sent a text page (text/html) instead of the update, so the download was stopped and "
             "nothing was written. A network that wants you to sign in first (in a hotel, say) answers this way: "
             "sign in with a web browser, then try again.")


def failed(text):
    """What the window hears of a download refused on its head: the text, then the end."""
    return [{"event": "message", "text": text}, {"event": "complete", "value": 0}]

PICTURE, BUTTON, DOWNLOAD_BAR, UPDATE_BAR, DOWNLOAD_LINE, UPDATE_LINE, STATUS_LINE = (
    "1000", "1", "1002", "1003", "1004", "1005", "1006")

AWAITING = "Switch Quarn to D/L mode and connect it to your computer."
READY = "Quarn connected!"
UPDATING = "Updating your Quarn with latest updates..."
UPDATED = "Quarn successfully updated!"
ANOTHER_UPDATER = "Another updater is writing this Quarn. Wait until it has finished, then try again."
STOPPED_ANSWERING = "Update failed: the Quarn stopped answering."
SHUTDOWN_BLOCK_REASON = "Writing an update into the Quarn. Switching off now could leave it unusable."
WRITES = quarn_test_support.update_write_lengths(UPDATE_SIZE)
CLOSE_REFUSED = ("The Quarn is being updated. Please wait until the update is complete: "
                 "closing now could leave the Quarn unusable.")


def windows_path(path):
    """The Wine (Z:) name of a Unix path."""
    return "Z:" + str(path).replace("/", "\\")


class Wine(quarn_test_support.Wine):
    """A private Wine prefix on the X display of the test."""

    desktop = "640x400"

    def __init__(self, root):
        super().__init__(root, WINE64, WINESERVER)
        self.env.pop("QUARN_UPDATE_SERVER", None)

    def run(self, args, timeout=60, env=None):
        return super().run(args, timeout=timeout, env=env, errors_in_output=False)

    def create(self):
        # A virtual desktop draws the window frames that no window manager draws here.
        self.set_registry(r"HKCU\Software\Wine\Explorer", "Desktop", "Default", timeout=180)
        self.set_registry(r"HKCU\Software\Wine\Explorer\Desktops", "Default", self.desktop, timeout=180)
        # A crash ends the program instead of waiting in the debugger.
        self.run(["reg", "add", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug",
                  "/v", "Debugger", "/d", "", "/f"])
        self.wait_until_idle(timeout=60)
        # The tests start one program after another, with pauses of any length between
        # them on a loaded machine: a server that ended on its own in such a pause would
        # end the next program with it (keep_server_running).
        self.keep_server_running()


class UpdateServer:
    def __init__(self, *args):
        self.process = subprocess.Popen(
            [sys.executable, SERVER_SCRIPT, "--port", "0", "--size", str(UPDATE_SIZE),
             "--stall-seconds", "30", "--exit-with-parent", *args],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.port = int(self.process.stdout.readline())
        self.address = f"127.0.0.1:{self.port}"

    def control(self, path):
        with urllib.request.urlopen(f"http://{self.address}{path}", timeout=10) as answer:
            return answer.read().decode()

    def scenario(self, name, text=None):
        """Switches the answer; `text` (bytes, which need not be UTF-8) is the error text."""
        query = "" if text is None else "&text=" + urllib.parse.quote(text)
        self.control(f"/_scenario?name={name}{query}")

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def payload():
    generated = quarn_update_server.GeneratedPayload(UPDATE_SIZE)
    return b"".join(bytes(piece) for piece in generated.pieces(UPDATE_SIZE))


class QuarnStandIn:
    """The stand-in Quarn, running while the object is attached."""

    def __init__(self, wine, folder, *options):
        self.wine, self.folder = wine, folder
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        self.output = open(folder.with_suffix(".log"), "w")
        self.process = wine.start([str(PROGRAMS / "quarn_stand_in.exe"), "--dir", windows_path(folder),
                                   *options], self.output)
        deadline = time.monotonic() + 60
        while not (folder / "ready").exists():
            if self.process.poll() is not None:
                raise RuntimeError(f"quarn_stand_in ended with {self.process.returncode}")
            if time.monotonic() > deadline:
                raise RuntimeError("quarn_stand_in did not become ready")
            time.sleep(0.05)

    def detach(self):
        (self.folder / "stop").touch()
        try:
            self.process.wait(timeout=30)
        finally:
            self.output.close()

    def release(self):
        """Test clean-up: detached, whatever state it is in."""
        if self.process.poll() is None:
            self.detach()
        self.output.close()

    def writes(self, count, timeout=10):
        """The lengths and the bytes of the writes received, once `count` writes are
        in (the last ones may still be in the pipe when the updater is done)."""
        deadline = time.monotonic() + timeout
        while True:
            lengths = [int(line) for line in (self.folder / "writes.txt").read_text().split()]
            if len(lengths) >= count or time.monotonic() > deadline:
                return lengths, (self.folder / "written.bin").read_bytes()
            time.sleep(0.1)


# What QuarnUpdater.exe says on standard error when Windows (here Wine) could not make its
# window, and ends with status 1.
WINDOW_NOT_MADE = "QuarnUpdater: the window could not be created"


class Updater:
    """One run of QuarnUpdater.exe, watched through window_probe.exe."""

    def __init__(self, wine, log, server=None, environment=None, program=None):
        self.wine = wine
        self.program = str(program or UPDATER)
        self.window = None  # the window's handle, once there are several updaters
        env = dict(wine.env)
        if server is not None:
            env["QUARN_UPDATE_SERVER"] = server
        # Wine's own errors go to the log, which a failure shows if the program ends early.
        env["WINEDEBUG"] = "fixme-all"
        env.update(environment or {})
        self.env = env
        self.log = log
        self.output = open(log, "w")
        self.restarted = False
        self.process = wine.start([self.program], self.output, env=env)

    def restart_if_wine_made_no_window(self):
        """The one cause for which a run is started again, once: the program ended at once
        because Wine could not make its window (its log says so, beside Wine's reason). Any
        other early end is the program's, and fails the test."""
        self.output.flush()
        if self.restarted or self.process.returncode != 1 or WINDOW_NOT_MADE not in self.log.read_text(errors="replace"):
            return False
        print(f"{self.log.name}: Wine could not make the window; started once more", file=sys.stderr)
        self.restarted = True
        self.output.write("\n--- started once more: Wine could not make the window ---\n")
        self.output.flush()
        self.process = self.wine.start([self.program], self.output, env=self.env)
        return True

    def probe(self, *args):
        window = ["--window", str(self.window)] if self.window is not None else []
        return self.wine.run([str(PROGRAMS / "window_probe.exe"), *window, *args], timeout=30)

    def end_session(self, kind):
        """The window's answer to WM_QUERYENDSESSION and its block reason (None where
        the system keeps none)."""
        status, output = self.probe("endsession", kind)
        if status != 0:
            raise AssertionError(f"the window did not answer WM_QUERYENDSESSION ({status})")
        return json.loads(output)

    def state(self):
        status, output = self.probe("state")
        return json.loads(output) if status == 0 else None

    def wait_for(self, test, what, timeout=30):
        """Polls the window until test(state) holds; returns that state."""
        deadline = time.monotonic() + timeout
        state = None
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                if self.restart_if_wine_made_no_window():
                    continue
                self.output.flush()
                raise AssertionError(f"QuarnUpdater ended ({self.process.returncode}) while waiting for {what}; "
                                     f"its output:\n{self.log.read_text(errors='replace')[-4000:]}")
            state = self.state()
            if state is not None and test(state):
                return state
            time.sleep(0.2)
        raise AssertionError(f"timed out waiting for {what}; last state: {json.dumps(state, indent=1)}")

    def wait_for_shown(self, expected, what, timeout=30):
        """Waits until exactly the controls in `expected` are visible, with those texts
        (None: any text)."""
        def matches(state):
            shown = {key: c["text"] for key, c in state["controls"].items() if c["visible"]}
            return shown.keys() == expected.keys() and all(
                text is None or shown[key] == text for key, text in expected.items())
        return self.wait_for(matches, what, timeout)

    def wait_for_box(self, timeout=30):
        return self.wait_for(lambda s: s["boxes"], "a message box", timeout)["boxes"][0]

    def answer(self):
        status, output = self.probe("answer")
        if status != 0:
            raise AssertionError("no message box to answer")
        return json.loads(output)

    def click(self, control=BUTTON):
        self.probe("click", control)

    def key(self, name):
        """Presses a key on what has the keyboard focus in the window."""
        status, _ = self.probe("key", name)
        if status != 0:
            raise AssertionError(f"the key {name} could not be pressed ({status})")

    def accessible(self):
        """What a screen reader is told of each control, by control."""
        status, output = self.probe("accessible")
        if status != 0:
            raise AssertionError(f"the accessible objects could not be read ({status})")
        return json.loads(output)

    def listen(self, seconds=120):
        """Starts listening to the window's accessibility events; returns once it listens,
        with a function that ends the listening and gives the events heard."""
        log = self.log.with_suffix(f".events-{time.monotonic_ns()}.txt")
        stop = log.with_suffix(".stop")
        output = open(log, "w")
        window = ["--window", str(self.window)] if self.window is not None else []
        process = self.wine.start([str(PROGRAMS / "window_probe.exe"), *window, "events", str(seconds),
                                   windows_path(stop)], output)
        deadline = time.monotonic() + 30
        while "listening" not in log.read_text(errors="replace"):
            if process.poll() is not None or time.monotonic() > deadline:
                output.close()
                raise AssertionError(f"the event listener did not start: {log.read_text(errors='replace')}")
            time.sleep(0.1)

        def heard():
            stop.touch()
            try:
                process.wait(timeout=30)
            finally:
                output.close()
            return [json.loads(line) for line in log.read_text(errors="replace").splitlines()
                    if line.startswith("{")]
        return heard

    def close(self):
        self.probe("close")

    def wait_for_end(self, timeout=30):
        try:
            return self.process.wait(timeout=timeout)
        finally:
            self.output.close()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.output.close()

    def screenshot(self, name):
        """The whole screen, as a person would see it, and the window alone as the
        program painted it (a BMP read back from the screen, with where each control lies)."""
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(ARTIFACTS / f"windows-{name}.png")],
                       timeout=30, check=False)
        window = ARTIFACTS / f"windows-{name}-window.bmp"
        status, output = self.probe("capture", windows_path(window))
        return (window, json.loads(output)) if status == 0 else (None, None)


def read_bmp(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of a 24-bit bottom-up BMP."""
    data = path.read_bytes()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) // 4 * 4

    def pixel(x, y):
        i = offset + (height - 1 - y) * stride + x * 3
        return data[i + 2], data[i + 1], data[i]
    return width, height, pixel


class WineAndServer(quarn_test_support.WinePrefixTestCase):
    """A Wine prefix and the local update server for one class of tests."""

    server = None

    @classmethod
    def make_wine(cls, root):
        return Wine(root)

    @classmethod
    def set_up_peers(cls):
        cls.server = UpdateServer()

    @classmethod
    def tear_down_peers(cls):
        if cls.server is not None:
            cls.server.close()
            cls.server = None


class WindowUnderWine(WineAndServer):
    """A Wine prefix and an update server for one class of window tests."""

    root_prefix = "quarn-updater-wine-"

    def setUp(self):
        self.server.scenario("ok")
        self.addCleanup(self.wine.stop)  # whatever a failed case left running

    def start_updater(self, server=None, environment=None, name=None, program=None):
        log = self.root / f"{name or self.id().rsplit('.', 1)[-1]}.log"
        updater = Updater(self.wine, log, server or self.server.address, environment, program)
        self.addCleanup(updater.kill)
        return updater

    def attach_quarn(self, name, *options):
        quarn = QuarnStandIn(self.wine, self.root / name, *options)
        self.addCleanup(quarn.release)
        return quarn


class UpdaterUnderWine(WindowUnderWine):
    def test_a_whole_update_from_the_server_into_the_quarn(self):
        updater = self.start_updater()
        state = updater.wait_for_shown({STATUS_LINE: AWAITING, PICTURE: None}, "the window awaiting a Quarn")
        self.check_layout(state)
        window, layout = updater.screenshot("awaiting-device")
        self.check_picture_is_transparent(window, layout)

        # Slow enough that the write into the device can be seen and interrupted.
        quarn = self.attach_quarn("quarn", "--read-delay-ms", "100")
        updater.wait_for_shown({STATUS_LINE: "Quarn connected!", BUTTON: "Update Quarn Now!"},
                               "the button once the Quarn is attached")
        updater.screenshot("device-ready")

        updater.click()
        state = updater.wait_for_shown(
            {DOWNLOAD_BAR: None, UPDATE_BAR: None, DOWNLOAD_LINE: "Download complete!",
             UPDATE_LINE: "Updating your Quarn with latest updates..."}, "the update being written")
        self.assertEqual(state["controls"][DOWNLOAD_BAR]["position"], 100)
        updater.screenshot("updating")

        # Closing while the device is written is refused, with the reason; the notice is
        # left up, and goes by itself once the write has ended.
        updater.close()
        notice = updater.wait_for_box()
        self.assertEqual(notice["text"], CLOSE_REFUSED)

        updater.wait_for_shown({STATUS_LINE: "Quarn successfully updated!", BUTTON: "Done!"},
                               "the success text", timeout=60)
        updater.wait_for(lambda s: not s["boxes"], "the notice taken down after the write", timeout=5)
        updater.screenshot("finished")

        update = payload()
        expected = WRITES
        lengths, written = quarn.writes(len(expected))
        self.assertEqual(lengths, expected, "the writes into the device, one by one")
        self.assertEqual(written, b"".join(quarn_test_support.update_writes(update)), "the bytes written into the device")

        request = self.server.control("/_last_request")
        self.assertTrue(request.startswith("GET /device/update?version=2.0 HTTP/1.0\r\n"), request)
        self.assertIn("\r\nUser-Agent: Quarn Updater", request)

        updater.click()  # "Done!"
        self.assertEqual(updater.wait_for_end(), 0)

    def check_layout(self, state):
        """Where the controls are, in the dialog units of template 102 (265 x 162)."""
        width, height = state["client"]
        unit_x, unit_y = width / 265, height / 162

        def units(place):
            x, y, w, h = place
            return round(x / unit_x), round(y / unit_y), round(w / unit_x), round(h / unit_y)

        template = {BUTTON: (92, 67, 81, 23), DOWNLOAD_BAR: (36, 52, 193, 14), UPDATE_BAR: (36, 100, 193, 14)}
        for control, expected in template.items():
            with self.subTest(control=control):
                for got, want in zip(units(state["controls"][control]["place"]), expected):
                    self.assertLessEqual(abs(got - want), 1, (units(state["controls"][control]["place"]), expected))
        # The picture at its drawing's own size on a 96 dpi screen, on the template's row,
        # centred (the template centres it for a narrower font than Wine's).
        x, y, w, h = state["controls"][PICTURE]["place"]
        self.assertEqual((w, h), (268, 62))
        self.assertLessEqual(abs(2 * x + w - width), 1)
        self.assertLessEqual(abs(y / unit_y - 61), 1)
        # The text lines keep their rows and span the whole width; the instruction is one
        # line here, ending where the template's status line ends.
        for control, row in ((DOWNLOAD_LINE, 41), (UPDATE_LINE, 89), (STATUS_LINE, 50)):
            with self.subTest(control=control):
                x, y, w, h = state["controls"][control]["place"]
                self.assertEqual((x, w), (0, width))
                self.assertLessEqual(abs(y / unit_y - row), 1)
                self.assertLessEqual(abs(h / unit_y - 8), 1)

    def check_picture_is_transparent(self, window, layout):
        """The picture's white shows the dialog's own background; its panel stays grey."""
        self.assertIsNotNone(window, "the window could not be captured")
        _, _, pixel = read_bmp(window)
        x, y, w, h = layout["controls"][PICTURE]
        background = pixel(x - 4, y + h // 2)  # the dialog just left of the picture
        self.assertNotEqual(background, (255, 255, 255), "the dialog itself is white: nothing to tell")
        self.assertEqual(pixel(x, y), background, "the picture's white corner is not transparent")
        self.assertEqual(pixel(x + w - 1, y + h - 1), background)
        self.assertIn((247, 247, 247), {pixel(x + dx, y + h // 2) for dx in range(w)},
                      "the panel's grey is missing from the picture")

    def test_download_failures_are_shown_and_the_button_comes_back(self):
        updater = self.start_updater()
        updater.wait_for_shown({STATUS_LINE: AWAITING, PICTURE: None}, "the window awaiting a Quarn")
        quarn = self.attach_quarn("quarn-failures")
        ready = {STATUS_LINE: "Quarn connected!", BUTTON: "Update Quarn Now!"}
        updater.wait_for_shown(ready, "the button")

        # The window hears the notification registered under its name system-wide; a
        # progress notification moves its bar, hidden as it is, and nothing else.
        status, _ = updater.probe("notify", "UWM_DOWNLOAD_PROGRESS", "37")
        self.assertEqual(status, 0)
        state = updater.wait_for_shown(ready, "the button, unchanged")
        self.assertEqual(state["controls"][DOWNLOAD_BAR]["position"], 37)

        cases = [
            # scenario, the server's error text (None: as it is), what the box says
            ("error", None, quarn_update_server.DEFAULT_ERROR_TEXT),
            ("status-404", None, "HTTP Status Code 404"),
            # A captive portal's page: the check the Linux build makes is the shared one.
            ("portal", None, TEXT_PAGE),
            # The server's words with a right-to-left override and a control, shown escaped as
            # quarn-update shows them; its letters as they are, UTF-8 or, where the bytes are
            # not UTF-8, in the ANSI code page (1252 here).
            ("error", b"Paused \xe2\x80\xaeuntil\xe2\x80\xac 10:00\x07, caf\xe9, \xc3\xa9t\xc3\xa9",
             "Paused \\xe2\\x80\\xaeuntil\\xe2\\x80\\xac 10:00\\x07, caf\u00e9, \u00e9t\u00e9"),
        ]
        # A text far taller than the screen as a message box: shown whole, in a box that fits
        # it. 4,000 characters: Wine's WinINet cuts a header line at 4096 bytes.
        long_text = " ".join(f"word{n:04d}" for n in range(400))[:4000]
        cases.append(("error", long_text.encode(), long_text))
        self.addCleanup(self.server.scenario, "ok", quarn_update_server.DEFAULT_ERROR_TEXT.encode())
        for scenario, server_text, text in cases:
            with self.subTest(scenario=scenario, text=text[:80]):
                self.server.scenario(scenario, server_text)
                updater.click()
                box = updater.wait_for_box()
                self.assertEqual(box, {"caption": "QuarnUpdater", "text": text})
                status, output = updater.probe("boxplace")
                self.assertEqual(status, 0)
                place = json.loads(output)
                (left, top, right, bottom), (work_left, work_top, work_right, work_bottom) = place["box"], place["work"]
                self.assertTrue(work_left <= left < right <= work_right and work_top <= top < bottom <= work_bottom,
                                place)
                if text is long_text:
                    # Shown from its first line as it opens, not scrolled to its end.
                    self.assertEqual(place["first_line"], 0, place)
                    updater.screenshot("long-message")
                # The box is modal over the window: the window waits in Downloading. Read as
                # every state here is read, until the probe has an answer.
                state = updater.wait_for(lambda s: s["boxes"], "the window under the box")
                self.assertFalse(state["enabled"])
                self.assertTrue(state["controls"][DOWNLOAD_BAR]["visible"])
                if scenario == "error" and server_text is None:
                    updater.screenshot("download-failed")
                updater.answer()
                updater.wait_for_shown(ready, "the button after the failure")

        # The Quarn unplugged and plugged in again, while the window waits.
        quarn.detach()
        updater.wait_for_shown({STATUS_LINE: AWAITING, PICTURE: None}, "waiting again once unplugged")
        self.attach_quarn("quarn-again")
        updater.wait_for_shown(ready, "the button once plugged in again")

        updater.close()
        self.assertEqual(updater.wait_for_end(), 0)

    def test_an_unreachable_server_is_reported_in_wininets_words(self):
        updater = self.start_updater(server=f"127.0.0.1:{closed_port()}")
        self.attach_quarn("quarn-unreachable")
        updater.wait_for_shown({STATUS_LINE: "Quarn connected!", BUTTON: "Update Quarn Now!"}, "the button")
        updater.click()
        box = updater.wait_for_box()
        self.assertEqual(box["caption"], "QuarnUpdater")
        # WinINet's own description of ERROR_INTERNET_CANNOT_CONNECT (Wine's wording).
        self.assertEqual(box["text"], "The attempt to connect to the server failed.")
        updater.answer()
        updater.wait_for_shown({STATUS_LINE: "Quarn connected!", BUTTON: "Update Quarn Now!"},
                               "the button after the failure")
        updater.close()
        self.assertEqual(updater.wait_for_end(), 0)

    def test_the_server_setting_is_read_from_the_registry(self):
        key = r"HKCU\Software\Quarn Technology\QuarnUpdater"
        self.addCleanup(self.wine.run, ["reg", "delete", key, "/f"])
        self.server.scenario("status-418")
        self.attach_quarn("quarn-registry")
        host, port = self.server.address.split(":")
        cases = [
            # the value's type, its text, the environment
            ("REG_SZ", self.server.address, {}),
            # Expanded as the system expands it: the server is the text it expands to.
            ("REG_EXPAND_SZ", f"%QUARN_TEST_HOST%:{port}", {"QUARN_TEST_HOST": host}),
        ]
        for kind, value, environment in cases:
            with self.subTest(kind=kind):
                status, output = self.wine.run(["reg", "add", key, "/v", "UpdateServer", "/t", kind, "/d", value,
                                                "/f"])
                self.assertEqual(status, 0, output)
                # No QUARN_UPDATE_SERVER: the stored value is the one read.
                updater = Updater(self.wine, self.root / f"registry-{kind}.log", environment=environment)
                self.addCleanup(updater.kill)
                updater.wait_for_shown({STATUS_LINE: "Quarn connected!", BUTTON: "Update Quarn Now!"}, "the button")
                updater.click()
                self.assertEqual(updater.wait_for_box()["text"], "HTTP Status Code 418")
                updater.answer()
                updater.close()
                self.assertEqual(updater.wait_for_end(), 0)

    def test_settings_that_cannot_be_used_are_named_at_start(self):
        key = r"HKCU\Software\Quarn Technology\QuarnUpdater"
        where = r"(in HKEY_CURRENT_USER\Software\Quarn Technology\QuarnUpdater)"
        server_must = ("a host name with an optional port (host[:port]), which may start with http:// or https://")
        seconds_must = "a whole number of seconds from 1 to 3599"

        def wrong_type(name, kind, must):
            return (f"The setting {name} {where} is a registry value of type {kind}, but it must be a text value "
                    f"(REG_SZ or REG_EXPAND_SZ) holding {must}.")

        def wrong_number_type(name, kind, must):
            return (f"The setting {name} {where} is a registry value of type {kind}, but it must be a number "
                    f"(REG_DWORD or REG_QWORD) or a text value (REG_SZ or REG_EXPAND_SZ) holding {must}.")

        self.addCleanup(self.wine.run, ["reg", "delete", key, "/f"])
        cases = [
            # the value stored (or None), the environment, the status line
            (["UpdateServer", "/t", "REG_DWORD", "/d", "8080"], {},
             wrong_type("UpdateServer", "REG_DWORD", server_must)),
            (["UpdateServer", "/t", "REG_SZ", "/d", ""], {},
             f'The setting UpdateServer {where} is "", but it must be {server_must}.'),
            (["UpdateServer", "/t", "REG_MULTI_SZ", "/d", "127.0.0.1\\0localhost"], {},
             wrong_type("UpdateServer", "REG_MULTI_SZ", server_must)),
            (["UpdateServer", "/t", "REG_BINARY", "/d", "3132372e"], {},
             wrong_type("UpdateServer", "REG_BINARY", server_must)),
            (["StallSeconds", "/t", "REG_SZ", "/d", "1e9"], {},
             f'The setting StallSeconds {where} is "1e9", but it must be {seconds_must}.'),
            (["WriteStallSeconds", "/t", "REG_DWORD", "/d", "0"], {},
             f'The setting WriteStallSeconds {where} is "0", but it must be {seconds_must}.'),
            # A number setting names the number types beside the text types; a REG_QWORD is
            # a number, read and checked as a REG_DWORD is.
            (["StallSeconds", "/t", "REG_BINARY", "/d", "0300"], {},
             wrong_number_type("StallSeconds", "REG_BINARY", seconds_must)),
            (["WriteStallSeconds", "/t", "REG_MULTI_SZ", "/d", "3\\05"], {},
             wrong_number_type("WriteStallSeconds", "REG_MULTI_SZ", seconds_must)),
            (["StallSeconds", "/t", "REG_QWORD", "/d", "5000"], {},
             f'The setting StallSeconds {where} is "5000", but it must be {seconds_must}.'),
            (["UpdateServer", "/t", "REG_QWORD", "/d", "8080"], {},
             wrong_type("UpdateServer", "REG_QWORD", server_must)),
            # A REG_EXPAND_SZ is checked as the text it expands to.
            (["UpdateServer", "/t", "REG_EXPAND_SZ", "/d", "%QUARN_TEST_HOST%:http"], {"QUARN_TEST_HOST": "example"},
             f'The setting UpdateServer {where} is "example:http", but it must be {server_must}.'),
            (None, {"QUARN_STALL_SECONDS": "garbage"},
             f'The setting QUARN_STALL_SECONDS is "garbage", but it must be {seconds_must}.'),
        ]
        for number, (value, environment, text) in enumerate(cases):
            with self.subTest(text=text):
                self.wine.run(["reg", "delete", key, "/f"])
                if value is not None:
                    status, output = self.wine.run(["reg", "add", key, "/v", *value, "/f"])
                    self.assertEqual(status, 0, output)
                # No QUARN_UPDATE_SERVER: the stored value is the one read.
                updater = Updater(self.wine, self.root / f"setting-{number}.log", environment=environment)
                self.addCleanup(updater.kill)
                updater.wait_for_shown({STATUS_LINE: text, PICTURE: None}, "the setting named in the status line")
                if number == 0:
                    updater.screenshot("setting-wrong-type")
                updater.close()
                self.assertEqual(updater.wait_for_end(), 0)

    def test_a_stalled_download_fails_after_the_stall_time(self):
        key = r"HKCU\Software\Quarn Technology\QuarnUpdater"
        self.addCleanup(self.wine.run, ["reg", "delete", key, "/f"])
        self.attach_quarn("quarn-stalled-download")
        cases = [
            # the scenario, the stored value, the environment, the seconds the text names
            ("stall-head", None, {"QUARN_STALL_SECONDS": "2"}, 2),
            ("stall", ["/t", "REG_DWORD", "/d", "3"], {}, 3),
            ("stall", ["/t", "REG_QWORD", "/d", "2"], {}, 2),
            ("stall", ["/t", "REG_DWORD", "/d", "600"], {"QUARN_STALL_SECONDS": "2"}, 2),
        ]
        for number, (scenario, value, environment, seconds) in enumerate(cases):
            with self.subTest(scenario=scenario, environment=environment):
                self.wine.run(["reg", "delete", key, "/f"])
                if value is not None:
                    status, output = self.wine.run(["reg", "add", key, "/v", "StallSeconds", *value, "/f"])
                    self.assertEqual(status, 0, output)
                self.server.scenario(scenario)
                updater = self.start_updater(environment=environment, name=f"stalled-download-{number}")
                updater.wait_for_shown({STATUS_LINE: READY, BUTTON: "Update Quarn Now!"}, "the button")
                started = time.monotonic()
                updater.click()
                box = updater.wait_for_box(timeout=30)
                self.assertEqual(box["text"], f"The download was too slow: nothing arrived from the update server "
                                              f"for {seconds} seconds.")
                self.assertLess(time.monotonic() - started, seconds + 10)
                updater.answer()
                updater.wait_for_shown({STATUS_LINE: READY, BUTTON: "Update Quarn Now!"}, "the button again")
                updater.close()
                self.assertEqual(updater.wait_for_end(), 0)

    def test_the_makers_key_in_the_window(self):
        import hashlib
        keys = signature_cases.Keys(tempfile.mkdtemp(prefix="quarn-keys-", dir=self.root))
        # A key that is no key: said in the status line, nothing looked for or downloaded.
        updater = self.start_updater(environment={"QUARN_UPDATE_KEY": "my-maker-key"}, name="key-wrong")
        updater.wait_for_shown({STATUS_LINE: 'The setting QUARN_UPDATE_KEY is "my-maker-key", but it must be '
                                             + signature_cases.KEY_MUST_BE + ".", PICTURE: None},
                               "the key's problem in the status line")
        updater.close()
        self.assertEqual(updater.wait_for_end(), 0)

        # The maker's key kept in the registry beside UpdateServer.
        key = r"HKCU\Software\Quarn Technology\QuarnUpdater"
        status, output = self.wine.run(["reg", "add", key, "/v", "UpdateKey", "/d", keys.maker_public, "/f"])
        self.assertEqual(status, 0, output)
        self.addCleanup(self.wine.run, ["reg", "delete", key, "/f"])
        quarn = self.attach_quarn("quarn-signed")
        ready = {STATUS_LINE: "Quarn connected!", BUTTON: "Update Quarn Now!"}

        # Unsigned (the class's server): refused, nothing written.
        updater = self.start_updater(name="key-unsigned")
        updater.wait_for_shown(ready, "the button")
        updater.click()
        self.assertEqual(updater.wait_for_box()["text"],
                         signature_cases.MISSING.format(where=signature_cases.HEADER))
        updater.answer()
        updater.wait_for_shown(ready, "the button after the refusal")
        updater.close()
        self.assertEqual(updater.wait_for_end(), 0)
        self.assertEqual((quarn.folder / "writes.txt").read_text().split()
                         if (quarn.folder / "writes.txt").exists() else [], [])

        # Signed by the maker: written whole.
        signing = UpdateServer("--sign-key", keys.maker)
        self.addCleanup(signing.close)
        updater = self.start_updater(server=signing.address, name="key-signed")
        updater.wait_for_shown(ready, "the button")
        updater.click()
        updater.wait_for_shown({STATUS_LINE: UPDATED, BUTTON: "Done!"}, "the success text", timeout=60)
        lengths, written = quarn.writes(len(WRITES))
        self.assertEqual(lengths, WRITES)
        # Compared by digest: a diff of 100 kB would take longer than the test.
        self.assertEqual(hashlib.sha256(written).hexdigest(),
                         hashlib.sha256(b"".join(quarn_test_support.update_writes(payload()))).hexdigest())
        updater.click()
        self.assertEqual(updater.wait_for_end(), 0)

    def test_a_quarn_that_cannot_be_opened_counts_as_absent_and_the_next_one_is_written(self):
        updater = self.start_updater()
        self.attach_quarn("quarn-closed", "--unopenable")  # ROOT\QUARN\0000
        quarn = self.attach_quarn("quarn-second", "--instance", "0001")
        status, output = updater.probe("interfaces")
        self.assertEqual(status, 0)
        listed = [(i["path"], i["opens"]) for i in json.loads(output)]
        prefix = "\\\\?\\root#quarn#"
        suffix = "#{8e120c45-4968-4188-ba19-9a82361c8fa8}"
        self.assertEqual(listed, [(prefix + "0000" + suffix, False), (prefix + "0001" + suffix, True)],
                         "the first listed interface should be the one that does not open")

        updater.wait_for_shown({STATUS_LINE: "Quarn connected!", BUTTON: "Update Quarn Now!"}, "the button")
        updater.click()
        updater.wait_for_shown({STATUS_LINE: "Quarn successfully updated!", BUTTON: "Done!"}, "the success text",
                               timeout=60)
        expected = WRITES
        self.assertEqual(quarn.writes(len(expected))[0], expected, "the update went to the second interface")
        updater.click()
        self.assertEqual(updater.wait_for_end(), 0)

    def test_dlls_planted_beside_the_program_are_not_loaded(self):
        """A wininet.dll and an oleacc.dll beside QuarnUpdater.exe (in a downloads folder,
        say) never run inside it. Wine is told to take a DLL found beside a program before
        its own, as Windows does for every DLL that is not a KnownDLL; the window still
        downloads and describes its controls, with the system's DLLs."""
        planted = ("wininet.dll", "oleacc.dll")
        override = {"WINEDLLOVERRIDES": "wininet,oleacc=n,b"}

        def downloads_folder(name, program):
            folder = self.root / name
            folder.mkdir()
            for dll in planted:
                shutil.copy(PROGRAMS / "planted.dll", folder / dll)
            return folder, shutil.copy(program, folder / program.name)

        # The planted DLL does run in a program that imports it at start (the probe imports
        # oleacc.dll): the check below can fail.
        folder, probe = downloads_folder("downloads-probe", PROGRAMS / "window_probe.exe")
        def marks(folder):
            # Named as the loader named the module (the import's letter case: OLEACC.dll).
            return sorted(path.name.lower() for path in folder.glob("*.loaded"))

        self.wine.run([str(probe), "interfaces"], env={**self.wine.env, **override})
        self.assertEqual(marks(folder), ["oleacc.dll.loaded"], "a DLL imported at start was not taken from beside "
                                                               "the program: this test could not fail")

        folder, program = downloads_folder("downloads", UPDATER)
        self.server.scenario("status-418")
        updater = Updater(self.wine, self.root / "planted.log", self.server.address, override, program=program)
        self.addCleanup(updater.kill)
        self.attach_quarn("quarn-planted")
        updater.wait_for_shown({STATUS_LINE: READY, BUTTON: "Update Quarn Now!"}, "the button")
        self.assertEqual(updater.accessible()[BUTTON]["name"], "Update Quarn Now!")
        updater.click()
        self.assertEqual(updater.wait_for_box()["text"], "HTTP Status Code 418")
        updater.answer()
        updater.close()
        self.assertEqual(updater.wait_for_end(), 0)
        self.assertEqual(marks(folder), [], "DLLs planted beside QuarnUpdater.exe ran inside it")

    def test_a_quarn_that_cannot_be_opened_is_not_offered(self):
        updater = self.start_updater()
        updater.wait_for_shown({STATUS_LINE: AWAITING, PICTURE: None}, "the window awaiting a Quarn")
        self.attach_quarn("quarn-closed-alone", "--unopenable")
        status, output = updater.probe("interfaces")
        self.assertEqual([i["opens"] for i in json.loads(output)], [False])
        time.sleep(2.5)  # past two ticks of the one-second device check
        updater.wait_for_shown({STATUS_LINE: AWAITING, PICTURE: None}, "the window still awaiting a Quarn",
                               timeout=1)
        updater.close()
        self.assertEqual(updater.wait_for_end(), 0)

    def test_a_quarn_that_goes_away_mid_transfer_is_not_reported_as_updated(self):
        updater = self.start_updater()
        self.attach_quarn("quarn-vanishing", "--read-delay-ms", "20", "--vanish-after", "5")
        updater.wait_for_shown({STATUS_LINE: "Quarn connected!", BUTTON: "Update Quarn Now!"}, "the button")
        updater.click()
        updater.wait_for_shown({STATUS_LINE: "Update failed: the Quarn was disconnected.", PICTURE: None},
                               "the failure text, awaiting the Quarn again", timeout=60)
        updater.close()
        self.assertEqual(updater.wait_for_end(), 0)

    def test_closing_while_a_failure_is_shown_ends_the_program(self):
        # The window is disabled under the box, but can still be told to close (as at the
        # end of a session); the box and its worker must not keep the program alive.
        self.server.scenario("error")
        updater = self.start_updater()
        self.attach_quarn("quarn-closing")
        updater.wait_for_shown({STATUS_LINE: "Quarn connected!", BUTTON: "Update Quarn Now!"}, "the button")
        updater.click()
        updater.wait_for_box()
        started = time.monotonic()
        updater.close()
        self.assertEqual(updater.wait_for_end(timeout=20), 0)
        self.assertLess(time.monotonic() - started, 10)

    def test_closing_during_a_stalled_download_ends_the_program(self):
        self.server.scenario("stall")
        updater = self.start_updater()
        self.attach_quarn("quarn-stall")
        updater.wait_for_shown({STATUS_LINE: "Quarn connected!", BUTTON: "Update Quarn Now!"}, "the button")
        updater.click()
        # The server sends half of the update and then nothing; WinINet hands the body
        # over in whole pieces, so the bar stops a little short of 50.
        state = updater.wait_for(lambda s: s["controls"][DOWNLOAD_BAR]["position"] >= 40,
                                 "most of the first half of the download")
        self.assertEqual(state["controls"][DOWNLOAD_LINE]["text"], "Downloading updates from the Internet...")
        updater.screenshot("downloading")
        started = time.monotonic()
        updater.close()
        self.assertEqual(updater.wait_for_end(timeout=20), 0)
        self.assertLess(time.monotonic() - started, 10, "the program waited for the stalled download")


class WriteGuardsUnderWine(WindowUnderWine):
    """While the Quarn is written nothing cuts the write short: the session waits for it,
    a second updater keeps off the Quarn, and a Quarn that stops answering ends it."""

    READY = {STATUS_LINE: READY, BUTTON: "Update Quarn Now!"}

    def wait_for_writing(self, updater):
        return updater.wait_for(lambda s: s["controls"][UPDATE_LINE]["visible"]
                                and s["controls"][UPDATE_LINE]["text"] == UPDATING, "the update being written")

    def assert_whole_updates(self, quarn, count):
        """The Quarn holds `count` whole updates, one after the other, and nothing else."""
        update = payload()
        lengths, written = quarn.writes(len(WRITES) * count)
        self.assertEqual(lengths, WRITES * count, "the writes into the Quarn, one by one")
        self.assertEqual(written, b"".join(quarn_test_support.update_writes(update)) * count,
                         "the bytes written into the Quarn")

    def test_logout_and_shutdown_wait_for_the_write(self):
        updater = self.start_updater()
        quarn = self.attach_quarn("quarn-session", "--read-delay-ms", "150")
        updater.wait_for_shown(self.READY, "the button")

        def ask(moment, writing):
            for kind in ("shutdown", "logoff"):
                with self.subTest(moment=moment, kind=kind):
                    answer = updater.end_session(kind)
                    self.assertEqual(answer["answer"], 0 if writing else 1, answer)
                    if answer["reason"] is not None:  # None: the system keeps no reasons (Wine)
                        self.assertEqual(answer["reason"], SHUTDOWN_BLOCK_REASON if writing else "")

        ask("before the write", writing=False)
        updater.click()
        self.wait_for_writing(updater)
        ask("during the write", writing=True)
        # Refused, the session would have waited; the write goes on to its end.
        updater.wait_for_shown({STATUS_LINE: UPDATED, BUTTON: "Done!"}, "the success text", timeout=60)
        ask("after the write", writing=False)
        self.assert_whole_updates(quarn, 1)
        updater.click()
        self.assertEqual(updater.wait_for_end(), 0)

    def start_two_updaters(self):
        """Two windows on one Quarn, each at its button, each probed by its own handle."""
        first = self.start_updater(name=f"{self._testMethodName}-first")
        first.wait_for_shown(self.READY, "the first window's button")
        first.window, = json.loads(first.probe("windows")[1])
        second = self.start_updater(name=f"{self._testMethodName}-second")
        windows = []
        deadline = time.monotonic() + 30
        while len(windows) < 2 and time.monotonic() < deadline:
            windows = json.loads(second.probe("windows")[1])
            time.sleep(0.2)
        self.assertEqual(len(windows), 2, "the second window did not open")
        second.window, = [w for w in windows if w != first.window]
        second.wait_for_shown(self.READY, "the second window's button")
        return first, second

    def test_a_second_updater_writes_nothing_while_the_first_writes(self):
        # Slow enough that the second window downloads while the first still writes.
        quarn = self.attach_quarn("quarn-shared", "--read-delay-ms", "300")
        first, second = self.start_two_updaters()

        first.click()
        self.wait_for_writing(first)
        second.click()
        # The second downloads, finds the Quarn taken, writes nothing and offers its button again.
        second.wait_for_shown({STATUS_LINE: ANOTHER_UPDATER, BUTTON: "Update Quarn Now!"},
                              "the second window's text", timeout=60)
        self.assertEqual(first.state()["controls"][UPDATE_LINE]["text"], UPDATING,
                         "the first had finished before the second was refused")
        second.screenshot("another-updater")
        first.wait_for_shown({STATUS_LINE: UPDATED, BUTTON: "Done!"}, "the first window's success", timeout=60)
        self.assert_whole_updates(quarn, 1)

        # Once the first has let go, the second writes the next whole update.
        second.click()
        second.wait_for_shown({STATUS_LINE: UPDATED, BUTTON: "Done!"}, "the second window's success", timeout=60)
        self.assert_whole_updates(quarn, 2)
        for updater in (first, second):
            updater.click()
            self.assertEqual(updater.wait_for_end(), 0)

    def test_two_updaters_pressed_together_write_whole_updates_only(self):
        quarn = self.attach_quarn("quarn-together", "--read-delay-ms", "100")
        first, second = self.start_two_updaters()
        first.click()
        second.click()
        outcomes = []
        for updater in (first, second):
            state = updater.wait_for(
                lambda s: s["controls"][STATUS_LINE]["text"] in (UPDATED, ANOTHER_UPDATER)
                and s["controls"][BUTTON]["visible"], "the outcome", timeout=90)
            outcomes.append(state["controls"][STATUS_LINE]["text"])
        self.assertIn(UPDATED, outcomes)
        self.assert_whole_updates(quarn, outcomes.count(UPDATED))
        for updater in (first, second):
            updater.close()
            self.assertEqual(updater.wait_for_end(), 0)

    def test_a_quarn_that_stops_answering_ends_the_write_and_the_window_closes(self):
        key = r"HKCU\Software\Quarn Technology\QuarnUpdater"
        self.addCleanup(self.wine.run, ["reg", "delete", key, "/f"])
        cases = [
            # where the stall time comes from: registry value, environment
            ("registry DWORD", ["/t", "REG_DWORD", "/d", "2"], {}),
            ("registry text", ["/t", "REG_SZ", "/d", "2"], {}),
            ("environment over the registry", ["/t", "REG_DWORD", "/d", "600"],
             {"QUARN_WRITE_STALL_SECONDS": "2"}),
        ]
        for number, (source, value, environment) in enumerate(cases):
            with self.subTest(source=source):
                status, output = self.wine.run(["reg", "add", key, "/v", "WriteStallSeconds", *value, "/f"])
                self.assertEqual(status, 0, output)
                quarn = self.attach_quarn(f"quarn-hung-{number}", "--stop-reading-after", "5")
                try:
                    updater = self.start_updater(environment=environment, name=f"hung-{number}")
                    updater.wait_for_shown(self.READY, "the button")
                    updater.click()
                    # Well within the default 60 s: the stall time came from this source.
                    updater.wait_for_shown({STATUS_LINE: STOPPED_ANSWERING, BUTTON: "Update Quarn Now!"},
                                           "the stopped-answering text", timeout=30)
                    if number == 0:
                        updater.screenshot("stopped-answering")
                    self.assertEqual(quarn.writes(5)[0], WRITES[:5], "what the Quarn took before it hung")
                    updater.close()
                    self.assertEqual(updater.wait_for_end(), 0)
                finally:
                    quarn.release()


LAST_WRITE_ALONE = "The last update of the Quarn went on after its window had gone, and ended at %1 (UTC): %2"


class WriteOutlivesWindowUnderWine(WindowUnderWine):
    """The Quarn is written by QuarnWriter.exe, a process of its own: however the window
    goes during the write, the Quarn receives the whole update and the history says the
    window had gone; a window that goes before the hand-over leaves the Quarn untouched."""

    READY = {STATUS_LINE: READY, BUTTON: "Update Quarn Now!"}

    def history(self):
        """The update history's lines, each a list of its fields (none: no history yet)."""
        found = list(self.wine.prefix.glob("drive_c/users/*/AppData/Local/Quarn Technology/QuarnUpdater/"
                                           "history.txt"))
        if not found:
            return []
        return [line.split("\t") for line in found[0].read_text(encoding="utf-8").splitlines() if line]

    def writer_running(self):
        """Whether QuarnWriter.exe runs: its hidden window, which Windows asks before the
        session ends, is there."""
        status, output = self.wine.run([str(PROGRAMS / "window_probe.exe"), "writer-endsession", "shutdown"])
        if status not in (0, 3):
            raise AssertionError(f"window_probe writer-endsession: {status} {output}")
        return status == 0

    def wait_for_writer_end(self, timeout=60):
        deadline = time.monotonic() + timeout
        while self.writer_running():
            if time.monotonic() > deadline:
                raise AssertionError("QuarnWriter.exe did not end")
            time.sleep(0.5)

    def assert_whole_update(self, quarn, what):
        update = payload()
        lengths, written = quarn.writes(len(WRITES), timeout=90)
        self.assertEqual(lengths, WRITES, f"{what}: the writes into the Quarn, one by one")
        self.assertEqual(written, b"".join(quarn_test_support.update_writes(update)), f"{what}: the bytes written")

    def start_write(self, name, quarn_name, percent):
        """A window whose write into a slow stand-in Quarn has reached `percent`."""
        quarn = self.attach_quarn(quarn_name, "--read-delay-ms", "250")
        updater = self.start_updater(name=name)
        updater.wait_for_shown(self.READY, "the button")
        updater.click()
        updater.wait_for(lambda s: s["controls"][UPDATE_BAR]["visible"] and
                         s["controls"][UPDATE_BAR]["position"] >= percent, f"the write at {percent} %", timeout=60)
        return updater, quarn

    def test_a_window_that_goes_during_the_write_leaves_a_whole_quarn(self):
        def kill_unix_process(updater):
            updater.process.kill()

        def probe(command):
            def end(updater):
                status, output = updater.probe(command)
                self.assertEqual(status, 0, f"window_probe {command}: {output}")
            return end

        def taskkill(updater):
            # By the window's program name: the writer, another program, is not reached.
            status, output = self.wine.run(["taskkill", "/F", "/IM", "QuarnUpdater.exe"])
            self.assertEqual(status, 0, f"taskkill: {output}")

        cases = [
            # how the window goes, at what point of the write
            ("taskkill /F", taskkill, 5),
            ("TerminateProcess", probe("terminate"), 34),
            ("a crash in the window", probe("crash"), 20),
            ("kill -9 of its process", kill_unix_process, 50),
        ]
        for number, (how, end, percent) in enumerate(cases):
            with self.subTest(how=how):
                before = len(self.history())
                updater, quarn = self.start_write(f"gone-{number}", f"quarn-gone-{number}", percent)
                try:
                    self.end_during_the_write(number, how, end, updater, quarn, before)
                finally:
                    quarn.release()

    def end_during_the_write(self, number, how, end, updater, quarn, before):
        end(updater)
        updater.process.wait(timeout=30)
        # Its window is gone with it, before the next one opens.
        deadline = time.monotonic() + 30
        while json.loads(updater.probe("windows")[1]) and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertTrue(self.writer_running(), "the writer ended with the window")
        if number == 0:
            # Refused while the writer writes: the session waits for the Quarn.
            status, output = updater.probe("writer-endsession", "shutdown")
            self.assertEqual(status, 0, output)
            self.assertEqual(json.loads(output)["answer"], 0, output)
        self.assert_whole_update(quarn, how)
        self.wait_for_writer_end()
        lines = self.history()
        self.assertEqual(len(lines), before + 1, f"{how}: one history line for the write")
        line = lines[-1]
        self.assertEqual((line[1], line[2], line[4], line[8]), ("updated", UPDATED, str(UPDATE_SIZE), "gone"),
                         f"{how}: the history line {line}")
        self.assertEqual(line[5], hashlib.sha256(payload()).hexdigest(), "the update's SHA-256")
        self.assertEqual(line[6:8], ["server", self.server.address], "where the update came from")
        quarn.release()

        # The next window says once how that write ended without it.
        told = self.start_updater(name=f"told-{number}")
        box = told.wait_for_box()
        time_shown = line[0].replace("T", " ").rstrip("Z")
        self.assertEqual(box["text"], filled(LAST_WRITE_ALONE, time_shown, UPDATED))
        if number == 0:
            told.screenshot("last-write-went-on-alone")
        told.answer()
        told.wait_for_shown({STATUS_LINE: AWAITING, PICTURE: None}, "the window after the notice")
        told.close()
        self.assertEqual(told.wait_for_end(), 0)
        if number == 0:
            again = self.start_updater(name="told-again")
            again.wait_for_shown({STATUS_LINE: AWAITING, PICTURE: None}, "the window started once more")
            time.sleep(2)
            self.assertEqual(again.state()["boxes"], [], "the notice is said once")
            again.close()
            self.assertEqual(again.wait_for_end(), 0)

    def test_a_window_with_its_window_present_at_the_end_records_it_so(self):
        before = len(self.history())
        quarn = self.attach_quarn("quarn-present")
        updater = self.start_updater()
        updater.wait_for_shown(self.READY, "the button")
        updater.click()
        updater.wait_for_shown({STATUS_LINE: UPDATED, BUTTON: "Done!"}, "the success text", timeout=60)
        self.assert_whole_update(quarn, "a write watched to its end")
        self.wait_for_writer_end()
        lines = self.history()
        self.assertEqual(len(lines), before + 1)
        self.assertEqual((lines[-1][1], lines[-1][8]), ("updated", "present"), lines[-1])
        updater.click()
        self.assertEqual(updater.wait_for_end(), 0)
        # Nothing to tell at the next start.
        again = self.start_updater(name="after-present")
        again.wait_for_shown(self.READY, "the window")
        time.sleep(2)
        self.assertEqual(again.state()["boxes"], [])
        again.close()
        self.assertEqual(again.wait_for_end(), 0)

    def test_the_update_the_writer_is_handed_cannot_be_changed(self):
        for size in (1024, 100000, 3 * 1024 * 1024 + 7):
            with self.subTest(size=size):
                status, output = self.wine.run([str(PROGRAMS / "update_block_check.exe"), str(size)])
                self.assertEqual(status, 0, output)
                self.assertEqual(json.loads(output.strip().splitlines()[-1]),
                                 {"section": True, "intact": True, "view_read_only": True,
                                  "handle_maps_for_writing": False, "copy_maps_for_reading": True})

    def reserved_block(self, size, memory, step, program="update_block_check.exe"):
        status, output = self.wine.run([str(PROGRAMS / program), "reserve", str(size), memory, str(step)],
                                       timeout=300)
        self.assertEqual(status, 0, output)
        return json.loads(output.strip().splitlines()[-1])

    def test_reserved_room_costs_nothing_until_reached_and_is_whole_once_sealed(self):
        whole = {"reserved": True, "first_page": "reserve", "last_page": "reserve", "beyond_refused": True,
                 "steps_reached": True, "last_page_reached": "commit", "intact": True, "view_read_only": True,
                 "handle_maps_for_writing": False}
        # No more than one reach() step (2 MiB): made whole at once, as its first step would.
        at_once = dict(whole, first_page="commit", last_page="commit")
        cases = [
            # size, memory, reach step, the block before it is reached, the other process's reading
            (1, "shared", 1, at_once, "intact"),
            (4096, "shared", 4096, at_once, "intact"),
            (2 * 1024 * 1024, "shared", 4096, at_once, "intact"),
            # One byte past a step: the last page is reached by a step of its own.
            (2 * 1024 * 1024 + 1, "shared", 2 * 1024 * 1024, whole, "intact"),
            # Steps that end neither on a page nor on reach()'s own steps.
            (3 * 1024 * 1024 + 7, "shared", 65537, whole, "intact"),
            (5 * 1024 * 1024 + 1, "private", 1000003, whole, "no section"),
            # As a download of a large update reaches it: one read after another, the room
            # for the whole length held from the start without its memory.
            (1536 * 1024 * 1024, "shared", 16 * 1024 * 1024 + 3, whole, "intact"),
            (1536 * 1024 * 1024, "private", 64 * 1024 * 1024, whole, "no section"),
        ]
        for size, memory, step, expected, other in cases:
            with self.subTest(size=size, memory=memory, step=step):
                self.assertEqual(self.reserved_block(size, memory, step), dict(expected, other_process_reads=other))

    def test_the_most_an_update_can_be_is_what_this_process_can_hold(self):
        cases = [
            # program, whether it is large-address aware, the most it may hold at all
            ("update_block_check.exe", True, 2 ** 32),
            # 2 GB of addresses, whatever the machine's memory.
            ("update_block_check_2gb.exe", False, 2 ** 31),
        ]
        for program, aware, ceiling in cases:
            with self.subTest(program=program):
                status, output = self.wine.run([str(PROGRAMS / program), "most-held"])
                self.assertEqual(status, 0, output)
                held = json.loads(output.strip().splitlines()[-1])
                if held["pointer_bits"] == 64:
                    ceiling = 2 ** 64  # the 64-bit build, where the shipped run is not here
                else:
                    self.assertEqual(held["large_address_aware"], aware, held)
                # Room beyond it is never there.
                self.assertFalse(held["beyond_reserved"], held)
                self.assertGreater(held["most_held"], 64 * 1024 * 1024, held)
                self.assertLess(held["most_held"], ceiling, held)

    def test_a_history_that_cannot_be_written_changes_nothing_in_the_update(self):
        # A file where the history's folder goes: the folder cannot be made.
        local, = self.wine.prefix.glob("drive_c/users/*/AppData/Local")
        company = local / "Quarn Technology"
        kept = company.with_name("Quarn Technology.kept")
        if company.exists():
            company.rename(kept)
        company.write_text("not a folder")

        def restore():
            company.unlink()
            if kept.exists():
                kept.rename(company)
        self.addCleanup(restore)
        quarn = self.attach_quarn("quarn-no-history")
        updater = self.start_updater()
        updater.wait_for_shown(self.READY, "the button")
        updater.click()
        updater.wait_for_shown({STATUS_LINE: UPDATED, BUTTON: "Done!"}, "the success text", timeout=60)
        self.assert_whole_update(quarn, "a write without a history")
        self.wait_for_writer_end()
        updater.click()
        self.assertEqual(updater.wait_for_end(), 0)
        log = updater.log.read_text(errors="replace")
        self.assertIn(r"The update history C:\users", log)
        self.assertIn(r"\AppData\Local\Quarn Technology\QuarnUpdater\history.txt could not be written: ", log)

    def test_without_its_writer_the_window_writes_nothing_and_says_why(self):
        alone = self.root / "alone"
        alone.mkdir(exist_ok=True)
        shutil.copy(UPDATER, alone / "QuarnUpdater.exe")
        quarn = self.attach_quarn("quarn-no-writer")
        updater = self.start_updater(program=alone / "QuarnUpdater.exe")
        updater.wait_for_shown(self.READY, "the button")
        updater.click()
        updater.wait_for_shown({STATUS_LINE: FAILURES[9], BUTTON: "Update Quarn Now!"}, "the writer's absence",
                               timeout=60)
        self.assertEqual(quarn.writes(0)[0], [], "the Quarn received writes")
        updater.close()
        self.assertEqual(updater.wait_for_end(), 0)

    def test_the_writer_started_by_hand_writes_nothing(self):
        quarn = self.attach_quarn("quarn-by-hand")
        writer = str(UPDATER.with_name("QuarnWriter.exe"))
        for arguments in ([], ["--write-for-window"], ["--write-for-window", "--section", "4", "--report", "8",
                                                        "--front-end", "12", "--size", "100000"]):
            with self.subTest(arguments=arguments):
                status, output = self.wine.run([writer, *arguments])
                self.assertEqual(status, 64 if len(arguments) < 2 else 1, output)
        self.assertEqual(quarn.writes(0)[0], [], "the Quarn received writes")

    def test_a_window_that_goes_before_the_hand_over_leaves_the_quarn_untouched(self):
        cases = [
            # how the window goes during the download
            ("TerminateProcess", lambda updater: updater.probe("terminate")),
            ("kill -9 of its process", lambda updater: updater.process.kill()),
        ]
        for number, (how, end) in enumerate(cases):
            with self.subTest(how=how):
                before = len(self.history())
                self.server.scenario("hold")
                quarn = self.attach_quarn(f"quarn-untouched-{number}")
                updater = self.start_updater(name=f"untouched-{number}")
                updater.wait_for_shown(self.READY, "the button")
                updater.click()
                updater.wait_for(lambda s: s["controls"][DOWNLOAD_BAR]["visible"]
                                 and s["controls"][DOWNLOAD_BAR]["position"] > 0, "the download under way")
                end(updater)
                updater.process.wait(timeout=30)
                self.server.control("/_release")
                time.sleep(3)
                self.assertFalse(self.writer_running(), f"{how}: a writer was started")
                self.assertEqual(quarn.writes(0)[0], [], f"{how}: the Quarn received writes")
                self.assertEqual(len(self.history()), before, f"{how}: a write was recorded")
                quarn.release()
                self.server.scenario("ok")
                self.server.control("/_release")


# The window in each language: the catalogue it is shown from ("" for English), and the
# locale Wine takes the user's interface language from.
LANGUAGE_RUNS = [("", "en_US.UTF-8"), ("de", "de_DE.UTF-8"), ("fr", "fr_FR.UTF-8"), ("es", "es_ES.UTF-8"),
                 ("pt_BR", "pt_BR.UTF-8"), ("ja", "ja_JP.UTF-8"), ("zh_CN", "zh_CN.UTF-8")]

WINDOW_TITLE = "Quarn Updater"
UPDATE_BUTTON = "Update Quarn Now!"
DONE_BUTTON = "Done!"
DOWNLOAD_NOT_STARTED = "Download not started."
UPDATE_NOT_STARTED = "Update not started."
DOWNLOADING = "Downloading updates from the Internet..."
DOWNLOAD_COMPLETE = "Download complete!"
STALLED = "The download was too slow: nothing arrived from the update server for %1 seconds."
# The status line after each failed write, by the update worker's result.
FAILURES = {
    1: "Update failed: the Quarn could not be opened.",
    2: "Update failed: the Quarn did not accept the update.",
    3: "Update failed: the Quarn took only part of the update.",
    4: "Update failed: the downloaded update is too short.",
    5: "Update failed: the Quarn was disconnected.",
    6: "Update failed: no permission to write to the Quarn.",
    7: ANOTHER_UPDATER,
    8: STOPPED_ANSWERING,
    9: "Update failed: the program that writes the Quarn could not be started.",
    10: "Update failed: the program writing the Quarn ended before it could say how the write ended.",
}
# What else the status line may say, beside the states' texts and the failures.
MORE_STATUS_TEXTS = ["The download could not be started. Try again.", "The update could not be started. Try again.",
                     "The Quarn is being written: the program will end as soon as the update is complete."]
SETTING_WRONG = 'The setting %1 is "%2", but it must be %3.'
SETTING_WRONG_TYPE = ("The setting %1 is a registry value of type %2, but it must be a text value (REG_SZ or "
                      "REG_EXPAND_SZ) holding %3.")
SETTING_WRONG_NUMBER_TYPE = ("The setting %1 is a registry value of type %2, but it must be a number (REG_DWORD or "
                             "REG_QWORD) or a text value (REG_SZ or REG_EXPAND_SZ) holding %3.")
MUST_BE_SERVER = "a host name with an optional port (host[:port]), which may start with http:// or https://"
MUST_BE_SECONDS = "a whole number of seconds from 1 to %1"
MUST_BE_KEY = ("an ECDSA P-256 public key: the base64 of its DER SubjectPublicKeyInfo, as openssl pkey -pubout "
               "-outform DER | base64 -w0 prints it")
IN_PROFILE = r"(in HKEY_CURRENT_USER\Software\Quarn Technology\QuarnUpdater)"
# What a screen reader says of the controls beside what they show.
PICTURE_NAME = "Quarn with its switch set to D/L"
PICTURE_DESCRIPTION = ("The side of the Quarn: the ENTER key, the PORT socket, and the slide switch in its D/L "
                       "position.")
DOWNLOAD_BAR_NAME = "Download"
DOWNLOAD_BAR_DESCRIPTION = "How much of the update has been downloaded."
UPDATE_BAR_NAME = "Writing to the Quarn"
UPDATE_BAR_DESCRIPTION = "How much of the update has been written into the Quarn."
STATUS_DESCRIPTION = "What the updater is doing, or what to do next."
NAME_CHANGED, LIVE_REGION_CHANGED = 0x800C, 0x8019


def read_catalogue(language):
    """{English: translation} of a catalogue, as its translator wrote it (the .ts file),
    independent of the tables compiled from it; empty for English."""
    if not language:
        return {}
    import xml.etree.ElementTree as ElementTree
    catalogue = {}
    for message in ElementTree.parse(TRANSLATIONS / f"quarn_{language}.ts").getroot().iter("message"):
        translation = message.find("translation")
        if translation is not None and translation.get("type") is None and translation.text:
            catalogue[message.findtext("source")] = translation.text
    return catalogue


def filled(pattern, *parts):
    for number, part in enumerate(parts, 1):
        pattern = pattern.replace(f"%{number}", part)
    return pattern


def make_locales(folder, names):
    """The locales Wine reads the user's language from, compiled into a folder of the test
    (LOCPATH), so that the machine needs none of them installed: only their sources (the
    Debian package locales)."""
    folder.mkdir(parents=True, exist_ok=True)
    for name in names:
        source, charmap = name.split(".")
        result = subprocess.run(["localedef", "-i", source, "-f", charmap, str(folder / name)],
                                capture_output=True, text=True, timeout=120)
        # localedef warns (exit status 1) about details of some sources and still writes them.
        if not (folder / name / "LC_MESSAGES").exists():
            raise RuntimeError(f"localedef could not make {name} (are the locale sources, Debian package "
                               f"locales, installed?):\n{result.stdout}{result.stderr}")


class UpdateBlockUnderWow64(WineAndServer):
    """The 32-bit build's update block in a 64-bit Windows (a 64-bit prefix running the
    i686 programs): a large-address-aware program has 4 GB of addresses there, one that is
    not has 2."""

    root_prefix = "quarn-block-wow64-"

    def most_held(self, program):
        status, output = self.wine.run([str(PROGRAMS / program), "most-held"])
        self.assertEqual(status, 0, output)
        return json.loads(output.strip().splitlines()[-1])

    def test_a_large_address_aware_program_holds_what_one_of_2_gb_cannot(self):
        aware, unaware = self.most_held("update_block_check.exe"), self.most_held("update_block_check_2gb.exe")
        self.assertEqual((aware["pointer_bits"], aware["wow64"], aware["large_address_aware"]), (32, True, True),
                         aware)
        self.assertEqual((unaware["pointer_bits"], unaware["wow64"], unaware["large_address_aware"]),
                         (32, True, False), unaware)
        for held in (aware, unaware):
            self.assertFalse(held["beyond_reserved"], held)
        self.assertLess(unaware["most_held"], 2 ** 31, unaware)
        self.assertGreater(aware["most_held"], 2 ** 31, aware)

    def test_a_block_of_more_than_a_gigabyte_is_reserved_reached_and_sealed(self):
        size = SIZE_UNDER_WOW64
        whole = {"reserved": True, "first_page": "reserve", "last_page": "reserve", "beyond_refused": True,
                 "steps_reached": True, "last_page_reached": "commit", "intact": True, "view_read_only": True,
                 "handle_maps_for_writing": False, "other_process_reads": "intact"}
        cases = [
            # program, what it makes of room for `size` bytes
            ("update_block_check.exe", whole),
            ("update_block_check_2gb.exe", {"reserved": False}),
        ]
        for program, expected in cases:
            with self.subTest(program=program):
                status, output = self.wine.run([str(PROGRAMS / program), "reserve", str(size), "shared",
                                                str(32 * 1024 * 1024)], timeout=300)
                self.assertEqual(status, 0, output)
                self.assertEqual(json.loads(output.strip().splitlines()[-1]), expected)


class LanguagesAndDensitiesUnderWine(WindowUnderWine):
    """The window in every language of the catalogues and on screens of 100 % and 200 %:
    one Wine prefix, one run of the program per language and per density."""

    root_prefix = "quarn-languages-wine-"

    @classmethod
    def make_wine(cls, root):
        wine = Wine(root)
        # Room on the virtual desktop for the window at 200 %.
        wine.desktop = "1280x800"
        return wine

    @classmethod
    def set_up_peers(cls):
        super().set_up_peers()
        cls.locales = cls.root / "locales"
        make_locales(cls.locales, [locale for _, locale in LANGUAGE_RUNS])

    def in_locale(self, locale):
        """Every program of the prefix started from now on in `locale` (Wine's user
        interface language and its fonts' choice), until the test ends."""
        saved = dict(self.wine.env)
        self.addCleanup(lambda: (self.wine.env.clear(), self.wine.env.update(saved)))
        for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
            self.wine.env.pop(name, None)
        self.wine.env.update(LANG=locale, LOCPATH=str(self.locales))

    def assert_fits(self, state, moment):
        """Every text the window shows is whole in its control, and drawn by a font that
        has all its characters."""
        for key, control in state["controls"].items():
            if not control["visible"] or "needs" not in control:
                continue
            where = f"{moment}, control {key}: {control['text']!r} in {control['face']}"
            (need_w, need_h), (room_w, room_h) = control["needs"], control["room"]
            self.assertLessEqual(need_w, room_w, f"{where} is {need_w} px wide in {room_w}")
            self.assertLessEqual(need_h, room_h, f"{where} is {need_h} px high in {room_h}")
            self.assertEqual(control["missing_glyphs"], 0, f"{where}: characters without a glyph")

    def assert_status_texts_fit(self, updater, state, texts):
        """Each text fits the most room the status line may take: 253 x 52 dialog units of
        the dialog's font, from the top of the window down to where the status line ends."""
        width, height = state["client"]
        unit_x, unit_y = width / 265, height / 162
        room_w, room_h = int(253 * unit_x), int(52 * unit_y)
        listing = self.root / "status-texts.txt"
        listing.write_text("\n".join(texts) + "\n", encoding="utf-8")
        status, output = updater.probe("measure", str(room_w), windows_path(listing))
        self.assertEqual(status, 0, output)
        measured = [json.loads(line) for line in output.splitlines() if line.startswith("{")]
        self.assertEqual(len(measured), len(texts), output)
        for text, fit in zip(texts, measured):
            with self.subTest(status_text=text[:60]):
                self.assertLessEqual(fit["needs"][0], room_w, text)
                self.assertLessEqual(fit["needs"][1], room_h, f"{text!r} needs {fit['needs'][1]} px of {room_h}")
                self.assertEqual(fit["missing_glyphs"], 0, text)

    def set_density(self, dpi):
        """The screen's density for the programs started from now on (Wine's LogPixels,
        read when its server starts)."""
        status, output = self.wine.run(["reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                                        "/t", "REG_DWORD", "/d", str(dpi), "/f"])
        self.assertEqual(status, 0, output)
        self.wine.stop()

    def test_the_picture_is_drawn_for_the_screens_density(self):
        """At 100 % the window paints the device picture's drawing, at 200 % its double-size
        drawing, each pixel for pixel with its pure white showing the dialog: the grab of the
        picture holds the dialog's background and the drawing's own colours only, which the
        other drawing's colours would not pass."""
        single = read_bmp(DEVICE_PICTURE)
        double = read_bmp(DEVICE_PICTURE.with_name("bitmap129@2x.bmp"))

        def colours(drawing):
            width, height, pixel = drawing
            return {pixel(x, y) for y in range(height) for x in range(width)}

        self.addCleanup(self.set_density, 96)
        clients = {}
        for dpi, drawing, other in ((96, single, double), (192, double, single)):
            with self.subTest(dpi=dpi):
                self.set_density(dpi)
                updater = self.start_updater(name=f"density-{dpi}")
                state = updater.wait_for_shown({STATUS_LINE: AWAITING, PICTURE: None}, f"the window at {dpi} dpi")
                self.assertEqual(state["dpi"], dpi)
                self.assert_fits(state, f"{dpi} dpi")
                clients[dpi] = state["client"]
                width, height, expected = drawing
                x, y, w, h = state["controls"][PICTURE]["place"]
                self.assertEqual((w, h), (width, height), "the picture's size on the screen")
                self.assertLessEqual(abs(2 * x + w - state["client"][0]), 1, "the picture is not centred")

                window, layout = updater.screenshot(f"awaiting-device-{dpi}dpi")
                self.assertIsNotNone(window, "the window could not be captured")
                _, _, pixel = read_bmp(window)
                px, py, pw, ph = layout["controls"][PICTURE]
                background = pixel(px - 4, py + ph // 2)  # the dialog just left of the picture
                self.assertNotEqual(background, (255, 255, 255), "the dialog itself is white: nothing to tell")
                grab = {(i, j): pixel(px + i, py + j) for j in range(ph) for i in range(pw)}
                shown = set(grab.values())
                foreign = shown - colours(drawing) - {background}
                self.assertEqual(len(foreign), 0, f"{len(foreign)} colours that are neither the drawing's nor the "
                                                  f"background's, e.g. {sorted(foreign)[:5]}")
                self.assertNotEqual(shown - colours(other) - {background}, set(),
                                    "the other density's drawing passes the same check")
                # Pixel for pixel: the drawing, its white the dialog's background.
                wrong = [(i, j) for (i, j), colour in grab.items()
                         if colour != (background if expected(i, j) == (255, 255, 255) else expected(i, j))]
                self.assertEqual(len(wrong), 0, f"{len(wrong)} pixels differ from the drawing, first {wrong[:5]}")
                updater.close()
                self.assertEqual(updater.wait_for_end(), 0)
        # Laid out for the density: the window grows with its font.
        self.assertGreaterEqual(clients[192][0], 1.8 * clients[96][0])
        self.assertGreaterEqual(clients[192][1], 1.8 * clients[96][1])

    def test_the_long_failure_box_is_laid_out_for_the_density(self):
        """A failure text too large for a message box opens at its first line in its own box,
        whose OK button and margins grow with the screen's density, as its font does."""
        long_text = " ".join(f"word{n:04d}" for n in range(400))[:4000]
        self.addCleanup(self.server.scenario, "ok")
        self.addCleanup(self.set_density, 96)
        places = {}
        for dpi in (96, 192):
            with self.subTest(dpi=dpi):
                self.set_density(dpi)
                updater = self.start_updater(name=f"long-box-{dpi}")
                self.attach_quarn(f"quarn-long-box-{dpi}")
                button_up = lambda s: s["controls"][BUTTON]["visible"] and not s["boxes"]  # noqa: E731
                updater.wait_for(button_up, "the button")
                self.server.scenario("error", long_text.encode())
                updater.click()
                self.assertEqual(updater.wait_for_box()["text"], long_text)
                status, output = updater.probe("boxplace")
                self.assertEqual(status, 0, output)
                places[dpi] = json.loads(output)
                self.assertEqual(places[dpi]["first_line"], 0, places[dpi])
                updater.screenshot(f"long-message-{dpi}dpi")
                updater.answer()
                updater.wait_for(button_up, "the button after the failure")
                updater.close()
                self.assertEqual(updater.wait_for_end(), 0)
        for what, at_96, at_192 in (("the OK button's width", places[96]["ok"][2], places[192]["ok"][2]),
                                    ("the OK button's height", places[96]["ok"][3], places[192]["ok"][3]),
                                    ("the margin left of the text", places[96]["text"][0], places[192]["text"][0]),
                                    ("the margin above the text", places[96]["text"][1], places[192]["text"][1])):
            with self.subTest(what=what):
                self.assertGreater(at_96, 0, places[96])
                self.assertGreaterEqual(at_192, 1.8 * at_96, f"{what}: {at_96} px at 96 dpi, {at_192} at 192")

    def test_the_servers_words_on_japanese_and_chinese_windows(self):
        """X-Quarn-Error as the server sent it, where the system's ANSI code page has
        characters of two bytes (932 on Japanese Windows, 936 on Chinese): UTF-8 as UTF-8,
        a text in that code page (whose second bytes may be ASCII ones, and whose pairs may
        look like UTF-8) in that code page, and the two side by side each as it is."""
        cases = {
            "ja_JP.UTF-8": [
                ("\u30a2\u30c3\u30d7\u30c7\u30fc\u30c8\u306f\u5f8c\u3067".encode(),
                 "\u30a2\u30c3\u30d7\u30c7\u30fc\u30c8\u306f\u5f8c\u3067"),
                ("\u30bd\u30d5\u30c8\u306e\u66f4\u65b0\u306f\u5f8c\u3067".encode("cp932"),
                 "\u30bd\u30d5\u30c8\u306e\u66f4\u65b0\u306f\u5f8c\u3067"),
                ("\u66f4\u65b0: ".encode() + "\u30bd\u30d5\u30c8".encode("cp932") + " caf\u00e9".encode(),
                 "\u66f4\u65b0: \u30bd\u30d5\u30c8 caf\u00e9"),
            ],
            "zh_CN.UTF-8": [
                ("\u670d\u52a1\u5668\u7ef4\u62a4\u4e2d".encode(), "\u670d\u52a1\u5668\u7ef4\u62a4\u4e2d"),
                ("\u670d\u52a1\u5668\u7ef4\u62a4\u4e2d\uff0c\u8bf7\u7a0d\u540e\u518d\u8bd5".encode("gbk"),
                 "\u670d\u52a1\u5668\u7ef4\u62a4\u4e2d\uff0c\u8bf7\u7a0d\u540e\u518d\u8bd5"),
            ],
        }
        self.addCleanup(self.server.scenario, "ok")
        for locale, texts in cases.items():
            with self.subTest(locale=locale):
                self.in_locale(locale)
                self.wine.stop()  # the prefix's server and desktop in this locale
                updater = self.start_updater(name=f"servers-words-{locale.split('.')[0]}")
                self.attach_quarn(f"quarn-words-{locale.split('.')[0]}")
                button_up = lambda s: s["controls"][BUTTON]["visible"] and not s["boxes"]  # noqa: E731
                updater.wait_for(button_up, "the button")
                for sent, shown in texts:
                    with self.subTest(sent=sent):
                        self.server.scenario("error", sent)
                        updater.click()
                        self.assertEqual(updater.wait_for_box()["text"], shown)
                        updater.answer()
                        updater.wait_for(button_up, "the button after the failure")
                updater.close()
                self.assertEqual(updater.wait_for_end(), 0)

    def test_every_state_in_every_language_is_the_catalogues_and_whole(self):
        for language, locale in LANGUAGE_RUNS:
            with self.subTest(language=language or "en"):
                self.run_in_language(language, locale)

    def run_in_language(self, language, locale):
        catalogue = read_catalogue(language)

        def tr(english, *parts):
            if language:
                self.assertIn(english, catalogue, f"no translation of {english!r} in quarn_{language}.ts")
            return filled(catalogue.get(english, english), *parts)

        name = language or "en"
        self.in_locale(locale)
        self.wine.stop()  # a server of the last language's run goes with it
        self.server.scenario("ok")
        updater = self.start_updater(environment={"QUARN_STALL_SECONDS": "3"}, name=f"language-{name}")
        state = updater.wait_for_shown({STATUS_LINE: tr(AWAITING), PICTURE: None}, f"{name}: awaiting a Quarn")
        self.assertEqual(state["title"], tr(WINDOW_TITLE))
        self.assert_fits(state, "awaiting")
        updater.screenshot(f"{name}-awaiting-device")

        # Every text the status line can hold, in its whole room.
        settings = [filled(tr(SETTING_WRONG), f"UpdateServer {IN_PROFILE}", "", tr(MUST_BE_SERVER)),
                    filled(tr(SETTING_WRONG_TYPE), f"UpdateServer {IN_PROFILE}", "REG_MULTI_SZ", tr(MUST_BE_SERVER)),
                    filled(tr(SETTING_WRONG), f"StallSeconds {IN_PROFILE}", "1e9", tr(MUST_BE_SECONDS, "3599")),
                    filled(tr(SETTING_WRONG_NUMBER_TYPE), f"WriteStallSeconds {IN_PROFILE}", "REG_MULTI_SZ",
                           tr(MUST_BE_SECONDS, "3599")),
                    filled(tr(SETTING_WRONG), "QUARN_UPDATE_KEY", "my-maker-key", tr(MUST_BE_KEY))]
        self.assert_status_texts_fit(updater, state, [tr(AWAITING), tr(READY), tr(UPDATED)] +
                                     [tr(text) for text in MORE_STATUS_TEXTS + list(FAILURES.values())] + settings)

        self.attach_quarn(f"quarn-{name}", "--read-delay-ms", "100")
        ready = {STATUS_LINE: tr(READY), BUTTON: tr(UPDATE_BUTTON)}
        state = updater.wait_for_shown(ready, f"{name}: the button")
        self.assert_fits(state, "ready")
        updater.screenshot(f"{name}-device-ready")

        # The keyboard alone: the button has the focus whenever it is there.
        self.assertEqual(state["focus"], int(BUTTON), "the button does not have the keyboard focus")

        # What a screen reader is told of each control, in the language.
        described = updater.accessible()
        self.assertEqual({key: (described[key]["name"], described[key]["description"])
                          for key in (PICTURE, DOWNLOAD_BAR, UPDATE_BAR, STATUS_LINE)},
                         {PICTURE: (tr(PICTURE_NAME), tr(PICTURE_DESCRIPTION)),
                          DOWNLOAD_BAR: (tr(DOWNLOAD_BAR_NAME), tr(DOWNLOAD_BAR_DESCRIPTION)),
                          UPDATE_BAR: (tr(UPDATE_BAR_NAME), tr(UPDATE_BAR_DESCRIPTION)),
                          STATUS_LINE: (tr(READY), tr(STATUS_DESCRIPTION))})
        self.assertEqual(described[BUTTON]["name"], tr(UPDATE_BUTTON))

        # Each failed write, as the update worker reports it, back at the button; each new
        # status text is announced.
        heard = updater.listen()
        for result, english in FAILURES.items():
            status, _ = updater.probe("notify", "UWM_UPDATE_COMPLETE", str(result))
            self.assertEqual(status, 0)
            state = updater.wait_for_shown({STATUS_LINE: tr(english), BUTTON: tr(UPDATE_BUTTON)},
                                           f"{name}: failure {result}")
            self.assert_fits(state, f"failure {result}")
            if result == 1:
                # The download as the download worker reports it: begun (its line appears,
                # and is announced), and ended.
                updater.probe("notify", "UWM_DOWNLOAD_BEGIN", "0")
                state = updater.wait_for_shown({DOWNLOAD_BAR: None, UPDATE_BAR: None, DOWNLOAD_LINE: tr(DOWNLOADING),
                                                UPDATE_LINE: tr(UPDATE_NOT_STARTED)}, f"{name}: downloading")
                self.assert_fits(state, "downloading")
                updater.probe("notify", "UWM_DOWNLOAD_COMPLETE", "0")
                updater.wait_for_shown(ready, f"{name}: the button after the download")
        events = heard()
        for line, text in ((STATUS_LINE, tr(FAILURES[1])), (DOWNLOAD_LINE, tr(DOWNLOADING)),
                           (STATUS_LINE, tr(FAILURES[10]))):
            for event in (NAME_CHANGED, LIVE_REGION_CHANGED):
                self.assertIn({"event": event, "id": int(line), "object": -4, "child": 0, "text": text}, events,
                              f"{name}: {text!r} was not announced")

        # A server that never answers: the download has not begun, then fails in a box.
        self.server.scenario("stall-head")
        updater.key("Return")
        state = updater.wait_for_shown({DOWNLOAD_BAR: None, UPDATE_BAR: None, DOWNLOAD_LINE: tr(DOWNLOAD_NOT_STARTED),
                                        UPDATE_LINE: tr(UPDATE_NOT_STARTED)}, f"{name}: download not begun")
        self.assert_fits(state, "download not begun")
        self.assertEqual(updater.wait_for_box()["text"], tr(STALLED, "3"))
        updater.answer()
        state = updater.wait_for_shown(ready, f"{name}: the button after the failure")
        self.assertEqual(state["focus"], int(BUTTON), "the button does not have the focus again")

        # A whole update by the keyboard alone: Space on the button, Escape (the close
        # command, refused while the Quarn is written) and Enter on "Done!".
        self.server.scenario("ok")
        updater.key("Space")
        state = updater.wait_for_shown({DOWNLOAD_BAR: None, UPDATE_BAR: None, DOWNLOAD_LINE: tr(DOWNLOAD_COMPLETE),
                                        UPDATE_LINE: tr(UPDATING)}, f"{name}: the update being written")
        self.assert_fits(state, "updating")
        self.assertEqual(state["focus"], 0, "the hidden button keeps the focus while the update runs")
        updater.screenshot(f"{name}-updating")
        updater.key("Escape")
        self.assertEqual(updater.wait_for_box(), {"caption": tr(WINDOW_TITLE), "text": tr(CLOSE_REFUSED)})
        state = updater.wait_for_shown({STATUS_LINE: tr(UPDATED), BUTTON: tr(DONE_BUTTON)}, f"{name}: finished",
                                       timeout=60)
        self.assert_fits(state, "finished")
        state = updater.wait_for(lambda s: not s["boxes"], "the notice taken down after the write", timeout=5)
        self.assertEqual(state["focus"], int(BUTTON), "\"Done!\" does not have the keyboard focus")
        updater.screenshot(f"{name}-finished")
        updater.key("Return")
        self.assertEqual(updater.wait_for_end(), 0)


class AdaptersUnderWine(WineAndServer):
    """The WinINet layer and the GDI painting run on their own, without the window."""

    root_prefix = "quarn-adapters-wine-"

    def download(self, server, *options):
        status, output = self.wine.run([str(PROGRAMS / "download_check.exe"), "--server", server, *options],
                                       timeout=120)
        self.assertEqual(status, 0, output)
        events = [json.loads(line) for line in output.splitlines() if line.startswith("{")]
        end = events.pop()
        self.assertEqual(end["event"], "end")
        return events, end

    def test_wininet_layer_against_the_local_server(self):
        import hashlib
        update = payload()
        digest = hashlib.sha256(update).hexdigest()
        ok = [{"event": "begin"}, {"event": "complete", "value": 1}]
        cases = [
            # scenario, events other than progress, bytes held afterwards (None: none)
            ("ok", ok, digest),
            ("continue", ok, digest),
            # WinINet stops at the announced length: the extra bytes never reach the worker,
            # even when they arrive with the body.
            ("long-body", ok, digest),
            # The body ends at its length on a connection kept open, as on a closed one.
            ("keep-alive", ok, digest),
            ("keep-alive-1.0", ok, digest),
            ("gzip", [{"event": "message", "text": "The update server sent the update encoded (Content-Encoding: "
                                                   "gzip), not as the update itself, so the download was stopped "
                                                   "and nothing was written."},
                      {"event": "complete", "value": 0}], None),
            ("two-lengths", [{"event": "message", "text": "The update server announced two different sizes for the "
                                                          f"update (Content-Length {UPDATE_SIZE} and "
                                                          f"{UPDATE_SIZE + 1}), so the download was stopped and "
                                                          "nothing was written."},
                             {"event": "complete", "value": 0}], None),
            ("error-lowercase", [{"event": "message", "text": quarn_update_server.DEFAULT_ERROR_TEXT},
                                 {"event": "complete", "value": 0}], None),
            ("error-both-cases", [{"event": "message", "text": quarn_update_server.DEFAULT_ERROR_TEXT},
                                  {"event": "complete", "value": 0}], None),
            ("error-padded", [{"event": "message", "text": quarn_update_server.DEFAULT_ERROR_TEXT},
                              {"event": "complete", "value": 0}], None),
            ("status-503", [{"event": "message", "text": "HTTP Status Code 503"},
                            {"event": "complete", "value": 0}], None),
            ("no-length", [{"event": "message", "text": "The update server did not announce the size of the "
                                                        "update (no Content-Length), so the download was stopped."},
                           {"event": "complete", "value": 0}], None),
            ("huge-length", [{"event": "message", "text": "The update server announced an update of 5000000000 "
                                                          "bytes, more than the 4294967295 bytes that can be "
                                                          "downloaded."},
                             {"event": "complete", "value": 0}], None),
            # Answers that are not an update, and heads the server got wrong, refused on the
            # head by the logic both builds share.
            ("portal", failed(TEXT_PAGE), None),
            ("half-range", failed(f"The update server sent only part of a file (Content-Range: bytes "
                                  f"0-{UPDATE_SIZE // 2 - 1}/{UPDATE_SIZE}) instead of the whole update, so the "
                                  "download was stopped and nothing was written."), None),
            ("length-hex", failed("The update server announced the size of the update in a Content-Length that is "
                                  "not a number of bytes (\"0x10\"), so the download was stopped and nothing was "
                                  "written."), None),
            ("chunked", failed("The update server sent the update in pieces (Transfer-Encoding: chunked), which it "
                               "may not do in answer to the updater's HTTP/1.0 request, so the download was stopped "
                               "and nothing was written."), None),
            ("octet-stream", ok, digest),
            # SHA-512 through CNG.
            ("digest-sha512", ok, digest),
            ("digest-sha512-wrong", [{"event": "begin"},
                                     {"event": "message", "text": "The update did not arrive intact: its SHA-512 "
                                                                  "digest differs from the one in the update "
                                                                  "server's Repr-Digest header, so it was not used."},
                                     # An update that fails a check is never handed over.
                                     {"event": "complete", "value": 0}], None),
            ("short-body", [{"event": "begin"},
                            {"event": "message", "text": f"The download ended early: {UPDATE_SIZE // 2} of "
                                                         f"{UPDATE_SIZE} bytes arrived."},
                            {"event": "complete", "value": 0}], "partial"),
        ]
        for scenario, expected, held in cases:
            with self.subTest(scenario=scenario):
                self.server.scenario(scenario)
                events, end = self.download(self.server.address)
                progress = [e["value"] for e in events if e["event"] == "progress"]
                self.assertEqual([e for e in events if e["event"] != "progress"], expected)
                if expected == ok:
                    self.assertEqual(progress, list(range(1, 101)))
                if held is None:
                    self.assertEqual(end["buffer_size"], 0)
                elif held != "partial":
                    self.assertEqual((end["buffer_size"], end["buffer_sha256"]), (UPDATE_SIZE, held))
                else:
                    # Half arrived, and a body cut short is never handed over as the update.
                    self.assertEqual(end["buffer_size"], 0)
                    self.assertEqual(progress[-1], 50)

    def test_the_redirect_table_shared_with_the_linux_build(self):
        import hashlib
        certificates = pathlib.Path(tempfile.mkdtemp(prefix="quarn-certs-", dir=self.root))
        subprocess.run([sys.executable, str(pathlib.Path(SERVER_SCRIPT).parent / "make_test_certificates.py"),
                        str(certificates)], check=True)

        def trust():
            status, output = self.wine.run([str(PROGRAMS / "trust_authority.exe"),
                                            windows_path(certificates / "ca.pem")])
            self.assertEqual(status, 0, output)

        # Wine refreshes its root store from the host's when its server starts again (it ends
        # a few seconds after the last program): kept running, and the authority added again
        # right before each row that needs it, the trust holds on a slow machine too.
        self.wine.keep_server_running()
        trust()
        server = UpdateServer("--tls-cert", str(certificates / "server.pem"),
                              "--tls-key", str(certificates / "server.key"))
        self.addCleanup(server.close)
        other = UpdateServer()
        self.addCleanup(other.close)
        origins = {"plain": f"http://127.0.0.1:{server.port}", "tls": f"https://localhost:{server.port}",
                   "other": f"http://127.0.0.1:{other.port}"}
        digest = hashlib.sha256(payload()).hexdigest()
        self.assertEqual(UPDATE_SIZE, redirect_cases.UPDATE_SIZE)
        for case in redirect_cases.CASES:
            with self.subTest(case=case.name):
                server.control(case.control(origins))
                address = origins["tls"] if case.tls else server.address
                outcome = case.expected(redirect_cases.WINDOWS)
                if case.needs_trust:
                    trust()
                events, end = self.download(address)
                redirect_cases.judge(self, events, end, outcome, digest, origins)

    def test_the_signature_table_shared_with_the_linux_build(self):
        import hashlib
        keys = signature_cases.Keys(tempfile.mkdtemp(prefix="quarn-keys-", dir=self.root))
        update = payload()
        digest = hashlib.sha256(update).hexdigest()
        for case in signature_cases.cases(keys, update):
            with self.subTest(case.name):
                server = UpdateServer(*signature_cases.server_options(case, keys))
                self.addCleanup(server.close)
                key = ["--update-key", keys.maker_public] if case.key_set else []
                events, end = self.download(server.address, *key)
                shown = [e for e in events if e["event"] not in ("progress", "begin")]
                if case.refused is None:
                    self.assertEqual(shown, [{"event": "complete", "value": 1}])
                    self.assertEqual((end["buffer_size"], end["buffer_sha256"]), (UPDATE_SIZE, digest))
                    # The text that verified is the one the server sent.
                    self.assertEqual(bool(end["signature"]), case.key_set)
                else:
                    self.assertEqual(shown, [{"event": "message",
                                              "text": case.refused.format(where=signature_cases.HEADER)},
                                             {"event": "complete", "value": 0}])
                    self.assertEqual((end["buffer_size"], end["signature"]), (0, ""))

    def test_the_stall_rule_of_the_linux_build(self):
        """Nothing arriving for the stall time fails the download with the Linux build's
        text, whether the server never answers or stops mid-body; a trickle is no stall."""
        trickling = UpdateServer("--trickle-seconds", "2")
        self.addCleanup(trickling.close)
        trickling.scenario("trickle")
        stalled = "The download was too slow: nothing arrived from the update server for 3 seconds."
        cases = [
            # server, scenario, what the window is told, how it ends ("partial": half came; a
            # download that fails holds nothing of it afterwards)
            (self.server, "stall-head", failed(stalled), None),
            (self.server, "stall", [{"event": "begin"}, *failed(stalled)], "partial"),
            (trickling, None, [{"event": "begin"}, {"event": "complete", "value": 1}], "whole"),
        ]
        for server, scenario, expected, held in cases:
            with self.subTest(scenario=scenario or "trickle"):
                if scenario is not None:
                    server.scenario(scenario)
                events, end = self.download(server.address, "--stall-seconds", "3")
                self.assertEqual([e for e in events if e["event"] != "progress"], expected)
                self.assertEqual(end["buffer_size"], UPDATE_SIZE if held == "whole" else 0)
                if held == "partial":
                    # Counted from the last byte that arrived, not from the start.
                    self.assertGreaterEqual(end["elapsed_ms"], 3000)
                    self.assertLess(end["elapsed_ms"], 12000)
                elif held is None:
                    self.assertGreaterEqual(end["elapsed_ms"], 3000)
                    self.assertLess(end["elapsed_ms"], 12000)
                else:
                    # Six pauses of 2 s, each shorter than the stall time.
                    self.assertGreater(end["elapsed_ms"], 10000)

    def test_the_servers_words_and_a_refused_certificate(self):
        """X-Quarn-Error reaches the window as the server's words: read as UTF-8, and a run
        that is not UTF-8 in the ANSI code page (the window escapes what would not show as
        itself); an https server whose authority is not trusted is named as the reason."""
        cases = [
            # the server's bytes, the text the window is given
            ("Update l\u00e4uft".encode(), "Update l\u00e4uft"),
            ("\u65e5\u672c\u8a9e\u306e\u8aac\u660e".encode(), "\u65e5\u672c\u8a9e\u306e\u8aac\u660e"),
            (b"Update l\xe4uft", "Update l\u00e4uft"),  # Latin-1, as code page 1252 reads it
            (b"bell\x07 escape\x1b[31m", "bell\x07 escape\x1b[31m"),
            ("\u202ereversed\u202c, caf\u00e9 ".encode() + b"caf\xe9", "\u202ereversed\u202c, caf\u00e9 caf\u00e9"),
        ]
        self.addCleanup(self.server.scenario, "ok", quarn_update_server.DEFAULT_ERROR_TEXT.encode())
        for sent, shown in cases:
            with self.subTest(sent=sent):
                self.server.scenario("error", sent)
                events, _ = self.download(self.server.address)
                self.assertEqual(events, failed(shown))

        # An authority this prefix never trusted (the redirect table trusts another one).
        certificates = pathlib.Path(tempfile.mkdtemp(prefix="quarn-untrusted-", dir=self.root))
        subprocess.run([sys.executable, str(pathlib.Path(SERVER_SCRIPT).parent / "make_test_certificates.py"),
                        str(certificates)], check=True)
        untrusted = UpdateServer("--tls-cert", str(certificates / "server.pem"),
                                 "--tls-key", str(certificates / "server.key"))
        self.addCleanup(untrusted.close)
        events, end = self.download(f"https://localhost:{untrusted.port}")
        self.assertEqual(len(events), 2, events)
        self.assertRegex(events[0]["text"], r"^The update server's certificate was not accepted, so nothing was "
                                            r"downloaded: .+\.$")
        self.assertEqual(events[1], {"event": "complete", "value": 0})
        self.assertEqual(end["buffer_size"], 0)

    def test_digests_through_cng_and_through_cryptoapi_as_on_windows_xp(self):
        import hashlib
        update = payload()
        # Around the padding's edges of both (a block of 64 and of 128 bytes), and an update.
        for size in (0, 1, 55, 56, 64, 111, 112, 128, UPDATE_SIZE):
            with self.subTest(size=size):
                data = update[:size]
                path = self.root / f"digest-{size}.bin"
                path.write_bytes(data)
                status, output = self.wine.run([str(PROGRAMS / "digest_check.exe"), windows_path(path)])
                self.assertEqual(status, 0, output)
                digests = json.loads(next(line for line in output.splitlines() if line.startswith("{")))
                expected256, expected512 = hashlib.sha256(data).hexdigest(), hashlib.sha512(data).hexdigest()
                self.assertEqual(digests, {"sha256": expected256, "sha512": expected512,
                                           "cryptoapi_sha256": expected256, "cryptoapi_sha512": expected512})

    def test_raw_answers_that_are_not_an_update(self):
        """Answers sent byte for byte by a raw-socket server, as the Linux end-to-end tests
        send them: a portal's page (also behind a relative redirect), a text page, JSON and
        half of a file are refused on their heads; the update with any other type, or a
        Content-Range of the whole, is taken whole."""
        import hashlib
        update = payload()
        target = "/device/update?version=2.0"
        length = f"Content-Length: {len(update)}"
        page = b"<html><body>Hotel Wi-Fi: enter your room number.</body></html>\n" * 60
        half = update[:UPDATE_SIZE // 2]
        whole = [{"event": "begin"}, {"event": "complete", "value": 1}]

        def text_page(kind):
            return failed(TEXT_PAGE.replace("(text/html)", f"({kind})"))

        cases = [
            # name, answers by target, what the window is told (progress aside)
            ("a portal's page", {target: answer(200, ["Content-Type: text/html; charset=utf-8",
                                                      f"Content-Length: {len(page)}"], page)}, text_page("text/html")),
            ("the page behind a relative redirect",
             {target: answer(302, ["Location: /portal/login?from=update", "Content-Length: 0"]),
              "/portal/login?from=update": answer(200, ["Content-Type: text/html", f"Content-Length: {len(page)}"],
                                                  page)}, text_page("text/html")),
            ("a text page", {target: answer(200, ["Content-Type: TEXT/plain ; charset=us-ascii", "Content-Length: 12"],
                                            b"Maintenance\n")}, text_page("text/plain")),
            ("JSON", {target: answer(200, ["Content-Type: application/json", "Content-Length: 17"],
                                     b'{"update": null}\n')}, text_page("application/json")),
            ("half of the file", {target: answer(200, [f"Content-Range: bytes 0-{len(half) - 1}/{UPDATE_SIZE}",
                                                       f"Content-Length: {len(half)}"], half)},
             failed(f"The update server sent only part of a file (Content-Range: bytes 0-{len(half) - 1}/"
                    f"{UPDATE_SIZE}) instead of the whole update, so the download was stopped and nothing was "
                    "written.")),
            ("the update as application/octet-stream",
             {target: answer(200, ["Content-Type: application/octet-stream", length], update)}, whole),
            ("the update behind a relative redirect",
             {target: answer(302, ["Location: mirror/update?version=2.0", "Content-Length: 0"]),
              "/device/mirror/update?version=2.0": answer(200, [length], update)}, whole),
            ("the update with a Content-Range of the whole",
             {target: answer(200, [f"Content-Range: bytes 0-{UPDATE_SIZE - 1}/{UPDATE_SIZE}", length], update)},
             whole),
        ]
        for name, answers, expected in cases:
            with self.subTest(name):
                server = RawServer(answers)
                try:
                    events, end = self.download(server.address)
                finally:
                    server.close()
                self.assertEqual([e for e in events if e["event"] != "progress"], expected)
                held = (UPDATE_SIZE, hashlib.sha256(update).hexdigest()) if expected == whole else (0, "")
                self.assertEqual((end["buffer_size"], end["buffer_sha256"]), held)
                self.assertEqual(server.requests, list(answers), "the requests the server saw")

    @unittest.skipUnless(proxy_peer.Proxy.installed("squid"), "squid is not installed")
    def test_through_squid_as_the_systems_proxy(self):
        """WinINet takes the proxy from the system's settings (Internet Options): through a
        real squid the download keeps its rules, and every download asks the server again."""
        import hashlib
        squid = proxy_peer.Proxy("squid")
        self.addCleanup(squid.stop)
        settings = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"
        for name, kind, value in (("ProxyEnable", "REG_DWORD", "1"), ("ProxyServer", "REG_SZ", f"127.0.0.1:{squid.port}"),
                                  ("ProxyOverride", "REG_SZ", "")):
            status, output = self.wine.run(["reg", "add", settings, "/v", name, "/t", kind, "/d", value, "/f"])
            self.assertEqual(status, 0, output)
        self.addCleanup(self.wine.run, ["reg", "add", settings, "/v", "ProxyEnable", "/t", "REG_DWORD", "/d", "0",
                                        "/f"])
        self.addCleanup(self.server.scenario, "ok")
        digest = hashlib.sha256(payload()).hexdigest()
        whole = [{"event": "begin"}, {"event": "complete", "value": 1}]
        cases = [
            # scenario, what the window is told (progress aside), whether the update is held
            ("ok", whole, True),
            ("ok", whole, True),  # again: asked of the server, not taken from a cache
            ("redirect-302", whole, True),
            ("keep-alive", whole, True),
            ("portal", failed(TEXT_PAGE), False),
            ("half-range", failed(f"The update server sent only part of a file (Content-Range: bytes "
                                  f"0-{UPDATE_SIZE // 2 - 1}/{UPDATE_SIZE}) instead of the whole update, so the "
                                  "download was stopped and nothing was written."), False),
        ]
        for number, (scenario, expected, held) in enumerate(cases):
            with self.subTest(number=number, scenario=scenario):
                self.server.scenario(scenario)
                before = int(self.server.control("/_request_count"))
                events, end = self.download(self.server.address)
                self.assertEqual([e for e in events if e["event"] != "progress"], expected)
                self.assertEqual((end["buffer_size"], end["buffer_sha256"]),
                                 (UPDATE_SIZE, digest) if held else (0, ""))
                self.assertGreater(int(self.server.control("/_request_count")), before, "not asked of the server")
        self.assertTrue(squid.saw(f"127.0.0.1:{self.server.port}/device/update"), squid.requests_seen())

    def test_an_unreachable_server(self):
        events, end = self.download(f"127.0.0.1:{closed_port()}")
        self.assertEqual(events, [{"event": "message", "text": "The attempt to connect to the server failed."},
                                  {"event": "complete", "value": 0}])
        self.assertEqual(end["buffer_size"], 0)

    def test_transparent_painting_matches_the_pixel_rule_on_both_paths(self):
        status, output = self.wine.run([str(PROGRAMS / "picture_paint_check.exe"), windows_path(DEVICE_PICTURE)])
        results = [json.loads(line) for line in output.splitlines() if line.startswith("{")]
        self.assertGreaterEqual(len(results), 15, output)
        for result in results:
            with self.subTest(case=result["case"]):
                self.assertTrue(result["ok"], result)
        self.assertEqual(status, 0)


def main():
    global UPDATER, PROGRAMS, WINE64, WINESERVER, SERVER_SCRIPT, ARTIFACTS, DEVICE_PICTURE, TRANSLATIONS
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--updater", required=True, help="QuarnUpdater.exe, of either build")
    parser.add_argument("--programs", required=True, help="the folder of the test programs of the same build")
    parser.add_argument("--server-script", required=True)
    parser.add_argument("--device-picture", required=True, help="updater/resources/bitmap129.bmp")
    parser.add_argument("--artifacts", required=True, help="where screenshots go")
    parser.add_argument("--translations", required=True, help="updater/resources/translations")
    parser.add_argument("--wine64", default="/usr/lib/wine/wine64")
    parser.add_argument("--wineserver", default="/usr/lib/wine/wineserver")
    args, rest = parser.parse_known_args()
    UPDATER, PROGRAMS = pathlib.Path(args.updater), pathlib.Path(args.programs)
    SERVER_SCRIPT, ARTIFACTS = args.server_script, pathlib.Path(args.artifacts)
    DEVICE_PICTURE = pathlib.Path(args.device_picture)
    TRANSLATIONS = pathlib.Path(args.translations)
    WINE64, WINESERVER = args.wine64, args.wineserver
    if not os.environ.get("DISPLAY"):
        sys.exit("needs an X display: run under xvfb-run")
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
