#!/usr/bin/env python3
"""The device write against its peer: product-writer (the update handed to quarn-writer as the
window and quarn-update hand it, written through its simulator bus) and minimal-writer (the
same transfers and nothing else) into one quarn-sim, all pinned with taskset to the same
processors: one, then two. The writer runs in a session of its own (no terminal's end
reaches it), and with the kernel's automatic session groups a process in another session
than quarn-sim's pays for every wake-up between the two: minimal-writer is run both ways,
in this script's session ("minimal-writer") and in one of its own ("minimal-writer, own
session"), so that the two costs can be told apart (a real Quarn is no process to wake). Interleaved rounds (the order turns each round); prints each
program's min / median / max and the ratio of the medians (minimal time / product time:
1.0 means as fast as the peer).

Usage: device_write_peers.py [--build DIR] [--size-mib N] [--rounds R] [--cpus A,B]
Prints lines such as "minimal-writer: 1.2345 s" per run and, per processor count,
"device write on 1 processor: ratio 0.97 (product median 1.27 s, minimal median 1.23 s)".
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def seconds_of(output, name):
    for line in output.splitlines():
        if line.startswith(name + ": ") and line.endswith(" s"):
            return float(line[len(name) + 2:-2])
    raise RuntimeError(f"{name} printed no time: {output!r}")


def run(cpus, args, name, env):
    result = subprocess.run(["taskset", "-c", cpus, *args], capture_output=True, text=True, env=env, timeout=600)
    if result.returncode != 0:
        raise RuntimeError(f"{name} failed: {result.stderr.strip()}")
    return seconds_of(result.stdout, name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
    parser.add_argument("--size-mib", type=int, default=128)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cpus", default="2,3", help="the two processors to pin to; the first alone for one")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    sim = os.path.join(build, "tools", "quarn-sim", "quarn-sim")
    minimal = os.path.join(build, "tools", "bench", "minimal-writer")
    product = os.path.join(build, "tools", "bench", "product-writer")
    first = options.cpus.split(",")[0]

    with tempfile.TemporaryDirectory(prefix="qpeers") as work:
        update = os.path.join(work, "update.bin")
        with open(update, "wb") as f:
            block = bytes((i * 31 + (i >> 11)) & 255 for i in range(1 << 20))
            for _ in range(options.size_mib):
                f.write(block)
        # The writer records each write: into a history of this run's own.
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"))
        print(f"update: {options.size_mib} MiB, {options.rounds} interleaved rounds")
        ratios = []
        for count, cpus in ((1, first), (2, options.cpus)):
            folder = os.path.join(work, f"sim{count}")
            os.makedirs(folder)
            simulator = subprocess.Popen(["taskset", "-c", cpus, sim, "--dir", folder, "--id", "peers"],
                                         stdout=subprocess.PIPE, text=True)
            try:
                present = simulator.stdout.readline().split()
                if len(present) != 2 or present[0] != "present":
                    raise RuntimeError("quarn-sim did not become present")
                socket = present[1]
                commands = {"product-writer": [product, folder, update],
                            "minimal-writer": [minimal, socket, update],
                            "minimal-writer, own session": ["setsid", "-w", minimal, socket, update]}
                times = {name: [] for name in commands}
                for round_number in range(options.rounds):
                    order = list(commands)
                    order = order[round_number % len(order):] + order[:round_number % len(order)]
                    for name in order:
                        seconds = run(cpus, commands[name], name.split(",")[0], env)
                        times[name].append(seconds)
                        print(f"{count} processor{'s' if count > 1 else ''}, round {round_number + 1}: "
                              f"{name}: {seconds:.4f} s", flush=True)
            finally:
                simulator.terminate()
                simulator.wait()
                simulator.stdout.close()
            for name, values in times.items():
                print(f"{name} on {count} processor{'s' if count > 1 else ''}: min {min(values):.4f} s, "
                      f"median {statistics.median(values):.4f} s, max {max(values):.4f} s")
            product_median = statistics.median(times["product-writer"])
            for peer in ("minimal-writer", "minimal-writer, own session"):
                ratio = statistics.median(times[peer]) / product_median
                ratios.append(ratio)
                print(f"device write on {count} processor{'s' if count > 1 else ''} against {peer}: ratio "
                      f"{ratio:.3f} (target >= 0.95; product median {product_median:.4f} s, peer median "
                      f"{statistics.median(times[peer]):.4f} s)", flush=True)
    return 0 if all(r > 0 for r in ratios) else 1


if __name__ == "__main__":
    sys.exit(main())
