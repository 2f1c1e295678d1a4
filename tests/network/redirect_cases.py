"""One table of redirect cases for both builds of the download: the libcurl layer (Linux)
and the WinINet layer (the Windows build under Wine) run the same rows against the local
update server, so that where they agree the table says it once, and where they differ it
names each build's outcome.

A row's server answers: the update server that the client asks ("plain" on http, "tls" on
https, the same server and port either way), and "other", a second server that answers
'ok'. In a row's location, {plain}, {tls} and {other} stand for those servers' origins.
"""

import dataclasses

UPDATE_SIZE = 100000
LINUX, WINDOWS = "linux", "windows"
OK = "ok"

TOO_MANY = ("The update server redirected the download more than 10 times in a row, so it was stopped "
            "(a redirect loop).")
ERROR_TEXT = "The final answer's text, not the redirect's."
TEXT_PAGE = ("The update server sent a text page (text/html) instead of the update, so the download was stopped and "
             "nothing was written. A network that wants you to sign in first (in a hotel, say) answers this way: "
             "sign in with a web browser, then try again.")


def to_plain_http(location):
    return ("The update server redirected the secure (https) download to an address without https ("
            + location + "), so it was stopped.")


def not_http(location):
    return ("The update server redirected the download to an address that is not http or https ("
            + location + "), so it was stopped.")


@dataclasses.dataclass
class Outcome:
    """What the window is told: a message (None for a whole update), whether the download
    began, and how much of the update the buffer then holds."""
    message: str = None
    began: bool = False
    held: int = 0


WHOLE = Outcome(began=True, held=UPDATE_SIZE)


def failure(text, began=False, held=0):
    return Outcome(text, began, held)


@dataclasses.dataclass
class Case:
    name: str
    scenario: str
    outcome: object                  # an Outcome, or {build: Outcome} where the builds differ
    location: str = None             # where redirect-NNN points
    hops: int = None                 # the length of redirect-chain
    final: str = None                # what the redirect's target answers
    tls: bool = False                # the client asks the server over https
    needs_trust: bool = False        # the row reaches an https server: the client must trust the test authority

    def expected(self, build):
        return self.outcome[build] if isinstance(self.outcome, dict) else self.outcome

    def control(self, origins):
        query = f"/_scenario?name={self.scenario}&size={UPDATE_SIZE}&text={ERROR_TEXT.replace(' ', '%20')}"
        if self.location is not None:
            from urllib.parse import quote
            query += "&location=" + quote(self.location.format(**origins), safe="")
        if self.hops is not None:
            query += f"&hops={self.hops}"
        if self.final is not None:
            query += f"&final={self.final}"
        return query


CASES = [
    # Each status that is followed, to another path of the same server.
    *[Case(f"{code} to another path", f"redirect-{code}", WHOLE) for code in (301, 302, 303, 307)],
    Case("308 to another path", "redirect-308", WHOLE),
    # The final answer is what the download's rules read: its status, its X-Quarn-Error,
    # its Content-Length; the redirect carries a length, a body and an error text of its own.
    Case("302 to a 500 with X-Quarn-Error", "redirect-302", failure(ERROR_TEXT), final="error"),
    Case("302 to a 404", "redirect-302", failure("HTTP Status Code 404"), final="status-404"),
    # A captive portal's login page behind a redirect is refused as it is without one.
    Case("302 to a portal's page", "redirect-302", failure(TEXT_PAGE), final="portal"),
    # A body cut short is never handed over as the update: nothing is held after it.
    Case("302 to a body shorter than its length", "redirect-302",
         failure(f"The download ended early: {UPDATE_SIZE // 2} of {UPDATE_SIZE} bytes arrived.",
                 began=True), final="short-body"),
    # A 3xx that is not a redirect of the list is the answer as it stands.
    Case("300 with a Location", "redirect-300", failure("HTTP Status Code 300")),
    Case("10 redirects in a row", "redirect-chain", WHOLE, hops=10),
    Case("11 redirects in a row", "redirect-chain", failure(TOO_MANY), hops=11),
    Case("a loop", "redirect-loop", failure(TOO_MANY)),
    Case("to another server", "redirect-302", WHOLE, location="{other}/device/update?version=2.0"),
    Case("from http to https", "redirect-302", WHOLE, location="{tls}/mirror/update?version=2.0",
         needs_trust=True),
    Case("from https to https", "redirect-307", WHOLE, tls=True, needs_trust=True),
    Case("from https to http", "redirect-302", failure(to_plain_http("{plain}/mirror/update?version=2.0")),
         location="{plain}/mirror/update?version=2.0", tls=True, needs_trust=True),
    Case("to an address that is not http", "redirect-302", failure(not_http("ftp://127.0.0.1/update")),
         location="ftp://127.0.0.1/update"),
]


def judge(test, events, end, outcome, digest, origins=None):
    """Checks what download_check reported the window was told, and what the buffer holds,
    against an Outcome; `digest` is the whole update's SHA-256, `origins` fill in the
    message's {plain}, {tls} and {other}."""
    message = outcome.message.format(**origins) if origins and outcome.message is not None else outcome.message
    told = [e for e in events if e["event"] != "progress"]
    progress = [e["value"] for e in events if e["event"] == "progress"]
    expected = [{"event": "begin"}] if outcome.began else []
    if message is not None:
        expected.append({"event": "message", "text": message})
    expected.append({"event": "complete", "value": 0 if message is not None else 1})
    test.assertEqual(told, expected)
    test.assertEqual(end["buffer_size"], outcome.held)
    if message is None:
        test.assertEqual(progress, list(range(1, 101)))
        test.assertEqual(end["buffer_sha256"], digest)
