#!/usr/bin/env python3
"""What a local process can do to the game's local PVP store, measured.

    fw_pvp_store DIR 2>store.log &         # prints SOCKET TOKEN_A TOKEN_B
    tests/pvpstore/attack.py MODE SOCKET TOKEN_A

SOCKET is the store's socket.

slow: 400 connections send a request line and then a header byte every
1.5 s, and 56 with a valid token declare a 1 MiB body and send a byte of
it a second, each opened again as soon as the store closes it; meanwhile a
new client's GET and PUT are timed, five times (30 s at most each).

churn: one thread opens connections as fast as it can, holding the
newest 300, while 100 PUTs are made one after another over raw
connections, 100 with the curl program (libcurl, one try each) and 100
with the game's own client (fw_pvp_store put: libcurl as the game sets it
up); then the same with 248 connections trickling their heads beside.
Prints how many PUTs were answered 200.

lines: 400 connections each send a request line and then a header byte
every 0.9 s, each opened again as soon as the store closes it; meanwhile
the game's own client makes 200 PUTs and the curl program 100 (one try
each). Prints how many were answered 200, and how many of curl's the store
closed unanswered (an empty reply).

keepalive: 256 connections each send a whole GET every second on a
connection kept open (opened again when the store closes it); meanwhile a
new client's GET is timed, five times (20 s at most each).

silent: 10,000 connections that never send a byte are opened (as many as
the socket's queue lets in within 20 s) and held; then a new client's GET
is timed, five times.

slowread: a record of 1 MiB is stored, and 34 connections read it at
128 KiB/s each; meanwhile a 12-byte record is PUT every 0.1 s for 8 s,
each on a new connection. Prints the answers' statuses.

requests: 20 requests (GET and PUT in turn, each on a new connection),
for the store's log (its standard error) to be read afterwards: it should
hold no line of the HTTP library.

The game's client is build/tests/fw_pvp_store beside this script's tree,
or the program FW_PVP_STORE names. Every connection and wait is bounded,
and each mode ends within a few seconds of its last figure: its background
connections stop at a flag they look at between any two of their waits,
so a cancel that asyncio.wait_for swallows (it returns the result of a
wait that ended as the cancel came) still ends them.
"""
import asyncio
import collections
import os
import resource
import socket
import subprocess
import sys
import threading
import time


def connect_blocking(where):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(where)
    return s


def request(method, path, token, body=b""):
    head = f"{method} {path} HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer {token}\r\n"
    if method == "PUT":
        head += f"Content-Length: {len(body)}\r\n"
    return (head + "\r\n").encode() + body


class Bound:
    """How long a mode's background connections go on: until `seconds`
    have passed or the mode stops them, whichever comes first."""

    def __init__(self, seconds):
        self.until = time.monotonic() + seconds
        self.stopped = threading.Event()  # set from any thread

    def over(self):
        return self.stopped.is_set() or time.monotonic() >= self.until


async def stop_all(tasks, bound):
    bound.stopped.set()
    for t in tasks:
        t.cancel()
    await asyncio.gather(*tasks, return_exceptions=True)


async def reopened(where, bound):
    """A new connection to the store, tried again until the bound is over;
    None once it is."""
    while not bound.over():
        try:
            return await asyncio.wait_for(asyncio.open_unix_connection(where), 5)
        except (OSError, asyncio.TimeoutError):
            await asyncio.sleep(0.05)
    return None


async def trickler(where, first, step, every, bound):
    """Sends `first`, then `step` every `every` seconds, opening the
    connection again whenever the store closes it."""
    while (opened := await reopened(where, bound)) is not None:
        reader, writer = opened
        try:
            writer.write(first)
            await writer.drain()
            while not bound.over():
                try:
                    got = await asyncio.wait_for(reader.read(4096), every)
                    if not got:
                        break  # closed by the store
                except asyncio.TimeoutError:
                    pass
                writer.write(step)
                await writer.drain()
        except OSError:
            pass
        finally:
            writer.close()


def timed(where, data, limit=30.0):
    """Seconds until an answer's status line, trying again on a new
    connection each time the store closes one unanswered (for `limit`
    seconds at most): (seconds or None, the status line, connections
    closed unanswered). A thread of its own, as the game's client is, so
    that the attack's loop does not slow it."""
    start = time.monotonic()
    cut = 0
    while time.monotonic() - start < limit:
        try:
            s = connect_blocking(where)
            s.settimeout(max(0.1, limit - (time.monotonic() - start)))
            s.sendall(data)
            line = s.makefile("rb").readline()
            s.close()
        except socket.timeout:
            break
        except OSError:
            line = b""
        if line:
            return time.monotonic() - start, line.decode(errors="replace").strip(), cut
        cut += 1
    return None, "", cut


