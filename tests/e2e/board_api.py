# The score board end to end (see board_api.sh), on SQLite or, with --postgresql, on a
# throwaway PostgreSQL cluster; --dump FILE writes the board the run leaves, so that the
# two databases' runs can be compared.
import argparse, json, os, random, signal, socket, sys, threading, time
started = time.monotonic()
def phase(name):
    print(f"{time.monotonic() - started:6.1f} s  {name}", flush=True)
arguments = argparse.ArgumentParser()
arguments.add_argument("build_dir")
arguments.add_argument("source_dir")
arguments.add_argument("work")
arguments.add_argument("--postgresql", action="store_true")
arguments.add_argument("--dump")
options = arguments.parse_args()
build_dir, source_dir, work = options.build_dir, options.source_dir, options.work
sys.path.insert(0, os.path.join(source_dir, "tests", "e2e"))
from board_server import *

cluster = None
if options.postgresql:
    import atexit
    from postgresql_cluster import Cluster
    cluster = Cluster()
    atexit.register(cluster.stop)


def new_board(name, *board_options):
    """A board of its own: its folder, and on PostgreSQL its own database."""
    return Board(build_dir, os.path.join(work, name), *board_options,
                 database=cluster.new_database() if cluster else None)


board = new_board("board", "--max-reads", "20000", "--submissions-per-minute", "0",
                  "--timeout", "2")

