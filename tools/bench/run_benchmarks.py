"""Runs every benchmark of the updater against its reference in one run and prints one table.

Usage: run_benchmarks.py BUILD_DIR [--only all-quarns|startup]
       (a Release build with the benchmarks and tools built; --only runs one row)
"""

import os
import re
import resource
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.path.join(ROOT, "tools", "update_server", "quarn_update_server.py")
MIB = 1024 * 1024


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


class Peer:
    def __init__(self, args):
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
        self.line = self.process.stdout.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def child_peak_rss_mib(args, env):
    """Runs a program and returns its peak resident memory in MiB (from wait4)."""
    process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError(f"{args[0]} failed: {process.stderr.read().decode()}")
    return usage.ru_maxrss / 1024


def startup_samples_ms(programs, env, rounds):
    """Each program's start-up to its first paint in ms, from its spawn: the programs started
    in turn in every round, so that whatever else the machine does weighs on all alike."""
    samples = {name: [] for name in programs}
    for _ in range(rounds):
        for name, args in programs.items():
            run_env = dict(env, QUARN_BENCH_FIRST_PAINT_SINCE_NS=str(time.monotonic_ns()))
            samples[name].append(number(r"first-paint-ms ([\d.]+)", run(args, env=run_env)))
    return samples


def instructions_to_first_paint(args, env, work):
    """The instructions a program runs from its start to its first paint (every thread),
    counted by callgrind; the program ends at its first paint."""
    out = os.path.join(work, "callgrind.out")
    result = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *args],
                            env=dict(env, QUARN_BENCH_FIRST_PAINT_SINCE_NS="0"), capture_output=True, text=True,
                            timeout=900)
    if result.returncode != 0:
        raise RuntimeError(f"callgrind of {args[0]} failed ({result.returncode}):\n{result.stderr}")
    os.remove(out)
    return number(r"Collected : (\d+)", result.stderr)


def add_startup_rows(rows, build, env, work):
    """QuarnUpdater against minimal-dialog, a Qt Widgets program of its own, both timed from
    their spawn to their first paint."""
    programs = {"updater": [os.path.join(build, "updater", "qt", "QuarnUpdater")],
                "minimal": [os.path.join(build, "tools", "bench", "minimal-dialog")]}
    env = dict(env, XDG_CONFIG_HOME=os.path.join(work, "startup-config"))
    rounds = 31  # each start takes some 15 ms: enough rounds for a median the machine's noise does not move
    samples = startup_samples_ms(programs, env, rounds)
    ours, reference = statistics.median(samples["updater"]), statistics.median(samples["minimal"])
    rows.append((f"start-up to first paint (ms, median of {rounds})", ours, "minimal Qt dialog program", reference,
                 ours / reference, "<= 1.1", ours / reference <= 1.1))
    spread = {name: f"{min(times):.2f} / {max(times):.2f}" for name, times in samples.items()}
    rows.append(("  the same, min / max (ms)", spread["updater"], "minimal Qt dialog program", spread["minimal"], "", "",
                 True))
    if shutil.which("valgrind"):
        ours = instructions_to_first_paint(programs["updater"], env, work) / 1e6
        reference = instructions_to_first_paint(programs["minimal"], env, work) / 1e6
        rows.append(("instructions to first paint (millions, callgrind)", ours, "minimal Qt dialog program", reference,
                     ours / reference, "<= 1.1", ours / reference <= 1.1))
    else:
        rows.append(("instructions to first paint", "not run", "valgrind is not installed", "", "", "", True))