async def slow(where, token):
    # Past the longest the probes can take; they end it sooner.
    bound = Bound(3 + 5 * (2 * 30 + 2))
    tasks = []
    for i in range(400):
        tasks.append(asyncio.create_task(trickler(
            where, b"GET /PVP/a.json HTTP/1.1\r\nX-Slow: ", b"a", 1.5, bound)))
    for i in range(56):
        head = (f"PUT /PVP/slow{i}.json HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer {token}\r\n"
                f"Content-Length: {1 << 20}\r\n\r\n{{").encode()
        tasks.append(asyncio.create_task(trickler(where, head, b" ", 1.0, bound)))
    await asyncio.sleep(3)
    for n in range(5):
        got = await asyncio.to_thread(timed, where, request("GET", "/PVP/a.json", token))
        put = await asyncio.to_thread(timed, where, request("PUT", "/PVP/a.json", token, b'{"mHP":1}'))
        print(f"probe {n + 1}: GET {fmt(got)}; PUT {fmt(put)}", flush=True)
        await asyncio.sleep(2)
    await stop_all(tasks, bound)


def fmt(result, limit=30):
    seconds, line, cut = result
    answered = f"{line} after {seconds:.2f} s" if seconds is not None else f"no answer in {limit} s"
    return f"{answered} ({cut} connections closed unanswered before)"


def churner(where, stop):
    held = collections.deque()
    while not stop.is_set():
        try:
            held.append(connect_blocking(where))
        except OSError:
            time.sleep(0.001)
        while len(held) > 300:
            held.popleft().close()
    for s in held:
        s.close()


def raw_put(where, token):
    try:
        s = connect_blocking(where)
        s.settimeout(10)
        s.sendall(request("PUT", "/PVP/a.json", token, b'{"mHP":2}'))
        line = s.makefile("rb").readline()
        s.close()
        return line.startswith(b"HTTP/1.1 200")
    except OSError:
        return False


def curl_run(where, token):
    """One PUT with the curl program: (its status, curl's exit code; 52 is
    an empty reply)."""
    out = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "10", "-X", "PUT",
                          "-H", f"Authorization: Bearer {token}", "-H", "Content-Type: application/json",
                          "--data", '{"mHP":3}', "--unix-socket", where, "http://localhost/PVP/a.json"],
                         capture_output=True, text=True)
    return out.stdout, out.returncode


def curl_put(where, token):
    return curl_run(where, token)[0] == "200"


def game_client():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.environ.get("FW_PVP_STORE", os.path.join(here, "..", "..", "build", "tests", "fw_pvp_store"))


def game_puts(where, token, count):
    """The game's own client (libcurl as the game sets it up), COUNT PUTs
    one after another: what it prints."""
    try:
        out = subprocess.run([game_client(), "put", where, token, str(count)], capture_output=True, text=True,
                             timeout=30 * count + 10)
    except (OSError, subprocess.TimeoutExpired) as e:
        return f"(did not run: {e})"
    return out.stdout.strip() or out.stderr.strip()


def churn_round(where, token, label):
    stop = threading.Event()
    thread = threading.Thread(target=churner, args=(where, stop))
    thread.start()
    time.sleep(0.5)
    raw = sum(raw_put(where, token) for _ in range(100))
    curl = sum(curl_put(where, token) for _ in range(100))
    game = game_puts(where, token, 100)
    stop.set()
    thread.join()
    print(f"{label}: raw PUTs answered 200: {raw}/100; curl program PUTs answered 200: {curl}/100; "
          f"the game's client: {game}", flush=True)


def churn(where, token):
    churn_round(where, token, "churn alone")
    bound = Bound(600)

    async def trickle_all():
        tasks = [asyncio.create_task(trickler(where, b"GET /PVP/a.json HTTP/1.1\r\nX-Slow: ", b"a", 1.5, bound))
                 for _ in range(248)]
        while not bound.over():
            await asyncio.sleep(0.1)
        await stop_all(tasks, bound)

    background = threading.Thread(target=lambda: asyncio.run(trickle_all()))
    background.start()
    time.sleep(3)
    churn_round(where, token, "churn with 248 trickling")
    bound.stopped.set()
    background.join()


async def lines(where, token):
    bound = Bound(600)
    tasks = [asyncio.create_task(trickler(where, b"GET /PVP/a.json HTTP/1.1\r\nX-Slow: ", b"a", 0.9, bound))
             for _ in range(400)]
    await asyncio.sleep(3)
    game = await asyncio.to_thread(game_puts, where, token, 200)
    print(f"the game's client beside 400 line-first tricklers: {game}", flush=True)
    outcomes = collections.Counter()
    for _ in range(100):
        outcomes[await asyncio.to_thread(curl_run, where, token)] += 1
    answered = outcomes[("200", 0)]
    empty = sum(n for (status, code), n in outcomes.items() if code == 52)
    print(f"curl program PUTs beside them answered 200: {answered}/100; empty replies: {empty}"
          f"; all outcomes (status, exit): {dict(outcomes)}", flush=True)
    await stop_all(tasks, bound)