def cpu_s(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def games_of(body):
    answer = json.loads(body)
    return answer["tape"], [(g["name"], g["score"]) for g in answer["games"]]

def said(body):
    """What an answer says: the reason of the board's refusals ({"error": ...}), else the text."""
    text = body.decode(errors="replace")
    try:
        answer = json.loads(text)
    except ValueError:
        return text
    return answer["error"] if isinstance(answer, dict) and "error" in answer else text

def expect(status, body, want_status, want_text, what):
    if status != want_status or not said(body).startswith(want_text):
        fail(f"{what}: {status} {body[:200]!r}, not {want_status} {want_text!r}")

# A recorded session gives what its headless replay gives, and is known again.
three = tapegen_cycles(build_dir, work, 3, os.path.join(work, "three.tape"))
four = tapegen_cycles(build_dir, work, 4, os.path.join(work, "four.tape"))
status, _, body = board.submit(three)
if status != 201:
    fail(f"three games: {status} {body!r}")
tape, games = games_of(body)
if games != headless_games(build_dir, work, three) or len(games) != 3:
    fail(f"the board's games {games} are not the headless replay's")
status, _, body = board.submit(three)
if status != 201 or games_of(body) != (tape, games):
    fail(f"the same tape again: {status} {body!r}")
status, _, body = board.submit(four)
four_tape, four_games = games_of(body)
if status != 201 or four_games != headless_games(build_dir, work, four):
    fail(f"a longer session: {status} {body!r}")
if [(r["name"], r["score"]) for r in board.board()] != sorted(four_games, key=lambda g: -g[1]):
    fail(f"the board does not hold each of the four games once: {board.board()}")
if board.request("GET", f"/api/tapes/{four_tape}")[2] != four:
    fail("the tape does not come back byte for byte")

phase("recorded sessions")
# An edited key changes the flight; claims beside the tape change nothing.
steered = pilot_game(build_dir, work, "EDIT", 3000)
lines = steered.decode().splitlines()
edited = "\n".join(lines[:1] + [lines[1].split()[0] + " down"] + lines[2:]).encode() + b"\n"
for tape_bytes in (steered, edited):
    status, _, body = board.submit(tape_bytes + b"# score 999999\n", {"X-Score": "999999"},
                                   "/api/games?name=CHEAT&score=999999")
    if status != 201 or games_of(body)[1] != headless_games(build_dir, work, tape_bytes):
        fail(f"a steered tape: {status} {body!r} vs {headless_games(build_dir, work, tape_bytes)}")
if headless_games(build_dir, work, steered) == headless_games(build_dir, work, edited):
    fail("the edited key changed nothing: the test proves nothing")
# A renamed copy of a flight is its first flyer's game, and the board stays as it was.
before = board.board()
status, _, body = board.submit(steered.replace(b'"EDIT"', b'"COPY1"', 1))
if status != 201 or [(g["name"], g["known"]) for g in json.loads(body)["games"]] != [("EDIT", True)]:
    fail(f"a renamed copy: {status} {body!r}")
if board.board() != before:
    fail(f"a renamed copy changed the board: {board.board()}")
status, _, body = board.submit(json.dumps({"name": "CHEAT", "score": 999999, "tape": "0 enter"}),
                               {"Content-Type": "application/json"})
expect(status, body, 400, "line 1: a line must start with a read number", "a JSON claim")
# The body is the tape whatever its type says (curl sends a form's type by default).
status, _, body = board.submit(steered, {"Content-Type": "application/x-www-form-urlencoded"})
if status != 201 or games_of(body)[1] != headless_games(build_dir, work, steered):
    fail(f"a tape sent as a form's body: {status} {body[:100]!r}")
status, _, body = board.submit(b"--x\r\n\r\n0 enter\r\n--x--\r\n",
                               {"Content-Type": "multipart/form-data; boundary=x"})
expect(status, body, 400, "send the tape itself as the body", "a multipart form")

phase("edited and claimed")
# Hostile input: each with its status and message, and the board answers the next request.
random.seed(22)
garbage = bytes(random.randrange(256) for _ in range(4096))
limit = 16 * 1024 * 1024
padded = three + b"#" + b"x" * (limit - len(three) - 2) + b"\n"
never = pilot_game(build_dir, work, "LONG", 30000)
cases = [
    ("a truncated tape", three[:three.index(b'"P"') + 2], 400, "line 2: missing closing quote"),
    ("a tape of 16 MiB", padded, 201, '{"tape":'),
    ("a flight that never ends", never, 422, "the replay made 20000 key reads without ending"),
    ("binary garbage", garbage, 400, "line 1: "),
    # (each its own flight: a flight already on the board keeps its first flyer's name)
    ("a <script> name", b'0 "<script>alert(1)</script>" enter\n41 up\n', 201, '{"tape":'),
    ("control bytes in a name", b'0 char:1 char:9 char:127 char:200 "A" enter\n42 up\n', 201,
     '{"tape":'),
    ("a SQL-looking name", b"0 \"Robert'); DROP TABLE games;--\" enter\n43 up\n", 201, '{"tape":'),
]
for what, tape_bytes, want_status, want_text in cases:
    status, _, body = board.submit(tape_bytes)
    expect(status, body, want_status, want_text, what)
    if want_status == 201 and (b"<" in body or any(b < 0x20 for b in body)):
        fail(f"{what}: the JSON holds a raw < or control byte: {body!r}")
    board.board()
names = [r["name"] for r in board.board()]
for name in ("<script>alert(1)</script>", "Robert'); DROP TABLE games;--"):
    if name not in names:
        fail(f"{name!r} is not on the board as typed: {names}")

phase("hostile table")
# A body longer than a tape is refused from its length, before it is read, and the
# connection closed.
for length in (16777217, 100000000):
    connection = socket.create_connection(("127.0.0.1", board.port), timeout=30)
    connection.sendall(b"POST /api/games HTTP/1.1\r\nHost: board\r\nContent-Length: %d\r\n\r\n"
                       % length)
    answer = b""
    while chunk := connection.recv(4096):
        answer += chunk
    connection.close()
    if not answer.startswith(b"HTTP/1.1 413") or b"larger than 16777216 bytes" not in answer:
        fail(f"a body of {length} bytes: {answer!r}")

phase("100 MB")
# 1,000 slow connections from 50 addresses: the board answers others meanwhile, and
# drops them once their bodies have been silent for its timeout, without an answer.
slow = []
for i in range(1000):
    s = socket.socket()
    s.bind((f"127.0.4.{i % 50 + 1}", 0))
    s.settimeout(30)
    s.connect(("127.0.0.1", board.port))
    s.sendall(b"POST /api/games HTTP/1.1\r\nHost: board\r\nContent-Length: 100\r\n\r\nab")
    slow.append(s)
board.board()
# Had the read waited for the slow connections' timeout, the board would have dropped
# them by now: each is still open, with nothing to read yet.
for s in slow:
    s.setblocking(False)
    try:
        s.recv(1)
        fail("a slow connection was dropped before the board read was answered")
    except BlockingIOError:
        pass
    s.setblocking(True)
answers = set()
for s in slow:
    data = b""
    while chunk := s.recv(4096):
        data += chunk
    answers.add(data)
    s.close()
if answers != {b""}:
    fail(f"the slow connections got {answers}")
board.board()

phase("slow connections")
# One log line a request, with the bytes of a path escaped; a path that decodes to a
# control byte is refused, and logged as sent.
board.request("GET", "/api/%c3%a9%20line")
if board.request("GET", "/api/%0aforged%20line")[0] != 400:
    fail("a path with a line feed is taken")
time.sleep(0.2)
import re
logged = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1 GET "
                    r"(/api/\\xc3\\xa9\\x20line 404|/api/%0aforged%20line 400) \d+ \d+\.\dms$")
