"""The window as a screen reader on Linux hears it: the real program on an X server (Xvfb)
with Qt's bridge to the accessibility bus (AT-SPI), a private session bus with the
accessibility bus and its registry (at-spi2-core), a listener that registers for name
changes as a reader does, and a real quarn-sim attached and detached. Each state the
window enters must reach the listener as the new name of a line on the screen."""

import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

from test_quarn_update import Peer
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

WINDOW = os.environ["QUARN_WINDOW"]
QUARN_SIM = os.environ["QUARN_SIM"]
LISTENER = os.environ["QUARN_ATSPI_LISTENER"]
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"

AWAITING = texts.kAwaitingDevice
READY = texts.kDeviceReady


class Heard:
    """The listener's lines, collected as they come."""

    def __init__(self, peer):
        self.lines = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.read, args=(peer.process.stdout,), daemon=True)
        self.thread.start()

    def read(self, stream):
        for line in stream:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def names(self):
        with self.lock:
            return [line.split("\t", 1)[1] for line in self.lines if line.startswith("name\t")]

    def wait_for(self, name, after, timeout=15):
        """Waits for `name` among the names heard after the first `after` of them."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if name in self.names()[after:]:
                return True
            time.sleep(0.1)
        return False


class ScreenReaderHearsTheWindow(unittest.TestCase):
    def setUp(self):
        for program in ("dbus-daemon", "dbus-send", "Xvfb"):
            self.assertIsNotNone(shutil.which(program), program + " is missing (Debian packages dbus-bin, dbus-daemon, xvfb)")
        for program in (BUS_LAUNCHER, REGISTRY):
            self.assertTrue(os.access(program, os.X_OK), program + " is missing (Debian package at-spi2-core)")
        self.work = tempfile.TemporaryDirectory(prefix="qa")
        self.processes = []  # stopped in reverse order
        # Everything on buses and sockets of this test's own.
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.work.name, HOME=self.work.name)
        self.env.pop("DISPLAY", None)
        self.env.pop("XDG_CONFIG_HOME", None)
        session = Peer(["dbus-daemon", "--session", "--nofork", "--print-address=1"])
        self.processes.append(session)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = session.ready_line
        self.start([BUS_LAUNCHER, "--launch-immediately"])
        address = self.accessibility_bus()
        self.start([REGISTRY], AT_SPI_BUS_ADDRESS=address)
        listener = Peer([LISTENER, address])
        self.processes.append(listener)
        self.heard = Heard(listener)
        xvfb = Peer(["Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"])
        self.processes.append(xvfb)
        self.env["DISPLAY"] = ":" + xvfb.ready_line
        self.sim_dir = os.path.join(self.work.name, "sim")
        os.mkdir(self.sim_dir, mode=0o755)  # no one else may write it, whatever the umask

    def tearDown(self):
        for process in reversed(self.processes):
            if isinstance(process, Peer):
                process.stop()
            elif process.poll() is None:
                process.terminate()
                process.wait(timeout=10)
        self.work.cleanup()

    def start(self, args, **extra):
        process = subprocess.Popen(args, env=dict(self.env, **extra), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def accessibility_bus(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            reply = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                   env=self.env, capture_output=True, text=True)
            if reply.returncode == 0 and reply.stdout.strip():
                return reply.stdout.strip()
            time.sleep(0.1)
        self.fail("the accessibility bus did not start")

    def test_each_state_is_announced_with_its_text(self):
        window = self.start([WINDOW], QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                            QUARN_SIM_DIR=self.sim_dir, QUARN_UPDATE_SERVER="127.0.0.1:9")
        time.sleep(2)  # the window is up and polls for a Quarn every second
        self.assertIsNone(window.poll(), "the window ended")

        before = len(self.heard.names())
        sim = Peer([QUARN_SIM, "--dir", self.sim_dir])
        try:
            self.assertTrue(self.heard.wait_for(READY, before), "heard: " + repr(self.heard.names()))
        finally:
            before = len(self.heard.names())
            sim.stop()
        self.assertTrue(self.heard.wait_for(AWAITING, before), "heard: " + repr(self.heard.names()))


if __name__ == "__main__":
    unittest.main()