def add_download_rows(rows, out, via):
    ours = number(r"DownloadWorker \+ libcurl: [\d.]+ s, ([\d.]+) MiB/s", out)
    ours_cpu = number(r"DownloadWorker \+ libcurl: .*\(([\d.]+) s of CPU", out)
    curl = number(r"curl -o /dev/null: +[\d.]+ s, ([\d.]+) MiB/s", out)
    curl_cpu = number(r"curl -o /dev/null: .*\(([\d.]+) s of CPU", out)
    rows.append((f"download 256 MiB{via} (MiB/s)", ours, "curl -o /dev/null", curl, ours / curl, ">= 0.9",
                 ours / curl >= 0.9))
    rows.append((f"download 256 MiB{via}, processor time (s)", ours_cpu, "curl -o /dev/null", curl_cpu,
                 ours_cpu / curl_cpu, "<= 1.2", ours_cpu / curl_cpu <= 1.2))
    # The first round warms the machine up and is not counted; shown for comparison.
    cold_speed = number(r"first round, not counted: ([\d.]+) of curl's throughput", out)
    cold_cpu = number(r"first round, not counted: .*, ([\d.]+) of its CPU time", out)
    rows.append((f"  the same, first round only (ratios)", cold_speed, "curl's CPU time ratio", cold_cpu, "", "", True))
    # curl writes to /dev/null; the download fills a fresh block in memory, whose first touch
    # the kernel charges to the download. Measured apart in the same run, for comparison.
    touch_cpu = number(r"to fault in a fresh block of that size \(([\d.]+) s of CPU", out)
    rows.append((f"  the same, less faulting in the block (s)", ours_cpu - touch_cpu, "curl -o /dev/null",
                 curl_cpu, (ours_cpu - touch_cpu) / curl_cpu, "", True))
    if re.search(r"wget -O /dev/null: +[\d.]+ s", out):
        wget = number(r"wget -O /dev/null: +[\d.]+ s, ([\d.]+) MiB/s", out)
        wget_cpu = number(r"wget -O /dev/null: .*\(([\d.]+) s of CPU", out)
        rows.append((f"download 256 MiB{via} (MiB/s)", ours, "wget -O /dev/null", wget, ours / wget, "", True))
        rows.append((f"download 256 MiB{via}, processor time (s)", ours_cpu, "wget -O /dev/null", wget_cpu,
                     ours_cpu / wget_cpu, "", True))


