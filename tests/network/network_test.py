#!/usr/bin/env python3
"""The Linux download against the networks users have: the shared table of redirect
cases (redirect_cases.py, also run against the Windows build under Wine), and real
proxies (squid, tinyproxy) for http, https through a tunnel (CONNECT), no_proxy, and a
proxy that refuses.

Each run is the real download worker and libcurl layer in download_check, a program of
its own, so that the proxy settings come from its environment as in the product.
"""

import hashlib
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest
import urllib.request

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tools" / "update_server"))
import quarn_update_server  # noqa: E402
import redirect_cases  # noqa: E402
from proxy_peer import Proxy  # noqa: E402

DOWNLOAD_CHECK = os.environ["QUARN_DOWNLOAD_CHECK"]
SERVER_SCRIPT = str(HERE.parents[1] / "tools" / "update_server" / "quarn_update_server.py")
CERTIFICATES_SCRIPT = str(HERE.parents[1] / "tools" / "update_server" / "make_test_certificates.py")
PROXY_VARIABLES = ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                   "no_proxy", "NO_PROXY")
SIZE = redirect_cases.UPDATE_SIZE
UPDATE_DIGEST = hashlib.sha256(b"".join(
    bytes(p) for p in quarn_update_server.GeneratedPayload(SIZE).pieces(SIZE))).hexdigest()
PROXY_REFUSED = "The proxy refused to connect to the update server (it answered 403)."


