#!/usr/bin/env python3
"""squid or tinyproxy as a test peer: started in the foreground on a free loopback port
with a minimal configuration of its own in a folder of its own, never the system's
service or configuration.

As a module: Proxy("squid" | "tinyproxy", refuse=False) and .stop(); Proxy.installed(kind).
As a program (for the C++ tests): proxy_peer.py KIND [--refuse]: prints the port on one
line once the proxy answers ("not-installed" when it is not), and stops the proxy on
SIGTERM or when the program that started it ends.

refuse: the proxy answers every request with 403 (squid: http_access deny all; tinyproxy:
no Allow line for this machine).
"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

PROGRAMS = {"squid": "/usr/sbin/squid", "tinyproxy": "/usr/bin/tinyproxy"}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


class Proxy:
    @staticmethod
    def program(kind):
        found = shutil.which(kind) or shutil.which(PROGRAMS[kind])
        return found if found and os.access(found, os.X_OK) else None

    @staticmethod
    def installed(kind):
        return Proxy.program(kind) is not None

    def __init__(self, kind, refuse=False):
        program = self.program(kind)
        if program is None:
            raise RuntimeError(f"{kind} is not installed")
        self.kind = kind
        self.folder = tempfile.mkdtemp(prefix=f"quarn-{kind}-")
        # squid started as root works as the user "proxy" and tinyproxy as "nobody": both
        # must be able to write their files here.
        os.chmod(self.folder, 0o777)
        self.port = free_port()
        config = os.path.join(self.folder, f"{kind}.conf")
        with open(config, "w") as f:
            f.write(self.squid_config(refuse) if kind == "squid" else self.tinyproxy_config(refuse))
        if kind == "squid":
            args = [program, "-N", "-f", config]
        else:
            args = [program, "-d", "-c", config]
        self.log = open(os.path.join(self.folder, "output.log"), "w")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + 60  # squid takes over 10 s on a busy machine
        while not answers(self.port):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError(f"{kind} did not start: " + self.output())
            time.sleep(0.1)
        self.url = f"http://127.0.0.1:{self.port}"

    def path(self, name):
        return os.path.join(self.folder, name)

    def squid_config(self, refuse):
        # The local update server listens on 127.0.0.1 only, while a Debian /etc/hosts also
        # names ::1 localhost: squid would tunnel to ::1 and refuse the CONNECT. Its own
        # hosts file keeps "localhost" on the address the server has.
        with open(self.path("hosts"), "w") as f:
            f.write("127.0.0.1 localhost\n")
        return "\n".join([
            f"http_port 127.0.0.1:{self.port}",
            f"hosts_file {self.path('hosts')}",
            "http_access deny all" if refuse else "http_access allow all",
            "cache deny all",
            "cache_mem 8 MB",
            f"pid_filename {self.path('squid.pid')}",
            f"access_log {self.path('access.log')}",
            f"cache_log {self.path('cache.log')}",
            f"coredump_dir {self.folder}",
            "shutdown_lifetime 0 seconds",
            "",
        ])

    def tinyproxy_config(self, refuse):
        lines = [
            f"Port {self.port}",
            "Listen 127.0.0.1",
            "Timeout 60",
            f"PidFile \"{self.path('tinyproxy.pid')}\"",
            f"LogFile \"{self.path('tinyproxy.log')}\"",
            "LogLevel Info",
            "MaxClients 20",
        ]
        if os.geteuid() == 0:
            lines += ["User nobody", "Group nogroup"]
        # Without an Allow line for this machine, tinyproxy refuses it with 403.
        lines.append("Allow 192.0.2.1" if refuse else "Allow 127.0.0.1")
        return "\n".join(lines) + "\n"

    def requests_seen(self):
        """The requests the proxy has logged, one a line: squid's access log, or the
        request lines of tinyproxy's log."""
        name = "access.log" if self.kind == "squid" else "tinyproxy.log"
        try:
            with open(self.path(name), errors="replace") as f:
                lines = f.read().splitlines()
        except OSError:
            return ""
        if self.kind == "tinyproxy":
            lines = [line.split("): ", 1)[-1] for line in lines if "Request (file descriptor" in line]
        return "\n".join(lines)

    def saw(self, text, timeout=10):
        """True once `text` shows in the logged requests; a proxy logs a request when it
        has finished with it, which may be a moment after the client has its answer."""
        deadline = time.monotonic() + timeout
        while text not in self.requests_seen():
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True

    def output(self):
        """What the proxy wrote about itself, for a failure to start."""
        text = ""
        for name in ("output.log", "cache.log"):
            try:
                with open(self.path(name), errors="replace") as f:
                    text += f.read()
            except OSError:
                pass
        return text

    def stop(self):
        if self.process.poll() is None:
            # squid's master and its worker form one process group of their own.
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(timeout=10)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def main():
    kinds = [a for a in sys.argv[1:] if a in PROGRAMS]
    if len(kinds) != 1:
        sys.exit("usage: proxy_peer.py [--exit-with-parent] squid|tinyproxy [--refuse]")
    kind = kinds[0]
    if not Proxy.installed(kind):
        print("not-installed", flush=True)
        return 0
    # A stop request ends the proxy too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    proxy = Proxy(kind, refuse="--refuse" in sys.argv[1:])
    try:
        print(proxy.port, flush=True)
        parent = os.getppid()
        while os.getppid() == parent and proxy.process.poll() is None:
            time.sleep(0.5)
    finally:
        proxy.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
