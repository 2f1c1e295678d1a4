"""The URBs of usbmon's text (debugfs usb/usbmon/0u), each submission paired with its
completion: on which device and endpoint, the length submitted, the status and the length
moved. A URB's tag is its address in the kernel, reused once it is given back, so each
completion closes the oldest open submission with its tag."""

import dataclasses


@dataclasses.dataclass
class Urb:
    kind: str          # "B" bulk, "C" control, "I" interrupt, "Z" isochronous
    direction: str     # "o" out, "i" in
    bus: int
    device: int
    endpoint: int
    submitted: int     # the length submitted
    status: int = None    # None while it was still open at the end of the text
    moved: int = None     # the length the completion says moved
    setup: tuple = None   # a control URB's setup packet: (bmRequestType, bRequest, wValue, wIndex, wLength)
    submitted_at: int = 0  # usbmon's timestamps, in microseconds
    completed_at: int = None

    @property
    def outcome(self):
        """(submitted, status, moved), as a test names a transfer."""
        return (self.submitted, self.status, self.moved)


def _address(text):
    kind_direction, bus, device, endpoint = text.split(":")
    return kind_direction[0], kind_direction[1], int(bus), int(device), int(endpoint)


def _status(text):
    # Interrupt and isochronous URBs carry more after a colon (the interval, the start frame).
    return int(text.split(":")[0])


def parse(text):
    """The URBs of `text`, in the order they were submitted."""
    urbs = []
    open_by_tag = {}
    for line in text.splitlines():
        fields = line.split()
        if len(fields) < 5 or fields[2] not in ("S", "C", "E"):
            continue
        tag, stamp, event = fields[0], int(fields[1]), fields[2]
        kind, direction, bus, device, endpoint = _address(fields[3])
        if event == "S":
            if fields[4] == "s":
                setup = tuple(int(value, 16) for value in fields[5:10])
                length = int(fields[10])
            else:
                setup = None
                length = int(fields[5])
            urb = Urb(kind, direction, bus, device, endpoint, length, setup=setup, submitted_at=stamp)
            urbs.append(urb)
            open_by_tag.setdefault(tag, []).append(urb)
        else:
            waiting = open_by_tag.get(tag)
            if not waiting:
                continue
            urb = waiting.pop(0)
            urb.status = _status(fields[4])
            urb.moved = int(fields[5]) if len(fields) > 5 and fields[5].lstrip("-").isdigit() else 0
            urb.completed_at = stamp
    return urbs


def bulk_out(urbs, bus, device):
    """The bulk OUT URBs to one device, in order."""
    return [u for u in urbs if u.kind == "B" and u.direction == "o" and u.bus == bus and u.device == device]


def control(urbs, bus, device):
    """The control URBs to one device, in order."""
    return [u for u in urbs if u.kind == "C" and u.bus == bus and u.device == device]
