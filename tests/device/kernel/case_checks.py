"""The checks of the kernel USB cases beyond what every case is checked for: each takes
(test, result), the unittest case and the case's results (test_kernel_usb.CaseResult)."""

# usbmon's statuses: a time-out's unlink, a halt.
TIMED_OUT = -2
HALTED = -32

STALL_SECONDS = 2
TRANSFER_SECONDS = 5
# What the guest's clock and the updater's start-up may add to a deadline.
SLACK_SECONDS = 1.0


def node(address):
    """The device node of a Quarn at (bus, device address)."""
    return f"/dev/bus/usb/{address[0]:03d}/{address[1]:03d}"


def both_listed(test, result):
    a, b = result.address("a"), result.address("b")
    test.assertEqual(result.text("l.out").splitlines(), [
        f"usb:1-1  {node(a)}  serial A1042",
        f"usb:2-1  {node(b)}  serial Квант7",
    ])
    test.assertEqual(result.json_lines("j.out"), [
        {"device": "usb:1-1", "event": "quarn", "serial": "A1042", "where": node(a)},
        {"device": "usb:2-1", "event": "quarn", "serial": "Квант7", "where": node(b)},
        {"event": "outcome", "exit": 0, "result": "list", "text": ""},
    ])


def history_line(test, result):
    entries = [e for e in result.json_lines("h.out") if e.get("event") == "history"]
    test.assertEqual(len(entries), 1, entries)
    entry = entries[0]
    test.assertEqual((entry["quarn"], entry["result"], entry["size"], entry["source"], entry["sha256"]),
                     ("usb:1-1", "updated", result.size, "file", result.update_sha256))


def time_out_lasted_five_seconds(test, result):
    timed_out = [u for u in result.bulk_out("q") if u.status == TIMED_OUT]
    test.assertTrue(timed_out, "no transfer timed out")
    for urb in timed_out:
        seconds = (urb.completed_at - urb.submitted_at) / 1e6
        test.assertGreaterEqual(seconds, 4.9, f"a transfer timed out after {seconds:.2f} s, not 5 s")
        test.assertLessEqual(seconds, 5.8, f"a transfer timed out after {seconds:.2f} s, not 5 s")


def halt_cleared(test, result):
    """Between the halted transfer and the next one, the halt was cleared: CLEAR_FEATURE
    (ENDPOINT_HALT) for the OUT endpoint, answered."""
    urbs = result.urbs_of("q")
    halted = next(i for i, u in enumerate(urbs) if u.kind == "B" and u.status == HALTED)
    endpoint = urbs[halted].endpoint
    following = next(i for i, u in enumerate(urbs) if i > halted and u.kind == "B")
    clears = [u for u in urbs[halted + 1:following]
              if u.kind == "C" and u.setup and u.setup[:4] == (0x02, 0x01, 0x0000, endpoint)]
    test.assertEqual([u.status for u in clears], [0], "the halt was not cleared before the next transfer")


def stall_time(inside_a_transfer):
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


def ended_at_unplug(quarn, run):
    """An unplugged Quarn ends the update at once, not after a time-out."""
    def check(test, result):
        seconds = result.exit_time(run) - result.gadget_time(quarn, "unplugged at")
        test.assertLess(seconds, SLACK_SECONDS + 0.5, f"the update ended {seconds:.2f} s after the unplug")
    return check


def refused_at_once(test, result):
    seconds = result.exit_time("x") - result.start_time("x")
    test.assertLess(seconds, 2 * SLACK_SECONDS, f"the second updater took {seconds:.2f} s to be refused")


def replaced(test, result):
    # The waiting updater had asked the first Quarn for its serial (a string descriptor)
    # before that one was replaced: what it knew of the port must not stand for the new one.
    asked = [u for u in result.urbs_of("a", "w.usbmon")
             if u.kind == "C" and u.setup and u.setup[:2] == (0x80, 0x06) and u.setup[2] >> 8 == 0x03]
    test.assertTrue(asked, "the updater never looked at the first Quarn before it was replaced")
    a, b = result.address("a"), result.address("b")
    test.assertNotEqual(a, b, "the second Quarn came with the first one's address")
    test.assertEqual(result.text("l.out").splitlines(),
                     [f"usb:1-1  {node(b)}  serial B2077"])


def same_id_again(test, result):
    b = result.address("b")
    test.assertEqual(result.text("l.out").splitlines(), [f"usb:1-1  {node(b)}"])


def no_transfer_during(run, quarn):
    """The run neither wrote to the device nor asked it anything: not even its serial."""
    def check(test, result):
        test.assertEqual(result.urbs_of(quarn, f"{run}.usbmon"), [], f"{run} reached the device")
    return check


def no_out_transfer(test, result):
    urbs = [u for u in result.urbs_of("q") if u.kind in ("B", "I") and u.direction == "o"]
    test.assertEqual(urbs, [], "something was written to a device without a bulk OUT endpoint")


def udev_tags(tags):
    def check(test, result):
        for quarn, tagged in tags.items():
            facts = result.facts().get(f"tags-{quarn}", "")
            test.assertEqual("uaccess" in facts.split(":"), tagged, f"{quarn}'s udev tags: {facts!r}")
    return check


def signal_deferred(test, result):
    test.assertLess(result.gadget_time("q", "reading again at"), result.exit_time("w"),
                    "quarn-update ended before the Quarn took the rest of the update")


def woken(test, result):
    test.assertEqual(result.facts().get("before"), "suspended", "the Quarn was not runtime-suspended")
    started = result.start_time("w")
    test.assertLess(result.gadget_time("q", "event suspend"), started, "the Quarn was not suspended")
    # The update resumed it: the gadget heard so after the updater started (else this raises).
    result.gadget_time("q", "event resume", after=started)


def driver_kept(test, result):
    test.assertEqual(result.facts().get("driver-before"), "usbtest")
    test.assertEqual(result.facts().get("driver-after"), "usbtest")


def all_of(*checks):
    def check(test, result):
        for one in checks:
            one(test, result)
    return check
