"""The table of cases the kernel USB test runs in one boot of the guest. Each case is a few
lines of the guest's shell (guest/lab.sh's helpers; $U is the case's update file) and what
must come of them: each updater run's exit status and texts, and each emulated Quarn's
record (whole, untouched, or exactly the first N bytes of the protocol's byte stream) with,
where it shows the behaviour, the bulk OUT transfers usbmon saw, as (length submitted,
status, length moved).

Offsets count the byte stream the Quarn receives: the update's first 20 bytes (one
transfer), then the body from offset 1024 in blocks of 2048 bytes. So 20 + 2048·k is a
block boundary, and 20 + 2048·k + 512 lies inside a block at high speed (512-byte packets)."""

import dataclasses
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "support"))
from quarn_test_support import BODY_BLOCK_SIZE, FIRST_WRITE_LENGTH, update_write_lengths  # noqa: E402

import case_checks as checks  # noqa: E402
from case_checks import HALTED, STALL_SECONDS, TIMED_OUT  # noqa: E402
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

FINISHED = texts.kFinished
DISCONNECTED = texts.kUpdateResult["DeviceGone"]
STOPPED_ANSWERING = texts.kUpdateResult["StoppedAnswering"]
NOT_OPENED = texts.kUpdateResult["PipeNotOpened"]
HELD_BY_ANOTHER = texts.kUpdateResult["AnotherUpdater"]
END_DEFERRED = texts.kEndDeferred
NO_ACCESS = texts.kNoAccessToDevice
NONE_ATTACHED = texts.kNoQuarnAttached
AWAITING = texts.kAwaitingDevice
ANY_UPDATE_FAILED = "Update failed"

# The updates the cases write, by size: the head alone, one byte of body, one whole block,
# blocks and a short one, and a large update.
MIXED = 1024 + 3 * BODY_BLOCK_SIZE + 77
SIZES = [1024, 1025, 1024 + BODY_BLOCK_SIZE, MIXED, 1024 * 1024]

# A busy spell a little longer than the 5 s transfer time-out, so that one transfer times out.
BUSY_MS = 5500
# A busy spell from the moment the host configures the Quarn: the updater's first transfer
# comes up to a second later.
BUSY_FROM_PLUG_MS = 7000

BLOCK_BOUNDARY = FIRST_WRITE_LENGTH + BODY_BLOCK_SIZE   # the second body block begins here
INSIDE_A_BLOCK = FIRST_WRITE_LENGTH + 512               # one packet into the first body block
INSIDE_A_BLOCK_FULL_SPEED = FIRST_WRITE_LENGTH + 2 * 64  # two full-speed packets into it


def transfers(size, interruptions=None):
    """The bulk OUT transfers that write an update of `size` bytes, as (submitted, status,
    moved): the head, then each block of the body. A block in which an interruption
    {offset: status} falls ends with that status, having moved the bytes before the offset;
    the rest of that block follows as a transfer of its own (the whole block, when nothing
    of it had moved)."""
    pending = dict(interruptions or {})
    result = []
    start = 0
    for length in update_write_lengths(size):
        hit = next((offset for offset in sorted(pending) if start <= offset < start + length), None)
        if hit is None:
            result.append((length, 0, length))
        else:
            moved = hit - start
            result.append((length, pending.pop(hit), moved))
            result.append((length - moved, 0, length - moved))
        start += length
    return result


@dataclasses.dataclass
class Run:
    """What one quarn-update run of a case must end with."""
    exit: int
    says: tuple = ()        # texts on its standard output or error
    says_once: tuple = ()   # texts said exactly once
    never_says: tuple = ()


@dataclasses.dataclass
class Record:
    """What an emulated Quarn must hold at the end of a case: "whole" (the protocol's
    byte stream), "untouched" (nothing, and no bulk OUT transfer reached it) or "prefix"
    (exactly the first `length` bytes of it). With `transfers`, usbmon's bulk OUT transfers
    to it must be exactly those."""
    kind: str
    length: int = None
    transfers: list = None


WHOLE = Record("whole")
UNTOUCHED = Record("untouched")


def whole(size, interruptions=None):
    return Record("whole", transfers=transfers(size, interruptions))


