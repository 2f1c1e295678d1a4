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

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "support"))
from quarn_test_support import BODY_BLOCK_SIZE, FIRST_WRITE_LENGTH, update_write_lengths  # noqa: E402

# usbmon's statuses: a time-out's unlink, a halt.
TIMED_OUT = -2
HALTED = -32

FINISHED = "Quarn successfully updated!"
DISCONNECTED = "Update failed: the Quarn was disconnected."
STOPPED_ANSWERING = "Update failed: the Quarn stopped answering."
NOT_OPENED = "Update failed: the Quarn could not be opened."
HELD_BY_ANOTHER = "Another updater is writing this Quarn. Wait until it has finished, then try again."
END_DEFERRED = "The Quarn is being written: the program will end as soon as the update is complete."
NO_ACCESS = ("The Quarn is connected but this user may not open it. Install the udev rule 70-quarn.rules "
             "(cmake --install, or copy it to /etc/udev/rules.d/ and replug the Quarn).")
NONE_ATTACHED = "No Quarn is attached."
AWAITING = "Switch Quarn to D/L mode and connect it to your computer."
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


def _node(address):
    """The device node of a Quarn at (bus, device address)."""
    return f"/dev/bus/usb/{address[0]:03d}/{address[1]:03d}"


def _check_list(test, result):
    a, b = result.address("a"), result.address("b")
    test.assertEqual(result.text("l.out").splitlines(), [
        f"usb:1-1  {_node(a)}  serial A1042",
        f"usb:2-1  {_node(b)}  serial Квант7",
    ])
    test.assertEqual(result.json_lines("j.out"), [
        {"device": "usb:1-1", "event": "quarn", "serial": "A1042", "where": _node(a)},
        {"device": "usb:2-1", "event": "quarn", "serial": "Квант7", "where": _node(b)},
        {"event": "outcome", "exit": 0, "result": "list", "text": ""},
    ])


def _check_history(test, result):
    entries = [e for e in result.json_lines("h.out") if e.get("event") == "history"]
    test.assertEqual(len(entries), 1, entries)
    entry = entries[0]
    test.assertEqual((entry["quarn"], entry["result"], entry["size"], entry["source"], entry["sha256"]),
                     ("usb:1-1", "updated", result.size, "file", result.update_sha256))


def _check_time_out_lasted_five_seconds(test, result):
    timed_out = [u for u in result.bulk_out("q") if u.status == TIMED_OUT]
    test.assertTrue(timed_out, "no transfer timed out")
    for urb in timed_out:
        seconds = (urb.completed_at - urb.submitted_at) / 1e6
        test.assertGreaterEqual(seconds, 4.9, f"a transfer timed out after {seconds:.2f} s, not 5 s")
        test.assertLessEqual(seconds, 5.8, f"a transfer timed out after {seconds:.2f} s, not 5 s")


def _check_halt_cleared(test, result):
    """Between the halted transfer and the next one, the halt was cleared: CLEAR_FEATURE
    (ENDPOINT_HALT) for the OUT endpoint, answered."""
    urbs = result.urbs_of("q")
    halted = next(i for i, u in enumerate(urbs) if u.kind == "B" and u.status == HALTED)
    endpoint = urbs[halted].endpoint
    following = next(i for i, u in enumerate(urbs) if i > halted and u.kind == "B")
    clears = [u for u in urbs[halted + 1:following]
              if u.kind == "C" and u.setup and u.setup[:4] == (0x02, 0x01, 0x0000, endpoint)]
    test.assertEqual([u.status for u in clears], [0], "the halt was not cleared before the next transfer")


STALL_SECONDS = 2
TRANSFER_SECONDS = 5
# What the guest's clock and the updater's start-up may add to a deadline.
SLACK_SECONDS = 1.0


