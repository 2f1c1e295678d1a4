"""Measures one whole program run: its wall time, the processor time of it and every
descendant it waited for (from wait4), and the peak of the proportional memory of its whole
process tree, sampled as it runs."""

import os
import statistics
import subprocess
import time

# How often the tree's memory is sampled. A peak shorter than this can be missed; an update
# holds its memory for far longer.
SAMPLE_SECONDS = 0.01
MEMORY_METHOD = "peak of the summed Pss of the process tree (/proc/PID/smaps_rollup, sampled every 10 ms)"


class Run:
    def __init__(self, seconds, cpu, peak_mib):
        self.seconds = seconds
        self.cpu = cpu
        self.peak_mib = peak_mib


def tree_pss_mib(root):
    """The proportional resident memory (shared pages split among those who map them) of a
    process and its descendants, in MiB: pages several processes share count once in all,
    so a memory file the front end and the writer both map is counted once."""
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


def measure(args, env=None, sample_memory=True, check=True):
    """Runs `args` to its end, a fresh process (so cold memory every time)."""
    started = time.monotonic()
    process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak = 0.0
    status = usage = None
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid != 0:
            break
        if sample_memory:
            peak = max(peak, tree_pss_mib(process.pid))
        time.sleep(SAMPLE_SECONDS)
    seconds = time.monotonic() - started
    process.returncode = os.waitstatus_to_exitcode(status)
    errors = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if check and process.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({process.returncode}): {errors.strip()}")
    return Run(seconds, usage.ru_utime + usage.ru_stime, peak)


def write_phase_seconds(args, env=None):
    """Runs `quarn-update ... --json` to its end and returns the seconds from the line saying
    the update began to be written to the line saying it is complete, as the lines arrive:
    the device write of the whole program, without the reading and handing over before it."""
    process = subprocess.Popen(args + ["--json"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    began = ended = None
    for line in process.stdout:
        now = time.monotonic()
        if began is None and '"state":"updating"' in line:
            began = now
        elif began is not None and ended is None and '"step":"update"' in line and '"text":"Update complete!"' in line:
            ended = now
    errors = process.stderr.read()
    process.stdout.close()
    process.stderr.close()
    if process.wait() != 0 or began is None or ended is None:
        raise RuntimeError(f"{' '.join(args)} failed ({process.returncode}): {errors.strip()}")
    return ended - began


def interleaved(contenders, rounds):
    """Runs each contender (name -> function returning a Run) once per round, in turn, so that
    a busy moment of the shared machine falls on all alike; a name -> list of Runs. The order
    turns each round: a run that follows another which has just given memory back finds that
    memory cheaper to take (on a virtual machine, much cheaper), and no contender is always
    the one that follows."""
    results = {name: [] for name in contenders}
    names = list(contenders)
    for round_number in range(rounds):
        shift = round_number % len(names)
        for name in names[shift:] + names[:shift]:
            results[name].append(contenders[name]())
    return results


class Spread:
    """min / median / max of one figure over the rounds."""

    def __init__(self, values):
        self.low, self.median, self.high = min(values), statistics.median(values), max(values)

    def __str__(self):
        return f"{self.low:.2f} / {self.median:.2f} / {self.high:.2f}"


def spread(runs, figure):
    return Spread([getattr(run, figure) for run in runs])