@dataclasses.dataclass
class Case:
    name: str
    steps: str
    runs: dict
    records: dict
    size: int = MIXED
    speed: str = "high"
    # A further check of the case: check(test, result), with test the unittest case and
    # result the case's results (test_kernel_usb.CaseResult).
    check: object = None


def _lines(*steps):
    return "\n".join(steps)


WRITE = "run_update w -- --file $U --wait 5"
SUCCESS = Run(0, says=(FINISHED,), never_says=(ANY_UPDATE_FAILED,))

CASES = [
    *[Case(f"an update of {size} bytes", _lines("quarn_plug 0 q", WRITE), {"w": SUCCESS},
           {"q": whole(size)}, size=size) for size in SIZES[:-1]],
    Case("an update of 1 MiB, and the history's line of it",
         _lines("quarn_plug 0 q", WRITE, "run_update h -- --history --json"),
         {"w": SUCCESS, "h": Run(0)}, {"q": whole(SIZES[-1])}, size=SIZES[-1], check=checks.history_line),

    Case("--list and --list --json: two Quarns with their serials",
         _lines("quarn_plug 0 a --serial A1042", "quarn_plug 1 b --serial Квант7",
                "run_update l -- --list", "run_update j -- --list --json"),
         {"l": Run(0), "j": Run(0)}, {"a": UNTOUCHED, "b": UNTOUCHED}, check=checks.both_listed),

    Case("busy at a block boundary: the block is submitted again after 5 s",
         _lines(f"quarn_plug 0 q --hold-at {BLOCK_BOUNDARY} --hold-ms {BUSY_MS}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {BLOCK_BOUNDARY: TIMED_OUT})}, check=checks.time_out_lasted_five_seconds),
    Case("busy inside a block: the rest of the block follows the timed-out part",
         _lines(f"quarn_plug 0 q --hold-at {INSIDE_A_BLOCK} --hold-ms {BUSY_MS}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {INSIDE_A_BLOCK: TIMED_OUT})}, check=checks.time_out_lasted_five_seconds),
    Case("busy before the first 20 bytes are taken",
         _lines(f"quarn_plug 0 q --hold-at 0 --hold-ms {BUSY_FROM_PLUG_MS}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {0: TIMED_OUT})}, check=checks.time_out_lasted_five_seconds),
    Case("halted at a block boundary: the halt is cleared and the block written",
         _lines(f"quarn_plug 0 q --halt-at {BLOCK_BOUNDARY}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {BLOCK_BOUNDARY: HALTED})}, check=checks.halt_cleared),
    Case("halted inside a block: the rest of the block follows once the halt is cleared",
         _lines(f"quarn_plug 0 q --halt-at {INSIDE_A_BLOCK}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {INSIDE_A_BLOCK: HALTED})}, check=checks.halt_cleared),
    Case("halted before the first 20 bytes are taken",
         _lines("quarn_plug 0 q --halt-at 0", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {0: HALTED})}, check=checks.halt_cleared),

    *[Case(f"stopped for good {where}: the Quarn stopped answering",
           _lines(f"quarn_plug 0 q --stop-at {offset}",
                  f"run_update w QUARN_WRITE_STALL_SECONDS={STALL_SECONDS} -- --file $U --wait 5"),
           {"w": Run(1, says=(STOPPED_ANSWERING,), never_says=(FINISHED,))},
           {"q": Record("prefix", offset)}, check=checks.stall_time(inside))
      for where, offset, inside in [("at a block boundary", BLOCK_BOUNDARY, False),
                                    ("inside a block", INSIDE_A_BLOCK, True)]],

    *[Case(f"unplugged half way, {where}",
           _lines(f"quarn_plug 0 q --unplug-at {offset}", WRITE),
           {"w": Run(1, says=(DISCONNECTED,), never_says=(FINISHED,))},
           {"q": Record("prefix", offset)}, check=checks.ended_at_unplug("q", "w"))
      for where, offset in [("inside a block", BLOCK_BOUNDARY + 512), ("at a block boundary", BLOCK_BOUNDARY)]],

    Case("two Quarns: --device by serial writes that one alone",
         _lines("quarn_plug 0 a --serial A1042", "quarn_plug 1 b --serial Квант7",
                "run_update w -- --device Квант7 --file $U --wait 5"),
         {"w": SUCCESS}, {"a": UNTOUCHED, "b": whole(MIXED)}),
    Case("two Quarns: --device by id writes that one alone",
         _lines("quarn_plug 0 a --serial A1042", "quarn_plug 1 b --serial Квант7",
                "run_update w -- --device usb:1-1 --file $U --wait 5"),
         {"w": SUCCESS}, {"a": whole(MIXED), "b": UNTOUCHED}),
    Case("two Quarns: --all, one of them unplugged half way",
         _lines("quarn_plug 0 a", f"quarn_plug 1 b --unplug-at {BLOCK_BOUNDARY + 512}",
                "run_update w -- --all --file $U --wait 5"),
         {"w": Run(1, says=(f"Quarn usb:1-1: {FINISHED}", f"Quarn usb:2-1: {DISCONNECTED}",
                            "1 of 2 Quarns updated."))},
         {"a": whole(MIXED), "b": Record("prefix", BLOCK_BOUNDARY + 512)}),

    Case("a second updater during a write is refused; the first ends whole",
         _lines(f"quarn_plug 0 q --hold-at {BLOCK_BOUNDARY} --hold-ms 4000",
                "start_update w -- --file $U --wait 5",
                "wait_for_line $CASE_DIR/q.gadget 'holding at'",
                "run_update x -- --file $U --wait 5",
                "wait_update w"),
         {"w": SUCCESS, "x": Run(1, says=(HELD_BY_ANOTHER,), never_says=(FINISHED,))}, {"q": WHOLE},
         check=checks.refused_at_once),

    Case("plugged in during --wait",
         _lines("start_update w -- --file $U --wait 20",
                f"wait_for_line $CASE_DIR/w.out '{AWAITING}'",
                "sleep 1",
                "quarn_plug 0 q",
                "wait_update w"),
         {"w": SUCCESS}, {"q": whole(MIXED)}),
    Case("replaced in the same port by another Quarn while --device waits for that one",
         _lines("quarn_plug 0 a --serial A1042",
                "start_update w -- --device B2077 --file $U --wait 20",
                f"wait_for_line $CASE_DIR/w.out '{AWAITING}'",
                "sleep 1.5",
                "quarn_unplug 0",
                "quarn_plug 0 b --serial B2077",
                "wait_update w",
                "run_update l -- --list"),
         {"w": SUCCESS, "l": Run(0)}, {"a": UNTOUCHED, "b": whole(MIXED)}, check=checks.replaced),
    Case("unplugged, plugged in again: the same id, and a new run writes it whole",
         _lines(f"quarn_plug 0 a --unplug-at {BLOCK_BOUNDARY + 512}",
                "run_update v -- --file $U --wait 5",
                "quarn_unplug 0",
                "quarn_plug 0 b",
                "run_update l -- --list",
                WRITE),
         {"v": Run(1, says=(DISCONNECTED,)), "l": Run(0), "w": SUCCESS},
         {"a": Record("prefix", BLOCK_BOUNDARY + 512), "b": whole(MIXED)}, check=checks.same_id_again),

    Case("an interface whose bulk IN endpoint comes first is written through its OUT one",
         _lines("quarn_plug 0 q --endpoints in,out", WRITE), {"w": SUCCESS}, {"q": whole(MIXED)}),
    Case("an interface without a bulk OUT endpoint is no Quarn",
         _lines("quarn_plug 0 q --endpoints in,interrupt-out",
                "run_update l -- --list", "run_update w -- --file $U --wait 2"),
         {"l": Run(0, says=(NONE_ATTACHED,)),
          "w": Run(2, says=("no Quarn found within 2 s.",), never_says=(FINISHED,))},
         {"q": UNTOUCHED}, check=checks.no_out_transfer),
    Case("other USB ids: not listed or touched unless QUARN_USB_IDS names them",
         _lines("quarn_plug 0 q --ids 1209:0002 --serial C9",
                "run_update l -- --list",
                "run_update w -- --file $U --wait 2",
                "run_update m QUARN_USB_IDS=1209:0002 -- --list"),
         {"l": Run(0, says=(NONE_ATTACHED,)),
          "w": Run(2, says=("no Quarn found within 2 s.",), never_says=(FINISHED,)),
          "m": Run(0, says=("usb:1-1  /dev/bus/usb/001/", "  serial C9"))},
         {"q": UNTOUCHED},
         check=checks.all_of(checks.no_transfer_during("l", "q"), checks.no_transfer_during("w", "q"))),

    Case("a user without the udev rule is told to install it",
         _lines("quarn_plug 0 q",
                "note tags-q $(udevadm info --query=property --property=TAGS --value $(host_device 0))",
                "run_update l --user -- --list",
                "run_update w --user -- --file $U --wait 2"),
         {"l": Run(0, says=(NO_ACCESS,)),
          "w": Run(2, says=("no Quarn found within 2 s.", NO_ACCESS), never_says=(FINISHED,))},
         {"q": UNTOUCHED}, check=checks.udev_tags({"q": False})),
    Case("the project's udev rule gives the user its Quarn's ids, and no others",
         _lines("cp /usr/share/quarn/70-quarn.rules /etc/udev/rules.d/",
                "udevadm control --reload",
                "quarn_plug 0 q",
                "quarn_plug 1 r --ids 1209:0002",
                "note tags-q $(udevadm info --query=property --property=TAGS --value $(host_device 0))",
                "note tags-r $(udevadm info --query=property --property=TAGS --value $(host_device 1))",
                "run_update w --user -- --file $U --wait 5",
                "run_update v --user QUARN_USB_IDS=1209:0002 -- --file $U --wait 2",
                "rm /etc/udev/rules.d/70-quarn.rules",
                "udevadm control --reload"),
         {"w": SUCCESS, "v": Run(2, says=(NO_ACCESS,), never_says=(FINISHED,))},
         {"q": whole(MIXED), "r": UNTOUCHED}, check=checks.udev_tags({"q": True, "r": False})),

    Case("SIGTERM mid-write: the write ends whole, then the program ends",
         _lines(f"quarn_plug 0 q --hold-at {BLOCK_BOUNDARY} --hold-ms 2500",
                "start_update w -- --file $U --wait 5",
                "wait_for_line $CASE_DIR/q.gadget 'holding at'",
                "signal_update w TERM",
                "wait_update w"),
         {"w": Run(143, says=(FINISHED,), says_once=(END_DEFERRED,), never_says=(ANY_UPDATE_FAILED,))},
         {"q": whole(MIXED)}, check=checks.signal_deferred),
    Case("a runtime-suspended Quarn is woken and written",
         _lines("quarn_plug 0 q",
                "echo 0 >$(host_device 0)/power/autosuspend_delay_ms",
                "echo auto >$(host_device 0)/power/control",
                "wait_for_line $(host_device 0)/power/runtime_status suspended 10",
                "note before $(cat $(host_device 0)/power/runtime_status)",
                WRITE),
         {"w": SUCCESS}, {"q": whole(MIXED)}, check=checks.woken),
    Case("a kernel driver bound to the interface: the Quarn is not taken from it",
         _lines("quarn_plug 0 q",
                "insmod /lib/modules/usbtest.ko vendor=0x1209 product=0x0001",
                "udevadm settle",
                "note driver-before $(basename $(readlink $(host_device 0)/$(basename $(host_device 0)):1.0/driver))",
                WRITE,
                "note driver-after $(basename $(readlink $(host_device 0)/$(basename $(host_device 0)):1.0/driver))",
                "rmmod usbtest"),
         {"w": Run(1, says=(NOT_OPENED,), never_says=(FINISHED, HELD_BY_ANOTHER))},
         {"q": UNTOUCHED}, check=checks.driver_kept),

    Case("full speed: an update in 64-byte packets", _lines("quarn_plug 0 q", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED)}, speed="full"),
    Case("full speed: busy inside a block",
         _lines(f"quarn_plug 0 q --hold-at {INSIDE_A_BLOCK_FULL_SPEED} --hold-ms {BUSY_MS}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {INSIDE_A_BLOCK_FULL_SPEED: TIMED_OUT})}, speed="full",
         check=checks.time_out_lasted_five_seconds),
    Case("full speed: halted inside a block",
         _lines(f"quarn_plug 0 q --halt-at {INSIDE_A_BLOCK_FULL_SPEED + 64}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {INSIDE_A_BLOCK_FULL_SPEED + 64: HALTED})}, speed="full", check=checks.halt_cleared),
]