def _check_stall_time(inside_a_transfer):
    """The update fails once the Quarn has taken nothing for QUARN_WRITE_STALL_SECONDS in a
    row, counted from the end of the last transfer that moved something: never sooner after
    the Quarn stopped, and later by at most one transfer's time (the stall time, when that is
    shorter than 5 s) when it stopped inside a transfer."""
    def check(test, result):
        stopped = result.gadget_time("q", "stopped at")
        seconds = result.exit_time("w") - stopped
        latest = STALL_SECONDS + (min(STALL_SECONDS, TRANSFER_SECONDS) if inside_a_transfer else 0) + SLACK_SECONDS
        test.assertGreaterEqual(seconds, STALL_SECONDS, "the update gave up before the stall time had passed")
        test.assertLessEqual(seconds, latest, f"the update gave up {seconds:.2f} s after the Quarn stopped "
                             f"taking anything, not within {latest:.1f} s")
        test.assertEqual(result.bulk_out("q")[-1].status, TIMED_OUT, "the last transfer did not time out")
    return check


def _check_ended_at_unplug(quarn, run):
    """An unplugged Quarn ends the update at once, not after a time-out."""
    def check(test, result):
        seconds = result.exit_time(run) - result.gadget_time(quarn, "unplugged at")
        test.assertLess(seconds, SLACK_SECONDS + 0.5, f"the update ended {seconds:.2f} s after the unplug")
    return check


def _check_refused_at_once(test, result):
    seconds = result.exit_time("x") - result.start_time("x")
    test.assertLess(seconds, 2 * SLACK_SECONDS, f"the second updater took {seconds:.2f} s to be refused")


def _check_replaced(test, result):
    # The waiting updater had asked the first Quarn for its serial (a string descriptor)
    # before that one was replaced: what it knew of the port must not stand for the new one.
    asked = [u for u in result.urbs_of("a", "w.usbmon")
             if u.kind == "C" and u.setup and u.setup[:2] == (0x80, 0x06) and u.setup[2] >> 8 == 0x03]
    test.assertTrue(asked, "the updater never looked at the first Quarn before it was replaced")
    a, b = result.address("a"), result.address("b")
    test.assertNotEqual(a, b, "the second Quarn came with the first one's address")
    test.assertEqual(result.text("l.out").splitlines(),
                     [f"usb:1-1  {_node(b)}  serial B2077"])


def _check_same_id_again(test, result):
    b = result.address("b")
    test.assertEqual(result.text("l.out").splitlines(), [f"usb:1-1  {_node(b)}"])


def _check_no_transfer_during(run, quarn, directions=("o", "i"), kinds=("B", "C", "I")):
    def check(test, result):
        urbs = [u for u in result.urbs_of(quarn, f"{run}.usbmon") if u.kind in kinds and u.direction in directions]
        test.assertEqual(urbs, [], f"{run} reached the device")
    return check


def _check_no_out_transfer(test, result):
    urbs = [u for u in result.urbs_of("q") if u.kind in ("B", "I") and u.direction == "o"]
    test.assertEqual(urbs, [], "something was written to a device without a bulk OUT endpoint")


def _check_udev_tags(tags):
    def check(test, result):
        for quarn, tagged in tags.items():
            facts = result.facts().get(f"tags-{quarn}", "")
            test.assertEqual("uaccess" in facts.split(":"), tagged, f"{quarn}'s udev tags: {facts!r}")
    return check


def _check_signal_deferred(test, result):
    test.assertLess(result.gadget_time("q", "reading again at"), result.exit_time("w"),
                    "quarn-update ended before the Quarn took the rest of the update")


def _check_woken(test, result):
    test.assertEqual(result.facts().get("before"), "suspended", "the Quarn was not runtime-suspended")
    test.assertGreater(result.gadget_time("q", "event resume"), result.start_time("w"),
                       "the Quarn was not resumed by the update")


def _check_driver_kept(test, result):
    test.assertEqual(result.facts().get("driver-before"), "usbtest")
    test.assertEqual(result.facts().get("driver-after"), "usbtest")


def _checks(*checks):
    def check(test, result):
        for one in checks:
            one(test, result)
    return check


WRITE = "run_update w -- --file $U --wait 5"
SUCCESS = Run(0, says=(FINISHED,), never_says=(ANY_UPDATE_FAILED,))