if len([line for line in board.log if logged.match(line)]) != 2:
    fail(f"the log: {board.log[-3:]}")

# The operator's view: health, and the counts of what came so far.
status, _, body = board.request("GET", "/healthz")
if (status, body) != (200, b"ok\n"):
    fail(f"/healthz: {status} {body!r}")
status, headers, body = board.request("GET", "/metrics")
metrics = body.decode()
for line in ('trench_board_requests_total{route="/api/games",status="201"} ',
             'trench_board_requests_total{route="/api/games",status="422"} 1\n',
             "trench_board_replay_seconds_count ", "trench_board_replays_waiting 0\n",
             "trench_board_connections "):
    if status != 200 or line not in metrics:
        fail(f"/metrics has no {line!r}: {status} {metrics[:2000]}")

# The page: the best first, names escaped, links to the replays.
status, headers, page = board.request("GET", "/")
if status != 200 or b"<script>alert" in page or b"&lt;script&gt;alert(1)&lt;/script&gt;" not in page:
    fail(f"the page does not escape the names: {status}")
if page.count(b"/api/tapes/") != len(board.board()):
    fail("the page does not link each game's tape")
if options.dump:
    json.dump([(r["rank"], r["name"], r["score"], r["tape"]) for r in board.board()],
              open(options.dump, "w"))
if board.stop() != 0:
    fail("the board did not stop cleanly")

phase("page")
# Submissions per address are limited; the rest of the API is not.
limited = new_board("limited", "--submissions-per-minute", "2")
statuses = [limited.submit(b"0 enter\n")[0] for _ in range(2)]
status, headers, body = limited.submit(three)
expect(status, body, 429, "too many tapes from this address; try again in 30 s", "a third tape")
if statuses != [201, 201] or headers.get("Retry-After") != "30":
    fail(f"the rate limit: {statuses} {headers}")
limited.board()
limited.stop()

# Tapes being read hold a quarter of --memory at most, taken as their bytes come: four
# bodies of 16 MiB all but a byte fill 64 MiB, and a fifth is turned away at once until
# they are done.
squeezed = new_board("squeezed", "--memory", "256", "--submissions-per-minute", "0")
held = []
for i in range(4):  # from four addresses: one address holds a quarter at most
    s = socket.create_connection(("127.0.0.1", squeezed.port), timeout=30,
                                 source_address=(f"127.0.6.{i + 1}", 0))
    s.sendall(b"POST /api/games HTTP/1.1\r\nHost: board\r\nContent-Length: 16777216\r\n\r\n"
              + b"#" * (16777216 - 1))
    held.append(s)
time.sleep(0.3)
status, headers, body = squeezed.submit(three)
expect(status, body, 503, "the board is busy reading tapes; try again in a moment", "a fifth body")
if "Retry-After" not in headers:
    fail(f"a fifth body: no Retry-After in {headers}")
for s in held:
    s.close()
time.sleep(0.3)
expect(*squeezed.submit(three)[::2], 201, '{"tape":', "a body once the others are gone")
squeezed.stop()
phase("rate limit")
# SIGTERM finishes the replay under way and closes the database; nothing is lost.
database = cluster.new_database() if cluster else None
data = os.path.join(work, "stopped")
stopping = Board(build_dir, data, "--workers", "1", "--max-reads", "2000000", database=database)
# A replay that crashes ends its own process, never the board: the tape gets 503 (it may
# pass another time), a time to try again, and why.
def replayers(pid):
    children = []
    for task in os.listdir(f"/proc/{pid}/task"):  # each replay thread starts its own
        children += open(f"/proc/{pid}/task/{task}/children").read().split()
    return [int(c) for c in children if "trench-board-replayer" in open(f"/proc/{c}/cmdline").read()]


