"""Runs every benchmark of the updater against its peer in one run and prints one table.

Usage: run_benchmarks.py BUILD_DIR [--only ROW] [--rounds N] [--no-1gib]
       (a Release build with the benchmarks and tools built)
       ROW: download, save-1gib, update-memory, device-write, notifications, idle, startup,
       all-quarns

Every figure but the window's is a whole process measured as a user would start it: the
real `quarn-update` against separate peer programs (curl, and a minimal writer), each a
fresh process in every round (so each starts with cold memory), the contenders taking turns
round by round so that a busy moment of the shared machine falls on all alike. Each row
gives min / median / max over the rounds and compares the medians.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from bench_peers import Nginx, Simulator, Squid, pinned
from process_measure import MEMORY_METHOD, Spread, interleaved, measure, spread, write_phase_seconds

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.path.join(ROOT, "tools", "update_server", "quarn_update_server.py")
MIB = 1024 * 1024
UPDATE_TARGET = "/device/update?version=2.0"
ROWS = ("download", "save-1gib", "update-memory", "device-write", "notifications", "idle", "startup", "all-quarns")


def minimal_writer_args(program, interface, update):
    """How the minimal writer is started: the simulated Quarn's interface, then the update file.
    It writes the update as the writer does (20 bytes, then 2048-byte transfers from offset
    1024, each awaiting its answer) and nothing else."""
    return [program, interface, update]


class Table:
    def __init__(self):
        self.rows = []

    def add(self, name, ours, peer_name, peer, ratio, target, met):
        self.rows.append((name, ours, peer_name, peer, ratio, target, met))

    def compare(self, name, ours, peer_name, peer, target, limit, higher_is_better=False):
        """A row whose target is the ratio of the two medians."""
        ratio = ours.median / peer.median
        met = ratio >= limit if higher_is_better else ratio <= limit
        self.add(name, ours, peer_name, peer, ratio, target, met)

    def note(self, name, text):
        self.add(name, text, "", "", "", "", None)

    def print(self):
        def cell(value):
            return f"{value:.2f}" if isinstance(value, float) else str(value)

        print()
        print("| measure | updater (min / median / max) | peer | peer (min / median / max) | ratio of medians "
              "| target | met |")
        print("|---|---|---|---|---|---|---|")
        for name, ours, peer_name, peer, ratio, target, met in self.rows:
            shown = "" if met is None or not target else ("yes" if met else "NO")
            print(f"| {name} | {cell(ours)} | {peer_name} | {cell(peer)} | {cell(ratio)} | {target} | {shown} |")


def rate(runs, mib):
    return Spread([mib / run.seconds for run in runs])


def write_update_file(path, size):
    with open(path, "wb") as f:
        for _ in range(size // MIB):
            f.write(os.urandom(MIB))


class Bench:
    def __init__(self, build, work, rounds):
        self.work = work
        self.rounds = rounds
        tools = os.path.join(build, "tools")
        self.window_bench = os.path.join(tools, "bench", "window-bench")
        self.device_write_bench = os.path.join(tools, "bench", "device-write-bench")
        self.minimal_writer = os.path.join(tools, "bench", "minimal-writer")
        self.quarn_sim = os.path.join(tools, "quarn-sim", "quarn-sim")
        self.quarn_update = os.path.join(build, "updater", "cli", "quarn-update")
        self.window = os.path.join(build, "updater", "qt", "QuarnUpdater")
        self.minimal_dialog = os.path.join(tools, "bench", "minimal-dialog")
        # The runs' history goes into the benchmark's own folder, never the user's.
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_STATE_HOME=os.path.join(work, "state"),
                        QUARN_SIM_DIR=os.path.join(work, "no-quarn"))
        for name in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
            self.env.pop(name, None)
        self.env["no_proxy"] = "*"
        # Served by nginx as they are: the updates of each size, made once.
        self.www = os.path.join(work, "www")
        self.served = None
        self.starts = 0
        self.nginx = None

    def serve(self, size_mib):
        """nginx serving a random update of `size_mib` MiB at the update's address (one nginx
        at a time; each update is made once and kept for the rows that want it again)."""
        if self.nginx is not None and self.served == size_mib:
            return self.nginx
        root = os.path.join(self.www, str(size_mib))
        folder = os.path.join(root, "device")
        if not os.path.exists(folder):
            os.makedirs(folder)
            write_update_file(os.path.join(folder, "update"), size_mib * MIB)
            for path in (self.www, root, folder):
                os.chmod(path, 0o755)
            os.chmod(os.path.join(folder, "update"), 0o644)
        if self.nginx is not None:
            self.nginx.stop()
        self.starts += 1
        self.nginx = Nginx(self.work, root, f"nginx-{self.starts}")
        self.served = size_mib
        return self.nginx

    def stop(self):
        if self.nginx is not None:
            self.nginx.stop()

    # --- downloads and saves -------------------------------------------------------------

    def save_contenders(self, nginx, env, with_null=True):
        saved = os.path.join(self.work, "saved.bin")
        curl_file = os.path.join(self.work, "curl.bin")

        def fresh(path):
            if os.path.exists(path):
                os.remove(path)
            return path

        contenders = {"ours": lambda: measure([self.quarn_update, "--save", fresh(saved)], env=env)}
        if with_null:
            contenders["curl -o /dev/null"] = lambda: measure(
                ["curl", "-s", "-S", "-o", "/dev/null", nginx.url(UPDATE_TARGET)], env=env)
        contenders["curl -o FILE"] = lambda: measure(
            ["curl", "-s", "-S", "-o", fresh(curl_file), nginx.url(UPDATE_TARGET)], env=env)
        return contenders

    def download_rows(self, table, size_mib=256):
        nginx = self.serve(size_mib)
        direct_env = dict(self.env, QUARN_UPDATE_SERVER=nginx.server)
        results = {"": interleaved(self.save_contenders(nginx, direct_env), self.rounds)}
        try:
            squid = Squid(self.work)
        except (OSError, RuntimeError) as error:
            squid = None
            table.note(f"download {size_mib} MiB through squid", f"not run: {error}")
        if squid is not None:
            try:
                proxy_env = dict(direct_env, http_proxy=squid.url)
                proxy_env.pop("no_proxy")
                results[" through squid"] = interleaved(self.save_contenders(nginx, proxy_env), self.rounds)
            finally:
                squid.stop()
        for via, runs in results.items():
            ours, null, to_file = runs["ours"], runs["curl -o /dev/null"], runs["curl -o FILE"]
            name = f"download {size_mib} MiB{via} (quarn-update --save)"
            # quarn-update keeps what it downloads (there is no download that throws the
            # update away), so the like-for-like peer is curl -o FILE, which keeps it too;
            # curl -o /dev/null, which keeps nothing, is shown as the network's own bound.
            # Through squid the proxy sets the pace for both.
            table.compare(f"{name}, MiB/s", rate(ours, size_mib), "curl -o FILE", rate(to_file, size_mib),
                          ">= 1.0" if via == "" else ">= 0.9", 1.0 if via == "" else 0.9, higher_is_better=True)
            table.compare(f"{name}, processor time (s)", spread(ours, "cpu"), "curl -o FILE",
                          spread(to_file, "cpu"), "<= 1.0" if via == "" else "<= 1.2", 1.0 if via == "" else 1.2)
            table.compare(f"  the same, MiB/s", rate(ours, size_mib), "curl -o /dev/null", rate(null, size_mib),
                          "", 0, higher_is_better=True)
            table.compare(f"  the same, processor time (s)", spread(ours, "cpu"), "curl -o /dev/null",
                          spread(null, "cpu"), "", 0)
            if via == "":
                self.save_rows(table, size_mib, ours, to_file)
        if "" in results and " through squid" in results:
            table.compare(f"download {size_mib} MiB through squid against direct, processor time (s)",
                          spread(results[" through squid"]["ours"], "cpu"), "the same, direct",
                          spread(results[""]["ours"], "cpu"), "", 0)

    def save_rows(self, table, size_mib, ours, to_file):
        table.compare(f"--save {size_mib} MiB, time (s)", spread(ours, "seconds"), "curl -o FILE",
                      spread(to_file, "seconds"), "<= 1.0", 1.0)
        peak = spread(ours, "peak_mib")
        table.add(f"--save {size_mib} MiB, peak memory (MiB)", peak, "curl -o FILE", spread(to_file, "peak_mib"),
                  "", "<= 32 MiB", peak.median <= 32)

    def save_1gib_rows(self, table):
        nginx = self.serve(1024)
        env = dict(self.env, QUARN_UPDATE_SERVER=nginx.server)
        runs = interleaved(self.save_contenders(nginx, env, with_null=False), self.rounds)
        self.save_rows(table, 1024, runs["ours"], runs["curl -o FILE"])

    # --- whole updates -------------------------------------------------------------------

    def update_memory_rows(self, table, sizes_mib):
        for size_mib in sizes_mib:
            nginx = self.serve(size_mib)
            folder = os.path.join(self.work, f"sim-update-{size_mib}")
            os.makedirs(folder, mode=0o700)
            sim = Simulator([self.quarn_sim, "--dir", folder, "--id", "bench"])
            try:
                env = dict(self.env, QUARN_UPDATE_SERVER=nginx.server, QUARN_SIM_DIR=folder)
                runs = interleaved({"ours": lambda: measure([self.quarn_update, "--wait", "10"], env=env)},
                                   self.rounds)["ours"]
            finally:
                sim.stop()
            peak = spread(runs, "peak_mib")
            table.add(f"whole update {size_mib} MiB, peak memory of every process (MiB)", peak, "update size",
                      float(size_mib), peak.median / size_mib, f"<= {size_mib} + 48", peak.median <= size_mib + 48)
            table.note(f"  the same, time (s)", str(spread(runs, "seconds")))

    def device_write_rows(self, table, size_mib=64):
        """The device write of the whole quarn-update (from its line saying the write began to
        the one saying it is complete) against the minimal writer's own write (from its
        connection to the last answer), the Quarn and each program on the same processors:
        one, then two. The whole processes' times follow, untargeted: they also hold reading
        the file, its digest and starting the writer, which the minimal writer does not do."""
        update = os.path.join(self.work, "device-write-update.bin")
        write_update_file(update, size_mib * MIB)
        have_peer = os.access(self.minimal_writer, os.X_OK)
        cpus = sorted(os.sched_getaffinity(0))
        for count in (1, 2):
            chosen = cpus[-count:]
            folder = os.path.join(self.work, f"sim-write-{count}")
            os.makedirs(folder, mode=0o700)
            # The Quarn and whatever writes to it share the same processors.
            sim = Simulator([self.quarn_sim, "--dir", folder, "--id", "bench"], cpus=chosen)
            try:
                env = dict(self.env, QUARN_SIM_DIR=folder)
                ours_args = pinned([self.quarn_update, "--file", update, "--wait", "10"], chosen)
                contenders = {
                    "ours": lambda: write_phase_seconds(ours_args, env=env),
                    "ours, whole process": lambda: measure(ours_args, env=env, sample_memory=False).seconds,
                }
                if have_peer:
                    peer_args = pinned(minimal_writer_args(self.minimal_writer, sim.interface, update), chosen)
                    contenders["minimal writer"] = lambda: number(r"minimal-writer: ([\d.]+) s", run(peer_args, env=env))
                    contenders["minimal writer, whole process"] = lambda: measure(peer_args, env=env,
                                                                                  sample_memory=False).seconds
                runs = interleaved(contenders, self.rounds)
            finally:
                sim.stop()
            name = f"device write {size_mib} MiB, {count} processor{'s' if count > 1 else ''} (MiB/s)"
            speed = {who: Spread([size_mib / seconds for seconds in times]) for who, times in runs.items()}
            if have_peer:
                table.compare(name, speed["ours"], "minimal writer", speed["minimal writer"], ">= 0.95", 0.95,
                              higher_is_better=True)
                table.add("  the same, whole processes (MiB/s)", speed["ours, whole process"],
                          "minimal writer, whole process", speed["minimal writer, whole process"],
                          speed["ours, whole process"].median / speed["minimal writer, whole process"].median, "", None)
            else:
                table.add(name, speed["ours"], f"minimal writer: not built ({self.minimal_writer})",
                          "", "", ">= 0.95", None)
        os.remove(update)
        # The writer process against plain writes on the same transport, both inside one
        # benchmark program: what the writer's own loop costs, without the programs' start.
        out = run([self.device_write_bench, self.quarn_sim])
        worker = number(r"writer process \+ SimDeviceBus ([\d.]+) MiB/s", out)
        plain = number(r"plain writer ([\d.]+) MiB/s", out)
        table.add("  device write 64 MiB in one program, best of 3 (MiB/s)", worker, "plain writer, same program",
                  plain, worker / plain, "", None)

    # --- the window ----------------------------------------------------------------------

    def notification_rows(self, table):
        server = PythonServer([sys.executable, SERVER, "--port", "0", "--size", str(256 * MIB)])
        folder = os.path.join(self.work, "sim-window")
        os.makedirs(folder, mode=0o700)
        sim = Simulator([self.quarn_sim, "--dir", folder])
        try:
            out = run([self.window_bench, "notifications"],
                      env=dict(self.env, QUARN_UPDATE_SERVER="127.0.0.1:" + server.line.split()[-1],
                               QUARN_SIM_DIR=folder))
        finally:
            sim.stop()
            server.stop()
        downloads = number(r"download (\d+)", out)
        updates = number(r"update (\d+)", out)
        handling = number(r"handling-ms ([\d.]+)", out)
        wall = number(r"wall-s ([\d.]+)", out)
        table.add("download progress notifications", downloads, "", "", "", "<= 100", downloads <= 100)
        table.add("update progress notifications", updates, "", "", "", "<= 99", updates <= 99)
        table.add("window handling time (ms)", handling, "whole update (ms)", wall * 1000, handling / (wall * 1000),
                  "", None)

    def idle_rows(self, table):
        """Processor time while waiting 60 s, against an idle dialog; both at once."""
        waiting = subprocess.Popen([self.window_bench, "idle-updater", "60"], env=self.env, stdout=subprocess.PIPE,
                                   text=True)
        idle = subprocess.Popen([self.window_bench, "idle-minimal", "60"], env=self.env, stdout=subprocess.PIPE,
                                text=True)
        ours = number(r"idle-cpu-seconds ([\d.]+)", waiting.communicate(timeout=120)[0])
        reference = number(r"idle-cpu-seconds ([\d.]+)", idle.communicate(timeout=120)[0])
        extra = (ours - reference) / 60 * 100
        table.add("CPU while waiting 60 s (s)", ours, "idle Qt dialog", reference, f"+{extra:.3f} % of a core",
                  "<= +1 %", extra <= 1.0)

    def startup_rows(self, table, rounds=31):
        """QuarnUpdater against minimal-dialog, a Qt Widgets program of its own, both timed from
        their spawn to their first paint, started in turn in every round (each start takes some
        15 ms: enough rounds for a median the machine's noise does not move), and the
        instructions each runs to its first paint, counted by callgrind."""
        programs = {"updater": [self.window],
                    "minimal": [self.minimal_dialog]}
        env = dict(self.env, XDG_CONFIG_HOME=os.path.join(self.work, "startup-config"))
        samples = {name: [] for name in programs}
        for _ in range(rounds):
            for name, args in programs.items():
                run_env = dict(env, QUARN_BENCH_FIRST_PAINT_SINCE_NS=str(time.monotonic_ns()))
                samples[name].append(number(r"first-paint-ms ([\d.]+)", run(args, env=run_env)))
        table.compare(f"start-up to first paint (ms, {rounds} rounds)", Spread(samples["updater"]),
                      "minimal Qt dialog program", Spread(samples["minimal"]), "<= 1.1", 1.1)
        if not shutil.which("valgrind"):
            table.note("instructions to first paint", "not run: valgrind is not installed")
            return
        ours = Spread([self.instructions_to_first_paint(programs["updater"], env) / 1e6])
        reference = Spread([self.instructions_to_first_paint(programs["minimal"], env) / 1e6])
        table.compare("instructions to first paint (millions, callgrind)", ours, "minimal Qt dialog program",
                      reference, "<= 1.1", 1.1)

    def instructions_to_first_paint(self, args, env):
        """The instructions a program runs from its start to its first paint (every thread);
        the program ends at its first paint."""
        out = os.path.join(self.work, "callgrind.out")
        result = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *args],
                                env=dict(env, QUARN_BENCH_FIRST_PAINT_SINCE_NS="0"), capture_output=True, text=True,
                                timeout=900)
        if result.returncode != 0:
            raise RuntimeError(f"callgrind of {args[0]} failed ({result.returncode}):\n{result.stderr}")
        os.remove(out)
        return number(r"Collected : (\d+)", result.stderr)

    def all_quarns_rows(self, table, size_mib=64, delay_us=500):
        """--all into 4 simulated Quarns against --all into one, in the same run, each Quarn a
        slow flash (--write-delay-us: 500 µs for each 2048-byte write, about 4 MB/s): the time,
        and the peak memory of the program and its writers against the update's size. With a
        fast flash the 4 simulators and 4 writers share the processors, and the time is
        theirs, not the flash's."""
        update = os.path.join(self.work, "all-quarns-update.bin")
        write_update_file(update, size_mib * MIB)
        results = {}
        for count in (1, 4):
            folder = os.path.join(self.work, f"all-{count}")
            os.makedirs(folder, mode=0o700)
            sims = []
            try:
                for i in range(count):
                    sims.append(Simulator([self.quarn_sim, "--dir", folder, "--id", str(i), "--write-delay-us",
                                           str(delay_us)]))
                results[count] = measure([self.quarn_update, "--all", "--file", update, "--wait", "10"],
                                         env=dict(self.env, QUARN_SIM_DIR=folder))
            finally:
                for sim in sims:
                    sim.stop()
        one, four = results[1], results[4]
        table.add(f"--all, {size_mib} MiB into 4 Quarns (s)", four.seconds, "--all into 1 Quarn", one.seconds,
                  four.seconds / one.seconds, "<= 1.25", four.seconds / one.seconds <= 1.25)
        table.add("--all into 4 Quarns, peak memory of every process (MiB)", four.peak_mib, "update size",
                  float(size_mib), four.peak_mib / size_mib, f"<= {size_mib} + 64", four.peak_mib <= size_mib + 64)
        os.remove(update)


class PythonServer:
    """The project's own update server, for the window's row (it paces nothing and keeps to
    the scenario the window expects)."""

    def __init__(self, args):
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
        self.line = self.process.stdout.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def run(args, env=None, timeout=900):
    result = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result.stdout


def number(pattern, text):
    match = re.search(pattern, text)
    if not match:
        raise RuntimeError(f"no match for {pattern!r} in:\n{text}")
    return float(match.group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--only", choices=ROWS)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--no-1gib", action="store_true", help="leave out the 1 GiB rows")
    options = parser.parse_args()
    wanted = [options.only] if options.only else list(ROWS)
    if options.no_1gib and "save-1gib" in wanted:
        wanted.remove("save-1gib")

    work = tempfile.mkdtemp(prefix="qbench")
    os.chmod(work, 0o755)  # nginx and squid, started as root, work as users of their own
    bench = Bench(os.path.abspath(options.build), work, options.rounds)
    table = Table()
    print(f"{options.rounds} interleaved rounds per row; memory: {MEMORY_METHOD}")
    try:
        steps = {
            "download": lambda: bench.download_rows(table),
            "save-1gib": lambda: bench.save_1gib_rows(table),
            "update-memory": lambda: bench.update_memory_rows(table, [256] if options.no_1gib else [256, 1024]),
            "device-write": lambda: bench.device_write_rows(table),
            "notifications": lambda: bench.notification_rows(table),
            "idle": lambda: bench.idle_rows(table),
            "startup": lambda: bench.startup_rows(table),
            "all-quarns": lambda: bench.all_quarns_rows(table),
        }
        for row in wanted:
            started = time.monotonic()
            try:
                steps[row]()
            except (OSError, RuntimeError, subprocess.SubprocessError) as error:
                # One row that cannot run leaves the others' figures standing.
                table.note(row, "not run: " + " ".join(str(error).split())[:200])
            print(f"{row}: {time.monotonic() - started:.0f} s", file=sys.stderr)
    finally:
        bench.stop()
        shutil.rmtree(work, ignore_errors=True)
    table.print()


if __name__ == "__main__":
    main()