CASES = [
    *[Case(f"an update of {size} bytes", _lines("quarn_plug 0 q", WRITE), {"w": SUCCESS},
           {"q": whole(size)}, size=size) for size in SIZES[:-1]],
    Case("an update of 1 MiB, and the history's line of it",
         _lines("quarn_plug 0 q", WRITE, "run_update h -- --history --json"),
         {"w": SUCCESS, "h": Run(0)}, {"q": whole(SIZES[-1])}, size=SIZES[-1], check=_check_history),

    Case("--list and --list --json: two Quarns with their serials",
         _lines("quarn_plug 0 a --serial A1042", "quarn_plug 1 b --serial Квант7",
                "run_update l -- --list", "run_update j -- --list --json"),
         {"l": Run(0), "j": Run(0)}, {"a": UNTOUCHED, "b": UNTOUCHED}, check=_check_list),

    Case("busy at a block boundary: the block is submitted again after 5 s",
         _lines(f"quarn_plug 0 q --hold-at {BLOCK_BOUNDARY} --hold-ms {BUSY_MS}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {BLOCK_BOUNDARY: TIMED_OUT})}, check=_check_time_out_lasted_five_seconds),
    Case("busy inside a block: the rest of the block follows the timed-out part",
         _lines(f"quarn_plug 0 q --hold-at {INSIDE_A_BLOCK} --hold-ms {BUSY_MS}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {INSIDE_A_BLOCK: TIMED_OUT})}, check=_check_time_out_lasted_five_seconds),
    Case("busy before the first 20 bytes are taken",
         _lines(f"quarn_plug 0 q --hold-at 0 --hold-ms {BUSY_FROM_PLUG_MS}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {0: TIMED_OUT})}, check=_check_time_out_lasted_five_seconds),
    Case("halted at a block boundary: the halt is cleared and the block written",
         _lines(f"quarn_plug 0 q --halt-at {BLOCK_BOUNDARY}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {BLOCK_BOUNDARY: HALTED})}, check=_check_halt_cleared),
    Case("halted inside a block: the rest of the block follows once the halt is cleared",
         _lines(f"quarn_plug 0 q --halt-at {INSIDE_A_BLOCK}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {INSIDE_A_BLOCK: HALTED})}, check=_check_halt_cleared),
    Case("halted before the first 20 bytes are taken",
         _lines("quarn_plug 0 q --halt-at 0", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {0: HALTED})}, check=_check_halt_cleared),

    *[Case(f"stopped for good {where}: the Quarn stopped answering",
           _lines(f"quarn_plug 0 q --stop-at {offset}",
                  f"run_update w QUARN_WRITE_STALL_SECONDS={STALL_SECONDS} -- --file $U --wait 5"),
           {"w": Run(1, says=(STOPPED_ANSWERING,), never_says=(FINISHED,))},
           {"q": Record("prefix", offset)}, check=_check_stall_time(inside))
      for where, offset, inside in [("at a block boundary", BLOCK_BOUNDARY, False),
                                    ("inside a block", INSIDE_A_BLOCK, True)]],

    *[Case(f"unplugged half way, {where}",
           _lines(f"quarn_plug 0 q --unplug-at {offset}", WRITE),
           {"w": Run(1, says=(DISCONNECTED,), never_says=(FINISHED,))},
           {"q": Record("prefix", offset)}, check=_check_ended_at_unplug("q", "w"))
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
         check=_check_refused_at_once),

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
         {"w": SUCCESS, "l": Run(0)}, {"a": UNTOUCHED, "b": whole(MIXED)}, check=_check_replaced),
    Case("unplugged, plugged in again: the same id, and a new run writes it whole",
         _lines(f"quarn_plug 0 a --unplug-at {BLOCK_BOUNDARY + 512}",
                "run_update v -- --file $U --wait 5",
                "quarn_unplug 0",
                "quarn_plug 0 b",
                "run_update l -- --list",
                WRITE),
         {"v": Run(1, says=(DISCONNECTED,)), "l": Run(0), "w": SUCCESS},
         {"a": Record("prefix", BLOCK_BOUNDARY + 512), "b": whole(MIXED)}, check=_check_same_id_again),

    Case("an interface whose bulk IN endpoint comes first is written through its OUT one",
         _lines("quarn_plug 0 q --endpoints in,out", WRITE), {"w": SUCCESS}, {"q": whole(MIXED)}),
    Case("an interface without a bulk OUT endpoint is no Quarn",
         _lines("quarn_plug 0 q --endpoints in,interrupt-out",
                "run_update l -- --list", "run_update w -- --file $U --wait 2"),
         {"l": Run(0, says=(NONE_ATTACHED,)),
          "w": Run(2, says=("no Quarn found within 2 s.",), never_says=(FINISHED,))},
         {"q": UNTOUCHED}, check=_check_no_out_transfer),
    Case("other USB ids: not listed or touched unless QUARN_USB_IDS names them",
         _lines("quarn_plug 0 q --ids 1209:0002 --serial C9",
                "run_update l -- --list",
                "run_update w -- --file $U --wait 2",
                "run_update m QUARN_USB_IDS=1209:0002 -- --list"),
         {"l": Run(0, says=(NONE_ATTACHED,)),
          "w": Run(2, says=("no Quarn found within 2 s.",), never_says=(FINISHED,)),
          "m": Run(0, says=("usb:1-1  /dev/bus/usb/001/", "  serial C9"))},
         {"q": UNTOUCHED}, check=_checks(_check_no_transfer_during("l", "q"), _check_no_transfer_during("w", "q"))),

    Case("a user without the udev rule is told to install it",
         _lines("quarn_plug 0 q",
                "note tags-q $(udevadm info --query=property --property=TAGS --value $(host_device 0))",
                "run_update l --user -- --list",
                "run_update w --user -- --file $U --wait 2"),
         {"l": Run(0, says=(NO_ACCESS,)),
          "w": Run(2, says=("no Quarn found within 2 s.", NO_ACCESS), never_says=(FINISHED,))},
         {"q": UNTOUCHED}, check=_check_udev_tags({"q": False})),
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
         {"q": whole(MIXED), "r": UNTOUCHED}, check=_check_udev_tags({"q": True, "r": False})),

    Case("SIGTERM mid-write: the write ends whole, then the program ends",
         _lines(f"quarn_plug 0 q --hold-at {BLOCK_BOUNDARY} --hold-ms 2500",
                "start_update w -- --file $U --wait 5",
                "wait_for_line $CASE_DIR/q.gadget 'holding at'",
                "signal_update w TERM",
                "wait_update w"),
         {"w": Run(143, says=(FINISHED,), says_once=(END_DEFERRED,), never_says=(ANY_UPDATE_FAILED,))},
         {"q": whole(MIXED)}, check=_check_signal_deferred),
    Case("a runtime-suspended Quarn is woken and written",
         _lines("quarn_plug 0 q",
                "echo 0 >$(host_device 0)/power/autosuspend_delay_ms",
                "echo auto >$(host_device 0)/power/control",
                "wait_for_line $(host_device 0)/power/runtime_status suspended 10",
                "note before $(cat $(host_device 0)/power/runtime_status)",
                WRITE),
         {"w": SUCCESS}, {"q": whole(MIXED)}, check=_check_woken),
    Case("a kernel driver bound to the interface: the Quarn is not taken from it",
         _lines("quarn_plug 0 q",
                "insmod /lib/modules/usbtest.ko vendor=0x1209 product=0x0001",
                "udevadm settle",
                "note driver-before $(basename $(readlink $(host_device 0)/$(basename $(host_device 0)):1.0/driver))",
                WRITE,
                "note driver-after $(basename $(readlink $(host_device 0)/$(basename $(host_device 0)):1.0/driver))",
                "rmmod usbtest"),
         {"w": Run(1, says=(NOT_OPENED,), never_says=(FINISHED, HELD_BY_ANOTHER))},
         {"q": UNTOUCHED}, check=_check_driver_kept),

    Case("full speed: an update in 64-byte packets", _lines("quarn_plug 0 q", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED)}, speed="full"),
    Case("full speed: busy inside a block",
         _lines(f"quarn_plug 0 q --hold-at {INSIDE_A_BLOCK_FULL_SPEED} --hold-ms {BUSY_MS}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {INSIDE_A_BLOCK_FULL_SPEED: TIMED_OUT})}, speed="full",
         check=_check_time_out_lasted_five_seconds),
    Case("full speed: halted inside a block",
         _lines(f"quarn_plug 0 q --halt-at {INSIDE_A_BLOCK_FULL_SPEED + 64}", WRITE), {"w": SUCCESS},
         {"q": whole(MIXED, {INSIDE_A_BLOCK_FULL_SPEED + 64: HALTED})}, speed="full", check=_check_halt_cleared),
]
