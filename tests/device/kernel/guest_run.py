"""One boot of the guest under QEMU (software emulation: TCG) with its initramfs and a raw
results disk, on which the guest leaves a tar of its results; the console's text is kept
for when something goes wrong."""

import os
import pathlib
import subprocess
import tarfile
import time

RESULTS_DISK_BYTES = 256 * 1024 * 1024


class GuestRun:
    """What one boot left: `console` (its serial console's text), `seconds` (from start to
    power-off) and `results`, the files of the guest's results folder by path."""

    def __init__(self, console, seconds, results):
        self.console = console
        self.seconds = seconds
        self.results = results

    def file(self, path, default=None):
        return self.results.get(path, default)

    def text(self, path, default=""):
        data = self.results.get(path)
        return default if data is None else data.decode("utf-8", "replace")


def boot(vmlinuz, initrd, work, timeout):
    """Boots the guest, waits for it to power off (at most `timeout` seconds), and reads its
    results disk."""
    work = pathlib.Path(work)
    disk = work / "results.img"
    with open(disk, "wb") as f:
        f.truncate(RESULTS_DISK_BYTES)
    console_path = work / "console.txt"
    command = ["qemu-system-x86_64", "-accel", "tcg", "-m", "1536", "-smp", "2", "-nodefaults",
               "-display", "none", "-no-reboot", "-serial", f"file:{console_path}",
               "-kernel", str(vmlinuz), "-initrd", str(initrd),
               "-append", "console=ttyS0 panic=-1 quiet loglevel=4",
               "-drive", f"file={disk},format=raw,if=virtio"]
    started = time.monotonic()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    try:
        qemu_said, _ = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        qemu_said, _ = process.communicate()
        raise RuntimeError(f"the guest did not power off within {timeout} s; its console:\n"
                           + console_path.read_text(errors="replace")[-20000:])
    seconds = time.monotonic() - started
    console = console_path.read_text(errors="replace") if console_path.exists() else ""
    if process.returncode != 0:
        raise RuntimeError(f"qemu-system-x86_64 exited with {process.returncode}: "
                           f"{qemu_said.decode(errors='replace')}\n{console[-20000:]}")
    return GuestRun(console, seconds, _read_results(disk, console))


def _read_results(disk, console):
    results = {}
    try:
        with tarfile.open(disk, "r:") as archive:
            for member in archive:
                if member.isfile():
                    results[os.path.normpath(member.name)] = archive.extractfile(member).read()
    except tarfile.ReadError as error:
        raise RuntimeError(f"the guest left no results ({error}); its console:\n{console[-20000:]}")
    return results