class Squid:
    """squid on a loopback port of its own, caching nothing, with its files in a folder of its own."""

    def __init__(self, work):
        self.folder = os.path.join(work, "squid")
        os.makedirs(self.folder)
        os.chmod(self.folder, 0o777)  # started as root, squid works as the proxy user
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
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
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                if self.process.poll() is not None:
                    break
                time.sleep(0.2)
        self.stop()
        raise RuntimeError("squid did not start")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def tree_pss_mib(root):
    """The proportional resident memory (shared pages split among those who map them) of a
    process and its descendants, in MiB: pages several processes share count once in all."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                children.setdefault(int(f.read().rsplit(")", 1)[1].split()[1]), []).append(int(pid))
        except (OSError, IndexError):
            pass
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        todo += children.get(pid, [])
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                total += sum(int(line.split()[1]) for line in f if line.startswith("Pss:"))
        except OSError:
            pass
    return total / 1024


def timed_all(quarn_update, update, env):
    """quarn-update --all --file UPDATE: its wall time, and the peak of its tree's memory."""
    started = time.monotonic()
    process = subprocess.Popen([quarn_update, "--all", "--file", update, "--wait", "10"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak = 0.0
    while process.poll() is None:
        peak = max(peak, tree_pss_mib(process.pid))
        time.sleep(0.02)
    seconds = time.monotonic() - started
    if process.returncode != 0:
        raise RuntimeError(f"quarn-update --all failed: {process.stderr.read().decode()}")
    process.stderr.close()
    return seconds, peak


def add_all_quarns_rows(rows, quarn_update, quarn_sim, work, size_mib=64, delay_us=500):
    """--all into 4 simulated Quarns against --all into one, in the same run, each Quarn a
    slow flash (--write-delay-us: 500 µs for each 2048-byte write, about 4 MB/s): the time,
    and the peak memory of the program and its writers against the update's size. With a
    fast flash the 4 simulators and 4 writers of this 2-core machine share the processors,
    and the time is theirs, not the flash's."""
    update = os.path.join(work, "all-quarns-update.bin")
    with open(update, "wb") as f:
        f.write(os.urandom(size_mib * MIB))
    results = {}
    for count in (1, 4):
        folder = os.path.join(work, f"all-{count}")
        os.makedirs(folder, mode=0o700)
        sims = [Peer([quarn_sim, "--dir", folder, "--id", str(i), "--write-delay-us", str(delay_us)])
                for i in range(count)]
        try:
            results[count] = timed_all(quarn_update, update, dict(os.environ, QUARN_SIM_DIR=folder,
                                                                  XDG_STATE_HOME=os.path.join(work, "state")))
        finally:
            for sim in sims:
                sim.stop()
    (one, _), (four, peak) = results[1], results[4]
    rows.append((f"--all, {size_mib} MiB into 4 Quarns (s)", four, "--all into 1 Quarn", one, four / one, "<= 1.25",
                 four / one <= 1.25))
    rows.append((f"--all into 4 Quarns, peak memory (MiB)", peak, "update size", size_mib, peak / size_mib,
                 f"<= {size_mib} + 64", peak <= size_mib + 64))
    os.remove(update)


def main():
    build = os.path.abspath(sys.argv[1])
    tools = os.path.join(build, "tools")
    window_bench = os.path.join(tools, "bench", "window-bench")
    quarn_sim = os.path.join(tools, "quarn-sim", "quarn-sim")
    quarn_update = os.path.join(build, "updater", "cli", "quarn-update")
    work = tempfile.mkdtemp(prefix="qbench")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QUARN_SIM_DIR=os.path.join(work, "sim"))
    rows = []
    only = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--only" else None

    try:
        if only is None:
            # 1. Download throughput and processor time against curl and wget, directly and through squid.
            out = run([os.path.join(tools, "bench", "download-bench"), "256"])
            add_download_rows(rows, out, "")
            squid = Squid(work)
            try:
                out = run([os.path.join(tools, "bench", "download-bench"), "256"],
                          env=dict(os.environ, QUARN_BENCH_PROXY=squid.url))
                add_download_rows(rows, out, " through squid")
            except (OSError, RuntimeError) as error:
                rows.append(("download 256 MiB through squid", "not run", str(error).splitlines()[0], "", "", "", True))
            finally:
                squid.stop()

            # 2. Peak memory of a whole 256 MiB update (download and write) against the update's size.
            server = Peer([sys.executable, SERVER, "--port", "0", "--size", str(256 * MIB)])
            sim = Peer([quarn_sim, "--dir", env["QUARN_SIM_DIR"]])
            update_env = dict(env, QUARN_UPDATE_SERVER="127.0.0.1:" + server.line.split()[-1])
            peak = child_peak_rss_mib([quarn_update, "--wait", "10"], update_env)
            rows.append(("peak memory, 256 MiB update (MiB)", peak, "update size", 256, peak / 256, "<= 256 + 64",
                         peak <= 256 + 64))

            # 6. Notifications of a whole 256 MiB update in the window, and their handling time.
            out = run([window_bench, "notifications"], env=update_env)
            downloads = number(r"download (\d+)", out)
            updates = number(r"update (\d+)", out)
            handling = number(r"handling-ms ([\d.]+)", out)
            wall = number(r"wall-s ([\d.]+)", out)
            rows.append(("download progress notifications", downloads, "", "", "", "<= 100", downloads <= 100))
            rows.append(("update progress notifications", updates, "", "", "", "<= 99", updates <= 99))
            rows.append(("window handling time (ms)", handling, "whole update (ms)", wall * 1000, handling / (wall * 1000),
                         "", True))
            sim.stop()
            server.stop()

            # 3. Device write against a plain writer into the same transport.
            out = run([os.path.join(tools, "bench", "device-write-bench"), quarn_sim])
            worker = number(r"writer process \+ SimDeviceBus ([\d.]+) MiB/s", out)
            plain = number(r"plain writer ([\d.]+) MiB/s", out)
            rows.append(("device write 64 MiB (MiB/s)", worker, "plain writer", plain, worker / plain, ">= 0.95",
                         worker / plain >= 0.95))

            # 4. Processor time while waiting 60 s, against an idle dialog; both at once.
            empty = dict(env, QUARN_SIM_DIR=os.path.join(work, "no-quarn"))
            waiting = subprocess.Popen([window_bench, "idle-updater", "60"], env=empty, stdout=subprocess.PIPE, text=True)
            idle = subprocess.Popen([window_bench, "idle-minimal", "60"], env=empty, stdout=subprocess.PIPE, text=True)
            ours = number(r"idle-cpu-seconds ([\d.]+)", waiting.communicate(timeout=120)[0])
            reference = number(r"idle-cpu-seconds ([\d.]+)", idle.communicate(timeout=120)[0])
            extra = (ours - reference) / 60 * 100
            rows.append(("CPU while waiting 60 s (s)", ours, "idle Qt dialog", reference, f"+{extra:.3f} % of a core",
                         "<= +1 %", extra <= 1.0))

        # 5. Start-up to the first painted window, against a minimal dialog (--only startup
        # runs this row alone).
        if only in (None, "startup"):
            add_startup_rows(rows, build, dict(env, QUARN_SIM_DIR=os.path.join(work, "no-quarn")), work)

        # 7. --all into 4 simulated Quarns against one, and its memory against the update's size.
        # (--only all-quarns runs this row alone.)
        if only in (None, "all-quarns"):
            add_all_quarns_rows(rows, quarn_update, quarn_sim, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    def cell(value):
        return f"{value:.2f}" if isinstance(value, float) else str(value)

    print()
    print("| measure | updater | reference | reference value | ratio | target | met |")
    print("|---|---|---|---|---|---|---|")
    for name, ours, ref_name, ref, ratio, target, met in rows:
        print(f"| {name} | {cell(ours)} | {ref_name} | {cell(ref)} | {cell(ratio)} | {target} | {('yes' if met else 'NO') if target else ''} |")


if __name__ == "__main__":
    main()
