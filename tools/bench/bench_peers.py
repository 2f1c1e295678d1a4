"""The programs the benchmarks run beside the updater: a real web server (nginx) and a proxy
(squid) on loopback ports of their own, and simulated Quarns. Each runs as a process of its
own, started from a folder of the benchmark's, and is stopped by its own process id."""

import os
import shutil
import socket
import subprocess
import time


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_port(port, process, what, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            if process.poll() is not None:
                break
            time.sleep(0.1)
    raise RuntimeError(f"{what} did not start")


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Nginx:
    """nginx in the foreground, serving the files of `root` on a loopback port: the update is
    root/device/update (the query of /device/update?version=2.0 is not part of the file)."""

    def __init__(self, work, root, name="nginx"):
        self.folder = os.path.join(work, name)
        os.makedirs(self.folder)
        os.chmod(self.folder, 0o777)  # started as root, nginx serves as its worker user
        self.port = free_port()
        self.server = f"127.0.0.1:{self.port}"
        config = os.path.join(self.folder, "nginx.conf")
        temp = {name: os.path.join(self.folder, name) for name in ("body", "proxy", "fastcgi", "uwsgi", "scgi")}
        with open(config, "w") as f:
            f.write(f"""daemon off;
worker_processes 1;
pid {self.folder}/nginx.pid;
error_log {self.folder}/error.log;
events {{ worker_connections 64; }}
http {{
    access_log off;
    client_body_temp_path {temp['body']};
    proxy_temp_path {temp['proxy']};
    fastcgi_temp_path {temp['fastcgi']};
    uwsgi_temp_path {temp['uwsgi']};
    scgi_temp_path {temp['scgi']};
    default_type application/octet-stream;
    sendfile on;
    server {{
        listen 127.0.0.1:{self.port};
        root {root};
    }}
}}
""")
        nginx = shutil.which("nginx") or "/usr/sbin/nginx"
        self.process = subprocess.Popen([nginx, "-c", config, "-e", os.path.join(self.folder, "error.log")],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for_port(self.port, self.process, "nginx")
        except RuntimeError:
            stop(self.process)
            raise

    def url(self, target):
        return f"http://{self.server}{target}"

    def stop(self):
        stop(self.process)


class Squid:
    """squid on a loopback port of its own, caching nothing, with its files in a folder of its own."""

    def __init__(self, work):
        self.folder = os.path.join(work, "squid")
        os.makedirs(self.folder)
        os.chmod(self.folder, 0o777)  # started as root, squid works as the proxy user
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}"
        config = os.path.join(self.folder, "squid.conf")
        with open(config, "w") as f:
            f.write(f"""http_port 127.0.0.1:{self.port}
http_access allow all
cache deny all
pid_filename {self.folder}/squid.pid
access_log none
cache_log {self.folder}/cache.log
coredump_dir {self.folder}
shutdown_lifetime 0 seconds
""")
        squid = shutil.which("squid") or "/usr/sbin/squid"
        self.process = subprocess.Popen([squid, "-N", "-f", config], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        try:
            wait_for_port(self.port, self.process, "squid")
        except RuntimeError:
            stop(self.process)
            raise

    def stop(self):
        stop(self.process)


class Simulator:
    """One quarn-sim, present once it has printed its first line."""

    def __init__(self, args, cpus=None):
        # In a session of its own: the Quarn belongs to neither program measured against it
        # (with the kernel's automatic session groups, waking a process of another session
        # costs more, and the writer always runs in a session of its own).
        self.process = subprocess.Popen(pinned(args, cpus), stdout=subprocess.PIPE, text=True, start_new_session=True)
        self.line = self.process.stdout.readline().strip()
        if not self.line.startswith("present "):
            self.stop()
            raise RuntimeError(f"quarn-sim did not become present: {self.line!r}")
        self.interface = self.line[len("present "):]

    def stop(self):
        stop(self.process)
        self.process.stdout.close()


def pinned(args, cpus):
    """`args` run on the processors `cpus` alone (a list of numbers), or anywhere if None."""
    if cpus is None:
        return args
    return ["taskset", "-c", ",".join(map(str, cpus))] + args
