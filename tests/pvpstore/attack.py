#!/usr/bin/env python3
"""What a local process can do to the game's local PVP store, measured.

    fw_pvp_store DIR &                     # prints SOCKET TOKEN_A TOKEN_B
    tests/pvpstore/attack.py slow SOCKET TOKEN_A
    tests/pvpstore/attack.py churn SOCKET TOKEN_A

SOCKET is the store's socket, or tcp:PORT for a store on 127.0.0.1.

slow: 400 connections send a request line and then a header byte every
1.5 s, and 56 with a valid token declare a 1 MiB body and send a byte of
it a second, each opened again as soon as the store closes it; meanwhile a
new client's GET and PUT are timed, five times (30 s at most each).

churn: one thread opens connections as fast as it can, holding the
newest 300, while 100 PUTs are made one after another over raw
connections and 100 with the curl program (libcurl); then the same with
248 connections trickling their heads beside. Prints how many PUTs were
answered 200.

Every connection and wait is bounded: the script ends by itself.
"""
import asyncio
import collections
import socket
import subprocess
import sys
import threading
import time


def target(spec):
    if spec.startswith("tcp:"):
        return ("tcp", int(spec[4:]))
    return ("unix", spec)


async def open_connection(where):
    kind, address = where
    if kind == "tcp":
        return await asyncio.open_connection("127.0.0.1", address)
    return await asyncio.open_unix_connection(address)


def connect_blocking(where):
    kind, address = where
    s = socket.socket(socket.AF_INET if kind == "tcp" else socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(("127.0.0.1", address) if kind == "tcp" else address)
    return s


def request(method, path, token, body=b""):
    head = f"{method} {path} HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer {token}\r\n"
    if method == "PUT":
        head += f"Content-Length: {len(body)}\r\n"
    return (head + "\r\n").encode() + body


async def trickler(where, first, step, every, until):
    """Sends `first`, then `step` every `every` seconds, opening the
    connection again whenever the store closes it."""
    while time.monotonic() < until:
        try:
            reader, writer = await asyncio.wait_for(open_connection(where), 5)
        except (OSError, asyncio.TimeoutError):
            await asyncio.sleep(0.05)
            continue
        try:
            writer.write(first)
            await writer.drain()
            while time.monotonic() < until:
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
    until = time.monotonic() + 3 + 5 * (2 * 30 + 2)
    tasks = []
    for i in range(400):
        tasks.append(asyncio.create_task(trickler(
            where, b"GET /PVP/a.json HTTP/1.1\r\nX-Slow: ", b"a", 1.5, until)))
    for i in range(56):
        head = (f"PUT /PVP/slow{i}.json HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer {token}\r\n"
                f"Content-Length: {1 << 20}\r\n\r\n{{").encode()
        tasks.append(asyncio.create_task(trickler(where, head, b" ", 1.0, until)))
    await asyncio.sleep(3)
    for n in range(5):
        got = await asyncio.to_thread(timed, where, request("GET", "/PVP/a.json", token))
        put = await asyncio.to_thread(timed, where, request("PUT", "/PVP/a.json", token, b'{"mHP":1}'))
        print(f"probe {n + 1}: GET {fmt(got)}; PUT {fmt(put)}", flush=True)
        await asyncio.sleep(2)
    for t in tasks:
        t.cancel()
    await asyncio.gather(*tasks, return_exceptions=True)


def fmt(result):
    seconds, line, cut = result
    answered = f"{line} after {seconds:.2f} s" if seconds is not None else "no answer in 30 s"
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


def curl_put(where, token):
    kind, address = where
    where_args = ["--unix-socket", address, "http://localhost/PVP/a.json"] if kind == "unix" else [
        f"http://127.0.0.1:{address}/PVP/a.json"]
    out = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "10", "-X", "PUT",
                          "-H", f"Authorization: Bearer {token}", "-H", "Content-Type: application/json",
                          "--data", '{"mHP":3}'] + where_args, capture_output=True, text=True)
    return out.stdout == "200"


def churn_round(where, token, label):
    stop = threading.Event()
    thread = threading.Thread(target=churner, args=(where, stop))
    thread.start()
    time.sleep(0.5)
    raw = sum(raw_put(where, token) for _ in range(100))
    curl = sum(curl_put(where, token) for _ in range(100))
    stop.set()
    thread.join()
    print(f"{label}: raw PUTs answered 200: {raw}/100; curl PUTs answered 200: {curl}/100", flush=True)


def churn(where, token):
    churn_round(where, token, "churn alone")
    loop = asyncio.new_event_loop()
    until = time.monotonic() + 600
    done = threading.Event()

    async def trickle_all():
        tasks = [asyncio.create_task(trickler(where, b"GET /PVP/a.json HTTP/1.1\r\nX-Slow: ", b"a", 1.5, until))
                 for _ in range(248)]
        while not done.is_set():
            await asyncio.sleep(0.1)
        for t in tasks:
            t.cancel()
        await asyncio.gather(*tasks, return_exceptions=True)

    background = threading.Thread(target=lambda: loop.run_until_complete(trickle_all()))
    background.start()
    time.sleep(3)
    churn_round(where, token, "churn with 248 trickling")
    done.set()
    background.join()


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("slow", "churn"):
        print(__doc__, file=sys.stderr)
        return 2
    where = target(sys.argv[2])
    if sys.argv[1] == "slow":
        asyncio.run(slow(where, sys.argv[3]))
    else:
        churn(where, sys.argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main())