async def kept_alive(where, data, every, bound):
    """Sends `data` every `every` seconds on one connection, reading each
    answer, and opens it again whenever the store closes it."""
    while (opened := await reopened(where, bound)) is not None:
        reader, writer = opened
        try:
            while not bound.over():
                writer.write(data)
                await writer.drain()
                line = await asyncio.wait_for(reader.readline(), 5)
                if not line:
                    break  # closed by the store
                length = 0
                while True:
                    header = await asyncio.wait_for(reader.readline(), 5)
                    if header in (b"\r\n", b""):
                        break
                    if header.lower().startswith(b"content-length:"):
                        length = int(header.split(b":")[1])
                await asyncio.wait_for(reader.readexactly(length), 5)
                await asyncio.sleep(every)
        except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError, ValueError):
            pass
        finally:
            writer.close()


async def keepalive(where, token):
    bound = Bound(3 + 5 * (20 + 1))
    get = request("GET", "/PVP/a.json", token)
    tasks = [asyncio.create_task(kept_alive(where, get, 1.0, bound)) for _ in range(256)]
    await asyncio.sleep(3)
    for n in range(5):
        got = await asyncio.to_thread(timed, where, get, 20.0)
        print(f"probe {n + 1}: GET {fmt(got, 20)}", flush=True)
        await asyncio.sleep(1)
    await stop_all(tasks, bound)


def silent(where, token):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 12000), hard))
    held = []
    until = time.monotonic() + 20
    while len(held) < 10000 and time.monotonic() < until:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.connect(where)
            held.append(s)
        except BlockingIOError:
            s.close()  # the queue is full: a moment for the store
            time.sleep(0.0005)
        except OSError:
            s.close()
            break
    print(f"held {len(held)} connections that never send", flush=True)
    for n in range(5):
        got = timed(where, request("GET", "/PVP/a.json", token), 10.0)
        print(f"probe {n + 1}: GET {fmt(got, 10)}", flush=True)
    for s in held:
        s.close()


def status_of(data, where, limit=10.0):
    try:
        s = connect_blocking(where)
        s.settimeout(limit)
        s.sendall(data)
        line = s.makefile("rb").readline()
        s.close()
        return line.split(b" ")[1].decode() if line else "closed"
    except OSError as e:
        return type(e).__name__


def slow_reader(where, data, rate, until):
    """Asks for `data`'s answer and reads it at `rate` bytes a second, again
    and again, until `until`."""
    while time.monotonic() < until:
        try:
            s = connect_blocking(where)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
            s.settimeout(10)
            s.sendall(data)
            chunk = rate // 10
            while time.monotonic() < until:
                got = s.recv(chunk)
                if not got:
                    break
                time.sleep(len(got) / rate)
            s.close()
        except OSError:
            time.sleep(0.05)


def slowread(where, token):
    big = b'{"mHP":1' + b" " * ((1 << 20) - 9) + b"}"
    print(f"a 1 MiB record stored: {status_of(request('PUT', '/PVP/big.json', token, big), where)}", flush=True)
    until = time.monotonic() + 10
    get = request("GET", "/PVP/big.json", token)
    readers = [threading.Thread(target=slow_reader, args=(where, get, 128 * 1024, until)) for _ in range(34)]
    for r in readers:
        r.start()
    time.sleep(1.5)
    statuses = collections.Counter()
    first_busy = last_busy = None
    start = time.monotonic()
    while time.monotonic() - start < 8:
        status = status_of(request("PUT", "/PVP/small.json", token, b'{"mHP":12}  '), where)
        statuses[status] += 1
        if status == "503":
            first_busy = first_busy if first_busy is not None else time.monotonic() - start
            last_busy = time.monotonic() - start
        time.sleep(0.1)
    for r in readers:
        r.join()
    busy = f"; 503 from {first_busy:.1f} s to {last_busy:.1f} s" if first_busy is not None else ""
    print(f"12-byte PUTs beside 34 slow readers of 1 MiB: {dict(statuses)}{busy}", flush=True)


def requests(where, token):
    statuses = collections.Counter()
    for i in range(20):
        data = request("GET", "/PVP/a.json", token) if i % 2 else request("PUT", "/PVP/a.json", token, b'{"mHP":4}')
        statuses[status_of(data, where)] += 1
    print(f"20 requests: {dict(statuses)}; the store's log should hold no line of the HTTP library", flush=True)


def main():
    modes = {
        "slow": lambda where, token: asyncio.run(slow(where, token)),
        "churn": churn,
        "lines": lambda where, token: asyncio.run(lines(where, token)),
        "keepalive": lambda where, token: asyncio.run(keepalive(where, token)),
        "silent": silent,
        "slowread": slowread,
        "requests": requests,
    }
    if len(sys.argv) != 4 or sys.argv[1] not in modes:
        print(__doc__, file=sys.stderr)
        return 2
    modes[sys.argv[1]](sys.argv[2], sys.argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main())
