"""quarn-update and quarn-writer, as built, against Quarns emulated on a real kernel USB
stack: Debian's own kernel under QEMU (TCG), usbcore with its hub driver and usbfs,
dummy_hcd, and a FunctionFS gadget (quarn-kernel-gadget) that records every byte it is
sent. One boot runs every case of kernel_cases.py; the guest leaves its results on a raw
disk, and each case is checked here: the Quarns' records byte for byte against the
protocol's byte stream, usbmon's transfers, the updaters' texts and exit statuses.

The environment names the programs (QUARN_UPDATE, QUARN_WRITER, QUARN_KERNEL_GADGET), the
project's udev rule (QUARN_UDEV_RULE), the cache for the guest's Debian packages
(QUARN_KERNEL_CACHE) and a folder for this run (QUARN_KERNEL_WORK), where the console's
text, the image and the results stay for a look afterwards."""

import hashlib
import json
import os
import pathlib
import random
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "support"))
import debian_guest  # noqa: E402
import guest_run  # noqa: E402
import initramfs  # noqa: E402
import kernel_cases  # noqa: E402
import usbmon_text  # noqa: E402
from quarn_test_support import update_writes  # noqa: E402

# The programs as built, by the variables that name them.
PROGRAMS = {"QUARN_UPDATE": "quarn-update", "QUARN_WRITER": "quarn-writer",
            "QUARN_KERNEL_GADGET": "quarn-kernel-gadget"}
# The guest boots once for all cases; most of its time is the cases' deliberate waits.
BOOT_TIMEOUT_SECONDS = 480


def update_of(size):
    """The update of `size` bytes the cases write: the same pseudo-random bytes every run,
    so that a byte out of place, repeated or missing shows."""
    return random.Random(size).randbytes(size)


def byte_stream(update):
    """What a Quarn receives of `update`, byte for byte: the writes of the protocol, joined."""
    return b"".join(update_writes(update))


def case_folder(index):
    return f"case{index:02d}"


def cases_script(cases):
    """The guest's shell for the cases, each in its own folder, grouped by USB speed."""
    lines = []
    speed = None
    for index, case in enumerate(cases):
        if case.speed != speed:
            speed = case.speed
            lines.append(f"lab_speed {speed} 2")
        lines += [f"case_begin {case_folder(index)}", f"U=/updates/{case.size}.bin", case.steps, "case_end", ""]
    return "\n".join(lines)


class CaseResult:
    """One case's results as the guest left them in its folder."""

    def __init__(self, run, index, case):
        self._run = run
        self._folder = case_folder(index)
        self.size = case.size
        self.update = update_of(case.size)
        self.update_sha256 = hashlib.sha256(self.update).hexdigest()
        self.stream = byte_stream(self.update)

    def file(self, name):
        return self._run.file(os.path.join(self._folder, name))

    def text(self, name):
        return self._run.text(os.path.join(self._folder, name))

    def json_lines(self, name):
        return [json.loads(line) for line in self.text(name).splitlines() if line.strip()]

    def facts(self):
        found = {}
        for line in self.text("facts").splitlines():
            key, _, value = line.partition(" ")
            found[key] = value.strip()
        return found

    def address(self, quarn):
        """(bus, device address) of that Quarn on the host side, as it was once plugged in."""
        bus, device = self.text(f"{quarn}.address").split()
        return int(bus), int(device)

    def urbs_of(self, quarn, usbmon="usbmon"):
        bus, device = self.address(quarn)
        return [u for u in usbmon_text.parse(self.text(usbmon)) if u.bus == bus and u.device == device]

    def bulk_out(self, quarn):
        return [u for u in self.urbs_of(quarn) if u.kind == "B" and u.direction == "o"]

    def _time(self, kind, name):
        for line in self.text("time").splitlines():
            fields = line.split()
            if fields[:2] == [kind, name]:
                return float(fields[2])
        raise AssertionError(f"the case noted no {kind} of {name}")

    def start_time(self, run):
        return self._time("start", run)

    def exit_time(self, run):
        return self._time("exit", run)

    def gadget_time(self, quarn, phrase, after=0.0):
        """When the Quarn's gadget first said `phrase` (after the time `after`), in seconds
        since boot."""
        for line in self.text(f"{quarn}.gadget").splitlines():
            stamp, _, said = line.partition(" ")
            if said.startswith(phrase) and float(stamp) > after:
                return float(stamp)
        raise AssertionError(f"{quarn}'s gadget never said {phrase!r} after {after} s:\n"
                             + self.text(quarn + ".gadget"))

    def account(self):
        """The case's own words, for a failure's message."""
        parts = []
        for name in sorted(self._run.results):
            if name.startswith(self._folder + "/") and name.rsplit(".", 1)[-1] in ("out", "err", "exit", "gadget"):
                parts.append(f"--- {name}\n{self._run.text(name)[-3000:]}")
        for name in ("problems", "facts", "time"):
            if self.file(name) is not None:
                parts.append(f"--- {name}\n{self.text(name)}")
        return "\n".join(parts)