crashing = pilot_game(build_dir, work, "CRASH", 400000)
result = {}
sender = threading.Thread(target=lambda: result.update(answer=stopping.submit(crashing)))
before = {c: cpu_s(c) for c in replayers(stopping.process.pid)}
sender.start()
busy = None
while busy is None and sender.is_alive():
    for child in replayers(stopping.process.pid):
        if cpu_s(child) - before.get(child, 0) > 0.2:
            busy = child
    time.sleep(0.02)
if busy is not None:
    os.kill(busy, signal.SIGSEGV)
sender.join()
# (A sanitizer build's replayer reports the fault itself and exits with status 1.)
crash_status, crash_headers, crash_reason = result["answer"]
if crash_status != 503 or "Retry-After" not in crash_headers or not said(crash_reason).startswith(
        ("the replay crashed (signal 11)", "the replay ended unexpectedly")):
    fail(f"a crash: {crash_status} {crash_headers} {crash_reason!r}")
expect(*stopping.submit(b"0 enter\n20 esc\n")[::2], 422, "the tape finishes no game",
       "the next tape after a crash")
long_game = pilot_game(build_dir, work, "SLOW", 400000)
result = {}
sender = threading.Thread(target=lambda: result.update(answer=stopping.submit(long_game)))
sender.start()


# SIGTERM once the replay is under way: its process has spent a fifth of a second on it.
def replay_cpu_s():
    return sum(cpu_s(child) for child in replayers(stopping.process.pid))


before = replay_cpu_s()
while replay_cpu_s() - before < 0.2 and sender.is_alive():
    time.sleep(0.02)
if not sender.is_alive():
    fail("the replay ended before SIGTERM: the test proves nothing")
status = stopping.stop()
sender.join()
if result["answer"][0] != 201 or status != 0:
    fail(f"the submission under SIGTERM got {result['answer'][0]}, the board ended with {status}")
if not stopping.log[-1].startswith("trench-board: stopped; the database is closed"):
    fail(f"the board's last words: {stopping.log[-2:]}")
again = Board(build_dir, data, database=database)
if [r["name"] for r in again.board()] != ["SLOW"]:
    fail("the game submitted under SIGTERM is lost")
again.stop()
# A database that does not answer at start is tried again for --database-wait seconds.
import subprocess
started = time.monotonic()
waited = subprocess.run([os.path.join(build_dir, "trench-board"), "--listen", "127.0.0.1:0",
                         "--database", "postgresql:///none?host=" + os.path.join(work, "nosocket"),
                         "--database-wait", "2"], capture_output=True, text=True, timeout=30)
waited_s = time.monotonic() - started
if waited.returncode != 1 or "waiting for the database" not in waited.stderr or not 1.5 < waited_s < 10:
    fail(f"no database at start: status {waited.returncode} after {waited_s:.1f} s: {waited.stderr}")
# PostgreSQL not up yet when the board starts (at boot, say): the board waits for it.
if cluster:
    late = cluster.new_database()
    cluster._run("pg_ctl", "-D", cluster.data, "-m", "fast", "-w", "stop")
    waiting = subprocess.Popen([os.path.join(build_dir, "trench-board"), "--listen", "127.0.0.1:0",
                                "--data-dir", os.path.join(work, "late"), "--database", late],
                               stderr=subprocess.PIPE, text=True)
    first = waiting.stderr.readline()
    cluster._run("pg_ctl", "-D", cluster.data, "-l", os.path.join(cluster.folder, "log"), "-w",
                 "-o", f"-c listen_addresses='' -k {cluster.folder} -c max_connections=300",
                 "start")
    second = waiting.stderr.readline()
    waiting.terminate()
    waiting.wait(timeout=30)
    if "waiting for the database" not in first or "serving on" not in second:
        fail(f"a database that comes up late: {first!r} {second!r}")
print("PASS")
