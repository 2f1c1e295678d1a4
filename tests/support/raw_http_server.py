"""A raw-socket HTTP server for tests: each answer is sent byte for byte as given, so that
a test can send exactly the heads servers get wrong, whatever a server library would make
of them. Used by the Linux end-to-end tests and by the Windows download under Wine."""

import socket
import threading


def answer(status, lines, body=b""):
    reasons = {200: "OK", 302: "Found", 500: "Internal Server Error"}
    head = f"HTTP/1.1 {status} {reasons[status]}\r\n" + "".join(line + "\r\n" for line in lines) + "\r\n"
    return head.encode("latin-1") + body


class Trickled:
    """An answer whose head is sent at once and whose body then comes one byte at a time,
    `interval` seconds apart, until the client goes or the server is closed: what a hostile
    server, or anyone on a plain-http path, can do with a Content-Length it never means to
    keep."""

    def __init__(self, head, interval=0.05):
        self.head = head
        self.interval = interval
        self.sent = 0  # the body's bytes sent so far

    def send(self, connection, stopping):
        connection.sendall(self.head)
        while not stopping.wait(self.interval):
            connection.sendall(b"\x5a")
            self.sent += 1


class RawServer:
    """Answers each request on 127.0.0.1 with the bytes given for its target, as they
    are, then closes the connection."""

    def __init__(self, answers):
        self.answers = answers
        self.requests = []
        self.socket = socket.create_server(("127.0.0.1", 0))
        # Closing a socket does not end an accept() under way: the loop looks for the end.
        self.socket.settimeout(0.2)
        self.stopping = threading.Event()
        self.address = f"127.0.0.1:{self.socket.getsockname()[1]}"
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while not self.stopping.is_set():
            try:
                connection, _ = self.socket.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            with connection:
                connection.settimeout(10)
                received = b""
                try:
                    while b"\r\n\r\n" not in received:
                        data = connection.recv(4096)
                        if not data:
                            break
                        received += data
                    target = received.split(b" ", 2)[1].decode("latin-1") if received.count(b" ") >= 2 else ""
                    self.requests.append(target)
                    reply = self.answers.get(target, answer(500, ["Content-Length: 0"]))
                    if isinstance(reply, Trickled):
                        reply.send(connection, self.stopping)
                    else:
                        connection.sendall(reply)
                    # Our side ends first, so that no reset overtakes the last bytes.
                    connection.shutdown(socket.SHUT_WR)
                    while connection.recv(4096):
                        pass
                except OSError:
                    pass

    def close(self):
        self.stopping.set()
        self.thread.join(timeout=10)
        self.socket.close()