class Server:
    def __init__(self, *args):
        self.process = subprocess.Popen(
            [sys.executable, SERVER_SCRIPT, "--port", "0", "--size", str(SIZE), "--stall-seconds", "20",
             "--exit-with-parent", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.port = int(self.process.stdout.readline())

    def control(self, target):
        # Never through a proxy of the environment.
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(f"http://127.0.0.1:{self.port}{target}", timeout=10) as answer:
            return answer.read().decode()

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def clean_environment(**variables):
    env = {k: v for k, v in os.environ.items() if k not in PROXY_VARIABLES}
    env.update(variables)
    return env


def download(server, ca_file=None, env=None):
    """Runs download_check; returns the events before the end, and the end."""
    args = [DOWNLOAD_CHECK, "--server", server]
    if ca_file:
        args += ["--ca-file", ca_file]
    result = subprocess.run(args, env=env or clean_environment(), capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError(f"download_check ended with {result.returncode}: {result.stderr}")
    events = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
    end = events.pop()
    assert end["event"] == "end", result.stdout
    return events, end


def judge(test, events, end, outcome):
    """Checks what the window was told, and what the buffer holds, against an Outcome."""
    redirect_cases.judge(test, events, end, outcome, UPDATE_DIGEST)


class Certificates:
    def __init__(self):
        self.folder = tempfile.TemporaryDirectory(prefix="quarn-certs-")
        subprocess.run([sys.executable, CERTIFICATES_SCRIPT, self.folder.name], check=True)
        self.ca = os.path.join(self.folder.name, "ca.pem")
        self.cert = os.path.join(self.folder.name, "server.pem")
        self.key = os.path.join(self.folder.name, "server.key")


class RedirectTable(unittest.TestCase):
    """The shared redirect table, as the Linux build answers it."""

    @classmethod
    def setUpClass(cls):
        cls.certificates = Certificates()
        cls.server = Server("--tls-cert", cls.certificates.cert, "--tls-key", cls.certificates.key)
        cls.other = Server()
        cls.origins = {"plain": f"http://127.0.0.1:{cls.server.port}",
                       "tls": f"https://localhost:{cls.server.port}",
                       "other": f"http://127.0.0.1:{cls.other.port}"}

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.other.close()
        cls.certificates.folder.cleanup()

    def test_the_redirect_table(self):
        for case in redirect_cases.CASES:
            with self.subTest(case=case.name):
                self.server.control(case.control(self.origins))
                address = self.origins["tls"] if case.tls else f"127.0.0.1:{self.server.port}"
                events, end = download(address, ca_file=self.certificates.ca)
                outcome = case.expected(redirect_cases.LINUX)
                redirect_cases.judge(self, events, end, outcome, UPDATE_DIGEST, self.origins)
                if case.hops is not None and outcome.message is None:
                    self.assertEqual(self.server.control("/_redirect_count"), f"{case.hops}\n")

    def test_a_loop_is_stopped_after_ten_redirects(self):
        self.server.control("/_scenario?name=redirect-loop")
        events, _ = download(f"127.0.0.1:{self.server.port}")
        self.assertEqual(events[0], {"event": "message", "text": redirect_cases.TOO_MANY})
        self.assertEqual(self.server.control("/_redirect_count"), "11\n")


class ThroughProxies(unittest.TestCase):
    """squid and tinyproxy, each started here on a loopback port with a configuration of
    its own. A proxy that is not installed is skipped, with the reason."""

    @classmethod
    def setUpClass(cls):
        cls.certificates = Certificates()
        cls.server = Server("--tls-cert", cls.certificates.cert, "--tls-key", cls.certificates.key)
        cls.server.control(f"/_scenario?name=ok&size={SIZE}")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.certificates.folder.cleanup()

    def proxy(self, kind, refuse=False):
        if not Proxy.installed(kind):
            self.skipTest(f"{kind} is not installed (Debian package {kind})")
        proxy = Proxy(kind, refuse=refuse)
        self.addCleanup(proxy.stop)
        return proxy

    def count(self):
        return int(self.server.control("/_request_count"))

    def check_each_proxy(self, check):
        for kind in ("squid", "tinyproxy"):
            with self.subTest(proxy=kind):
                check(kind)

    def test_http_through_the_proxy(self):
        def check(kind):
            proxy = self.proxy(kind)
            before = self.count()
            events, end = download(f"127.0.0.1:{self.server.port}", env=clean_environment(http_proxy=proxy.url))
            judge(self, events, end, redirect_cases.WHOLE)
            self.assertEqual(self.count(), before + 1)
            self.assertTrue(proxy.saw("/device/update"), proxy.requests_seen())
        self.check_each_proxy(check)

    def test_https_through_a_tunnel_of_the_proxy(self):
        def check(kind):
            proxy = self.proxy(kind)
            events, end = download(f"https://localhost:{self.server.port}", ca_file=self.certificates.ca,
                                   env=clean_environment(https_proxy=proxy.url))
            judge(self, events, end, redirect_cases.WHOLE)
            self.assertTrue(proxy.saw("CONNECT"), proxy.requests_seen())
        self.check_each_proxy(check)

    def test_a_redirect_chain_through_the_proxy(self):
        def check(kind):
            proxy = self.proxy(kind)
            self.server.control(f"/_scenario?name=redirect-chain&hops=4&size={SIZE}")
            try:
                events, end = download(f"127.0.0.1:{self.server.port}",
                                       env=clean_environment(http_proxy=proxy.url))
            finally:
                self.server.control(f"/_scenario?name=ok&size={SIZE}")
            judge(self, events, end, redirect_cases.WHOLE)
            self.assertTrue(proxy.saw("/hop/3"), proxy.requests_seen())
        self.check_each_proxy(check)

    def test_no_proxy_bypasses_the_proxy(self):
        def check(kind):
            # The proxy would refuse: only a download that bypasses it can succeed.
            proxy = self.proxy(kind, refuse=True)
            for server, variable in ((f"127.0.0.1:{self.server.port}", "http_proxy"),
                                     (f"https://localhost:{self.server.port}", "https_proxy")):
                events, end = download(server, ca_file=self.certificates.ca,
                                       env=clean_environment(**{variable: proxy.url},
                                                             no_proxy="localhost,127.0.0.1"))
                judge(self, events, end, redirect_cases.WHOLE)
            self.assertNotIn("/device/update", proxy.requests_seen())
            self.assertNotIn("CONNECT", proxy.requests_seen())
        self.check_each_proxy(check)

    def test_a_proxy_that_refuses(self):
        def check(kind):
            proxy = self.proxy(kind, refuse=True)
            before = self.count()
            # Over http the proxy's answer is the only answer there is, as on Windows.
            events, end = download(f"127.0.0.1:{self.server.port}", env=clean_environment(http_proxy=proxy.url))
            judge(self, events, end, redirect_cases.failure("HTTP Status Code 403"))
            # Over https the proxy refuses the tunnel, and says so in the program's words.
            events, end = download(f"https://localhost:{self.server.port}", ca_file=self.certificates.ca,
                                   env=clean_environment(https_proxy=proxy.url))
            judge(self, events, end, redirect_cases.failure(PROXY_REFUSED))
            self.assertEqual(self.count(), before)
        self.check_each_proxy(check)


if __name__ == "__main__":
    unittest.main(verbosity=2)
