# The score board under the attacks a client on the internet can make, one after
# another on one board (loopback only; 127.0.0.0/8 gives the attackers and the bystander
# addresses of their own; each attack bounded in bytes and time). After each: the
# board's memory within --memory and a small margin, a bystander's tape answered within
# a second, and nothing answered that was smuggled in a body. At the end the board stops
# within 2 s of SIGTERM while attackers still hold connections.
#   board_attacks.py BUILD_DIR SOURCE_DIR WORK [--report]
# --report prints a table instead of failing (for the figures in docs/board-scaling.md).
import argparse, os, re, socket, subprocess, sys, threading, time, zlib
arguments = argparse.ArgumentParser()
arguments.add_argument("build_dir")
arguments.add_argument("source_dir")
arguments.add_argument("work")
arguments.add_argument("--report", action="store_true")
options = arguments.parse_args()
sys.path.insert(0, os.path.join(options.source_dir, "tests", "e2e"))
from board_server import *

memory_mib = 256
margin_mib = 64
board = Board(options.build_dir, os.path.join(options.work, "attacked"), "--memory",
              str(memory_mib), "--submissions-per-minute", "600", "--timeout", "10")
tape = b'0 "BY" enter\n'
problems = []
rows = []


def rss_mib():
    for line in open(f"/proc/{board.process.pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return 0.0


def connect(source="127.0.0.9", timeout=10):
    s = socket.socket()
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", board.port))
    return s


def read_all(s, most=1 << 20, seconds=5):
    """What the board sends until it closes (or `seconds` pass)."""
    s.settimeout(0.5)
    data = b""
    end = time.monotonic() + seconds
    while time.monotonic() < end and len(data) < most:
        try:
            chunk = s.recv(65536)
        except socket.timeout:
            continue
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data


def statuses(data):
    import re
    return [status.decode() for status in re.findall(rb"HTTP/1\.[01] (\d{3}) ", data)]


def closed(s):
    """Whether the board has closed the connection (without waiting)."""
    s.setblocking(False)
    try:
        return s.recv(65536) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True
    finally:
        s.setblocking(True)


def bystander():
    """(status, seconds) of a tape sent from an address no attacker uses."""
    started = time.monotonic()
    try:
        s = connect("127.0.0.200", timeout=5)
        s.sendall(b"POST /api/games HTTP/1.1\r\nHost: b\r\nContent-Type: text/plain\r\n"
                  b"Content-Length: %d\r\nConnection: close\r\n\r\n" % len(tape) + tape)
        answer = read_all(s, seconds=5)
        s.close()
        status = (statuses(answer) or ["none"])[0]
    except OSError as error:
        status = type(error).__name__
    return status, time.monotonic() - started


def row(name, seen, during=None):
    """One attack's line: what the attacker saw, memory, and the bystander (during the
    attack if it measured one then, else after it)."""
    by_status, by_s = during or bystander()
    memory = rss_mib()
    rows.append((name, seen, memory, by_status, by_s))
    if memory > memory_mib + margin_mib:
        problems.append(f"{name}: RSS {memory:.0f} MiB")
    if by_status != "201" or by_s > 1.0:
        problems.append(f"{name}: the bystander got {by_status} in {by_s:.2f} s")


# 1. A body outside the tape route, compressed: 1 GiB of zeros in about 1 MiB.
deflate = zlib.compressobj(9, zlib.DEFLATED, 31)
zeros = bytes(1 << 20)
gzip_body = b"".join(deflate.compress(zeros) for _ in range(1024)) + deflate.flush()
for method in ("PUT", "POST"):
    s = connect()
    try:
        s.sendall(f"{method} /api/games HTTP/1.1\r\nHost: b\r\nContent-Encoding: gzip\r\n"
                  f"Content-Length: {len(gzip_body)}\r\n\r\n".encode())
        s.sendall(gzip_body)
    except OSError:
        pass
    answer = read_all(s, seconds=5)
    s.close()
    row(f"{method} gzip bomb", ",".join(statuses(answer)) or "closed")

# 2. A head of endless 8,000-byte header lines (at most 256 MiB, 10 s).
s = connect()
sent = 0
try:
    s.sendall(b"GET / HTTP/1.1\r\nHost: b\r\n")
    line = b"X-Pad: " + b"a" * 7991 + b"\r\n"
    end = time.monotonic() + 10
    while sent < 256 << 20 and time.monotonic() < end:
        s.sendall(line * 16)
        sent += len(line) * 16
except OSError:
    pass
answer = read_all(s, seconds=2)
s.close()
time.sleep(0.5)
row("endless header", f"{','.join(statuses(answer)) or 'closed'} after {sent >> 10} KiB")

# 3. 32 bodies declaring 16 MiB, one byte every 2 s, from 32 addresses, for 8 s.
tricklers = []
for i in range(32):
    try:
        t = connect(f"127.0.1.{i + 1}")
        t.sendall(b"POST /api/games HTTP/1.1\r\nHost: b\r\nContent-Length: 16777216\r\n\r\n0")
        tricklers.append(t)
    except OSError:
        pass
during = None
for step in range(4):
    time.sleep(2)
    for t in tricklers:
        try:
            t.send(b" ")
        except OSError:
            pass
    if step == 1:
        during = bystander()
time.sleep(0.2)
dropped = len([l for l in board.log if " 127.0.1." in l and " 408 " in l])
for t in tricklers:
    t.close()
row("32 slow bodies of 16 MiB", f"{dropped} of {len(tricklers)} dropped in 8 s", during)

# 4. Heads that never end, a byte every 2 s on each connection: 1,030 connections from
#    one address, then 1,030 from 33 addresses (every connection the board serves at
#    once); the bystander is answered all the same.
holders = []
trickling = threading.Event()


def trickle():
    while not trickling.wait(2):
        for h in list(holders):
            try:
                h.send(b"X")
            except OSError:
                pass


def slow_heads(sources, count):
    opened = []
    for i in range(count):
        try:
            opened.append(connect(sources[i % len(sources)], timeout=2))
            opened[-1].send(b"G")
        except OSError:
            break
    holders.extend(opened)
    return opened


threading.Thread(target=trickle, daemon=True).start()
for name, sources in (("1,030 slow heads from one address", ["127.0.2.1"]),
                      ("1,030 slow heads from 33 addresses",
                       [f"127.0.4.{i + 1}" for i in range(33)])):
    opened = slow_heads(sources, 1030)
    time.sleep(1)
    during = bystander()
    open_after = sum(not closed(h) for h in opened)
    row(name, f"{open_after} of {len(opened)} held open", during)
    for h in opened:
        h.close()
    holders.clear()

# 5. A chunked body over 16 MiB with requests behind it on the same connection.
s = connect()
smuggled = b"GET /api/tapes/1 HTTP/1.1\r\nHost: b\r\n\r\n" * 3
chunk = b"%x\r\n" % (1 << 20) + b"#" * (1 << 20) + b"\r\n"
try:
    s.sendall(b"POST /api/games HTTP/1.1\r\nHost: b\r\nTransfer-Encoding: chunked\r\n\r\n")
    for _ in range(17):
        s.sendall(chunk)
    s.sendall(b"0\r\n\r\n" + smuggled)
except OSError:
    pass
answer = read_all(s, seconds=3)
s.close()
seen = statuses(answer)
if seen.count("200"):
    problems.append(f"chunked smuggling: {seen}")
row("chunked 17 MiB + 3 GETs", ",".join(seen) or "closed")

# 6. Two GETs in one write: both answered, in order.
s = connect()
s.sendall(b"GET /api/board?limit=1 HTTP/1.1\r\nHost: b\r\n\r\n"
          b"GET /api/tapes/999999 HTTP/1.1\r\nHost: b\r\nConnection: close\r\n\r\n")
answer = read_all(s, seconds=6)
s.close()
seen = statuses(answer)
if seen != ["200", "404"]:
    problems.append(f"pipelined: {seen}")
row("two pipelined GETs", ",".join(seen) or "none")

# 9. Requests that are no clean HTTP: each refused (and closed), nothing taken.
odd = [
    ("two Content-Lengths", b"POST /api/games HTTP/1.1\r\nHost: b\r\nContent-Length: 13\r\n"
     b"Content-Length: 3\r\n\r\n" + tape, "400"),
    ("Content-Length: abc", b"POST /api/games HTTP/1.1\r\nHost: b\r\nContent-Length: abc\r\n\r\n",
     "400"),
    ("Content-Length: +13", b"POST /api/games HTTP/1.1\r\nHost: b\r\nContent-Length: +13\r\n\r\n"
     + tape, "400"),
    ("CL and chunked", b"POST /api/games HTTP/1.1\r\nHost: b\r\nContent-Length: 16\r\n"
     b"Transfer-Encoding: chunked\r\n\r\nd\r\n" + tape + b"\r\n0\r\n\r\n", "400"),
    ("TRACE", b"TRACE / HTTP/1.1\r\nHost: b\r\n\r\n", "405"),
    ("NUL in a path", b"GET /play/page.js%00.html HTTP/1.1\r\nHost: b\r\n\r\n", "400"),
    ("GARBAGE", b"GARBAGE\r\n\r\n", "400"),
]
for name, request, want in odd:
    s = connect()
    s.sendall(request)
    seen = statuses(read_all(s, seconds=3))
    s.close()
    if seen != [want]:
        problems.append(f"{name}: {seen}, not [{want}]")
    rows.append((name, ",".join(seen) or "closed", None, None, None))
time.sleep(0.3)
if not any(" GARBAGE " in line or "127.0.0.9 - " in line for line in board.log[-12:]):
    problems.append(f"no log line for GARBAGE: {board.log[-3:]}")

# The end: SIGTERM while slow heads are open and still trickling.
opened = slow_heads(["127.0.6.1", "127.0.6.2"], 64)
time.sleep(0.5)
if sum(not closed(h) for h in opened) != 64:
    problems.append("the slow heads for SIGTERM were closed before it")
started = time.monotonic()
try:
    status = board.stop(timeout=30)
except Exception:
    status = "killed"
stop_s = time.monotonic() - started
trickling.set()
for h in holders:
    h.close()
rows.append(("SIGTERM with slow heads open", f"exit {status} in {stop_s:.2f} s", None, None, None))
if stop_s > 2:
    problems.append(f"SIGTERM took {stop_s:.1f} s")

# A log reader that stalls: the board goes on answering, drops lines and counts them.
command = [os.path.join(options.build_dir, "trench-board"), "--listen", "127.0.0.1:0",
           "--data-dir", os.path.join(options.work, "unread")]
unread = subprocess.Popen(command, stderr=subprocess.PIPE)
port = int(re.search(rb":(\d+)/", unread.stderr.readline()).group(1))
started = time.monotonic()
keep = socket.create_connection(("127.0.0.1", port), timeout=5)
for _ in range(15000):  # more lines than a pipe and the log's queue hold
    keep.sendall(b"GET /healthz HTTP/1.1\r\nHost: b\r\n\r\n")
    if b"200 OK" not in keep.recv(4096):
        problems.append("a board whose log is not read stopped answering")
        break
keep.sendall(b"GET /metrics HTTP/1.1\r\nHost: b\r\nConnection: close\r\n\r\n")
metrics = read_all(keep, seconds=5).decode(errors="replace")
dropped = re.search(r"^trench_board_log_lines_dropped_total (\d+)", metrics, re.M)
if not dropped or int(dropped.group(1)) == 0:
    problems.append("no log lines counted as dropped")
rows.append(("15,000 requests, log never read", f"answered in {time.monotonic() - started:.1f} s, "
             f"{dropped.group(1) if dropped else '?'} lines dropped", None, None, None))
unread.terminate()
said = unread.communicate(timeout=10)[1].decode(errors="replace")
if "lines dropped while the log was not read" not in said:
    problems.append("the log does not say that lines were dropped")

print(f"{'attack':36} {'attacker saw':34} {'RSS MiB':>8} {'bystander':>10} {'answer s':>9}")
for name, seen, memory, by_status, by_s in rows:
    memory = "" if memory is None else f"{memory:.0f}"
    by = "" if by_status is None else by_status
    by_s = "" if by_s is None else f"{by_s:.2f}"
    print(f"{name:36} {seen:34} {memory:>8} {by:>10} {by_s:>9}")
if problems and not options.report:
    fail("; ".join(problems))
print("PASS" if not problems else "FINDINGS: " + "; ".join(problems))