class KernelUsbTest(unittest.TestCase):
    """Each case of the table is a test of its own, all from one boot."""

    guest = None
    guest_seconds = 0.0

    @classmethod
    def setUpClass(cls):
        started = time.monotonic()
        work = pathlib.Path(os.environ["QUARN_KERNEL_WORK"])
        work.mkdir(parents=True, exist_ok=True)
        for tool in ("qemu-system-x86_64", "cpio", "ldd"):
            if shutil.which(tool) is None:
                raise RuntimeError(f"{tool} is not installed (tools/debian-packages.txt lists the packages)")
        # No apt source, no mirror: the test fails and says so, it never passes without the guest.
        guest = debian_guest.DebianGuest(os.environ["QUARN_KERNEL_CACHE"])
        image = initramfs.Initramfs(work / "initramfs")
        image.add_debian_tools(guest)
        image.add_modules(guest)
        image.add_guest_scripts()
        for variable, program in PROGRAMS.items():
            image.add_program(os.environ[variable], initramfs.GUEST_PROGRAMS[program])
        image.add_file(os.environ["QUARN_UDEV_RULE"], "usr/share/quarn/70-quarn.rules")
        image.add_text("etc/passwd", "root:x:0:0:root:/root:/bin/sh\nquarn:x:1000:1000:quarn:/tmp:/bin/sh\n")
        image.add_text("etc/group", "root:x:0:\nquarn:x:1000:\nquarnseat:x:900:quarn\n")
        for size in sorted({case.size for case in kernel_cases.CASES}):
            image.add_bytes(f"updates/{size}.bin", update_of(size))
        image.add_text("etc/quarn-lab/cases.sh", cases_script(kernel_cases.CASES))
        initrd = image.pack(work / "initrd")
        image.remove()
        made = time.monotonic()
        cls.guest = guest_run.boot(guest.vmlinuz, initrd, work, BOOT_TIMEOUT_SECONDS)
        (work / "console.txt").write_text(cls.guest.console)
        results = work / "results"
        shutil.rmtree(results, ignore_errors=True)
        for name, data in cls.guest.results.items():
            (results / name).parent.mkdir(parents=True, exist_ok=True)
            (results / name).write_bytes(data)
        print(f"kernel USB test: image {made - started:.1f} s, guest {cls.guest.seconds:.1f} s "
              f"(kernel {guest.kernel_version}); results in {results}", file=sys.stderr)

    def check_case(self, index, case):
        result = CaseResult(self.guest, index, case)
        account = result.account()
        self.assertIsNone(result.file("problems"), f"the guest's steps went wrong:\n{account}")
        lost = result.text("usbmon-lost").split()
        self.assertEqual(lost[1], lost[3], "usbmon's readers lost events in this case: its transfers are not "
                         "all in its text")
        for name, expected in case.runs.items():
            self.check_run(result, name, expected, account)
        for quarn, expected in case.records.items():
            self.check_record(result, quarn, expected, account)
        if case.check is not None:
            case.check(self, result)

    def check_run(self, result, name, expected, account):
        self.assertIsNotNone(result.file(f"{name}.exit"), f"{name} did not run:\n{account}")
        said = result.text(f"{name}.out") + result.text(f"{name}.err")
        self.assertEqual(int(result.text(f"{name}.exit")), expected.exit, f"{name}'s exit status:\n{account}")
        for text in expected.says:
            self.assertIn(text, said, f"{name} did not say it:\n{account}")
        for text in expected.says_once:
            self.assertEqual(said.count(text), 1, f"{name} did not say it once: {text}\n{account}")
        for text in expected.never_says:
            self.assertNotIn(text, said, f"{name} said it:\n{account}")

    def check_record(self, result, quarn, expected, account):
        record = result.file(f"{quarn}.record")
        self.assertIsNotNone(record, f"{quarn} kept no record:\n{account}")
        # Whatever happened, a Quarn holds the start of the byte stream and never other bytes.
        self.assertEqual(record, result.stream[:len(record)],
                         f"{quarn} holds {len(record)} bytes that are not the start of the update's byte stream")
        urbs = result.urbs_of(quarn)
        out = [u for u in urbs if u.kind == "B" and u.direction == "o"]
        self.assertEqual([u for u in urbs if u.kind == "B" and u.direction == "i"], [],
                         f"the updater read from {quarn}'s bulk IN endpoint")
        # What the host says it moved is what the Quarn received.
        self.assertEqual(sum(u.moved or 0 for u in out), len(record),
                         f"usbmon's transfers to {quarn} moved other than its record: {[u.outcome for u in out]}")
        if expected.kind == "whole":
            self.assertEqual(len(record), len(result.stream), f"{quarn} does not hold the whole update:\n{account}")
        elif expected.kind == "untouched":
            self.assertEqual(out, [], f"bulk OUT transfers reached {quarn}")
            self.assertEqual(record, b"")
        else:
            self.assertEqual(len(record), expected.length, f"{quarn} holds other than the first "
                             f"{expected.length} bytes:\n{account}")
        if expected.transfers is not None:
            self.assertEqual([u.outcome for u in out], expected.transfers,
                             f"usbmon's bulk OUT transfers to {quarn}\n{account}")


def _slug(text):
    return re.sub(r"[^a-z0-9]+", "_", text.lower()).strip("_")[:80]


for _index, _case in enumerate(kernel_cases.CASES):
    def _test(self, index=_index, case=_case):
        self.check_case(index, case)
    _test.__doc__ = _case.name
    setattr(KernelUsbTest, f"test_{_index:02d}_{_slug(_case.name)}", _test)


if __name__ == "__main__":
    unittest.main(verbosity=2)
