#!/usr/bin/env python3
"""Peak memory of a whole update, every process counted: the sum of Pss over the front end
and all its descendants (the writer), sampled every 10 ms from /proc/PID/smaps_rollup, from
the front end's start to the writer's end. The update comes from the local update server
(cli: quarn-update; window: the window offscreen, through the test build's window probe,
which presses the update button) or from a file (file: quarn-update --file) and goes into a
quarn-sim. A memory file's pages count once, shared between the processes that map them.

Usage: update_peak_memory.py cli|window|file SIZE_MIB [--rounds R] [--build DIR] [--program PATH]
Prints per round "KIND SIZE MiB round N: peak P MiB (update + X MiB), T s, W writes" and
"KIND SIZE MiB peak min/median/max: A / B / C MiB" (target: at most update + 48 MiB)."""
import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "update_server", "quarn_update_server.py")


def tree(pid):
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        try:
            for t in os.listdir(f"/proc/{p}/task"):
                with open(f"/proc/{p}/task/{t}/children") as f:
                    todo += [int(c) for c in f.read().split()]
        except OSError:
            pass
    return out


def pss(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def name(pid):
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return ""


def one(kind, program, sim_program, size, work):
    simdir = os.path.join(work, "sim")
    os.makedirs(simdir, exist_ok=True)
    record = os.path.join(work, "record.txt")
    sim = subprocess.Popen([sim_program, "--dir", simdir, "--record", record], stdout=subprocess.PIPE, text=True)
    sim.stdout.readline()
    env = dict(os.environ, QUARN_SIM_DIR=simdir, XDG_STATE_HOME=os.path.join(work, "state"),
               XDG_CONFIG_HOME=os.path.join(work, "config"), QT_QPA_PLATFORM="offscreen", no_proxy="*")
    server = None
    if kind == "file":
        path = os.path.join(work, "update.bin")
        if not os.path.exists(path):
            with open(path, "wb") as f:
                block = bytes((i * 31) & 255 for i in range(1 << 20))
                for _ in range(size):
                    f.write(block)
        args = [program, "--wait", "10", "--file", path]
    else:
        server = subprocess.Popen([sys.executable, SERVER, "--size", str(size << 20), "--exit-with-parent"],
                                  stdout=subprocess.PIPE, text=True)
        line = server.stdout.readline().strip()
        env["QUARN_UPDATE_SERVER"] = "127.0.0.1:" + line
        args = [program] if kind == "window" else [program, "--wait", "10"]
    started = time.monotonic()
    front = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak, saw_writer, writer_gone = 0, False, False
    while True:
        procs = tree(front.pid)
        writers = [p for p in procs if name(p) == "quarn-writer"]
        total = sum(pss(p) for p in procs)
        peak = max(peak, total)
        if writers:
            saw_writer = True
        if front.poll() is not None and not writers:
            break
        if kind == "window" and saw_writer and not writers and os.path.exists(record):
            break
        if time.monotonic() - started > 600:
            break
        time.sleep(0.01)
    elapsed = time.monotonic() - started
    if front.poll() is None:
        front.kill()
    front.wait()
    sim.terminate()
    sim.wait()
    sim.stdout.close()
    if server:
        server.terminate()
        server.wait()
        server.stdout.close()
    writes = sum(1 for _ in open(record)) if os.path.exists(record) else 0
    if os.path.exists(record):
        os.remove(record)
    return peak, elapsed, writes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=("cli", "window", "file"))
    parser.add_argument("size_mib", type=int)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
    parser.add_argument("--program", help="the front end (default: the build's quarn-update or window probe)")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    program = options.program or (os.path.join(build, "tests", "qt", "window_signal_probe") if options.kind == "window"
                                  else os.path.join(build, "updater", "cli", "quarn-update"))
    sim_program = os.path.join(build, "tools", "quarn-sim", "quarn-sim")
    kind, size = options.kind, options.size_mib
    with tempfile.TemporaryDirectory(prefix="qpeak") as work:
        peaks = []
        for r in range(options.rounds):
            peak, elapsed, writes = one(kind, program, sim_program, size, work)
            peaks.append(peak)
            print(f"{kind} {size} MiB round {r + 1}: peak {peak / 2**20:.0f} MiB "
                  f"(update + {peak / 2**20 - size:.0f} MiB), {elapsed:.2f} s, {writes} writes", flush=True)
        peaks.sort()
        print(f"{kind} {size} MiB peak min/median/max: {peaks[0] / 2**20:.0f} / {peaks[len(peaks) // 2] / 2**20:.0f} / "
              f"{peaks[-1] / 2**20:.0f} MiB (target <= {size + 48} MiB)")


if __name__ == "__main__":
    main()
