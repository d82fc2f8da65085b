# The score board under load on loopback: `--clients` threads submit `--tapes` distinct
# tapes of whole games while `--readers` threads read the board; then every tape must be
# on the board once. Reports the p50 and p99 time of a board read and of a submission,
# each against a request that does next to nothing (GET of a missing tape) timed in the
# same run. With --kill the board is killed (SIGKILL) halfway and started again on the
# same database: every tape answered 201 must be on the board, and the ones that got no
# answer are sent again. --postgresql runs it on a throwaway PostgreSQL cluster; with
# --processes 2, two boards share its database, the clients take turns between them, and
# --kill kills one of them. --games N first writes N generated games into the database
# (board_games.py), and the readers also read a page deep in the board (after a score in
# the middle of the generated ones).
#   python3 bench/board_load.py BUILD_DIR [--postgresql] [--kill] [--tapes N] [--clients N]
#                               [--games N] [--processes N] [--frames N]
import argparse
import http.client
import json
import os
import socket
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from board_server import Board, fail  # noqa: E402

arguments = argparse.ArgumentParser()
arguments.add_argument("build_dir")
arguments.add_argument("--postgresql", action="store_true")
arguments.add_argument("--kill", action="store_true")
arguments.add_argument("--tapes", type=int, default=2000)
arguments.add_argument("--clients", type=int, default=50)
arguments.add_argument("--readers", type=int, default=10)
arguments.add_argument("--workers", type=int, default=0, help="the board's replay threads")
arguments.add_argument("--frames", type=int, default=0,
                       help="games of a pilot's flight of about N frames (default: short games)")
arguments.add_argument("--games", type=int, default=0, help="generated games on the board first")
arguments.add_argument("--processes", type=int, default=1, help="boards on one database")
options = arguments.parse_args()
if options.processes > 1 and not options.postgresql:
    arguments.error("several boards share a PostgreSQL database only (--postgresql)")
options.build_dir = os.path.abspath(options.build_dir)
# Everything the run writes (the board's folder, the pilot's tape) goes in one
# temporary folder, removed at the end, also when the run fails.
scratch = tempfile.TemporaryDirectory(prefix="trench-board-load-", ignore_cleanup_errors=True)
work = scratch.name


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


pilot_lines = None
if options.frames:
    import subprocess
    pilot_file = os.path.join(work, "pilot.tape")
    subprocess.run([os.path.join(options.build_dir, "trench-tapegen"), "--frames",
                    str(options.frames), pilot_file], check=True, stdout=subprocess.DEVNULL)
    pilot_lines = "".join(l + "\n" for l in open(pilot_file).read().splitlines()[1:-1])


def code(n, first_read):
    """Twelve keys, one a frame from `first_read`, that make tape n's flight its own."""
    return "".join(f"{first_read + bit} {'left' if n >> bit & 1 else 'right'}\n" for bit in range(12))


def tape(n):
    """A whole game of its own: a name, and steering for a number of frames of its own
    (or the pilot's steering of a long flight, flown on after the pilot's last key)."""
    if pilot_lines:
        return (f'0 "L{n:05d}" enter\n' + pilot_lines + code(n, options.frames)).encode()
    steering = "".join(f"{read} {'up' if n % 2 else 'left'}\n" for read in range(20, 20 + n % 80))
    return (f'0 "L{n:05d}" enter\n' + code(n, 5) + steering).encode()


cluster = database = None
if options.postgresql:
    import atexit
    from postgresql_cluster import Cluster
    cluster = Cluster()
    atexit.register(cluster.stop)  # also when the run fails
    database = cluster.new_database()
port = free_port()
board_options = ["--submissions-per-minute", "0", "--max-connections", "256",
                 "--workers", str(options.workers)]


started = []  # every board of the run, for its log


def start(number=0):
    board = Board(options.build_dir, os.path.join(work, f"board{number}"), *board_options,
                  database=database)
    started.append(board)
    return board


generated_s = 0
if options.games:
    import board_games
    start().stop()  # the schema
    if options.postgresql:
        generated_s = board_games.fill_postgresql(cluster, database, options.games)
    else:
        generated_s = board_games.fill_sqlite(os.path.join(work, "board0", "board.sqlite"),
                                              options.games)
    print(f"  {options.games} generated games written in {generated_s:.0f} s", flush=True)
# Each board listens on a port of the system's choice; the load goes to those ports, and
# a restarted board gets a new one, which the clients then follow.
boards = [start(number) for number in range(options.processes)]
lock = threading.Lock()
pending = list(range(options.tapes))
answered = {}      # tape number -> the names the board posted for it
unanswered = 0     # submissions that got no answer (the board was killed under them)
submit_times, read_times, deep_times, idle_times = [], [], [], []
turn = [0]
deep_page = "/api/board?limit=100&after=2700,0"  # the middle of the generated scores
failures = []
done = threading.Event()
killed_at = options.tapes // 2 if options.kill else None


def timed(method, path, body=None, headers=None):
    with lock:
        turn[0] += 1
        port = boards[turn[0] % len(boards)].port
    # From many loopback addresses, as many players are: no one address holds every
    # connection (the board bounds connections per address).
    source = (f"127.0.5.{turn[0] % 200 + 1}", 0)
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60, source_address=source)
    began = time.perf_counter()
    try:
        connection.request(method, path, body=body, headers=headers or {})
        response = connection.getresponse()
        data = response.read()
        return response.status, data, time.perf_counter() - began
    finally:
        connection.close()


def submitter():
    global unanswered
    while True:
        with lock:
            if not pending:
                return
            n = pending.pop()
        try:
            status, data, took = timed("POST", "/api/games", tape(n), {"Content-Type": "text/plain"})
        except OSError:
            with lock:
                unanswered += 1
                pending.insert(0, n)  # sent again once the board is back
            time.sleep(0.05)
            continue
        if status != 201:
            if status == 503:
                with lock:
                    pending.insert(0, n)
                continue
            with lock:
                failures.append(f"tape {n}: {status} {data[:100]!r}")
            return
        with lock:
            answered[n] = [g["name"] for g in json.loads(data)["games"]]
            submit_times.append(took)


def reader():
    while not done.is_set():
        try:
            status, _, took = timed("GET", "/api/board?limit=100")
            deep_status, _, deep = timed("GET", deep_page)
            _, _, idle = timed("GET", "/api/tapes/999999999")
        except OSError:
            time.sleep(0.05)
            continue
        if status == 200 and deep_status == 200:
            with lock:
                read_times.append(took)
                deep_times.append(deep)
                idle_times.append(idle)


began = time.monotonic()
threads = [threading.Thread(target=submitter) for _ in range(options.clients)]
readers = [threading.Thread(target=reader) for _ in range(options.readers)]
for t in threads + readers:
    t.start()
restarts = 0
if killed_at is not None:
    while len(answered) < killed_at:
        time.sleep(0.01)
    boards[0].process.kill()
    boards[0].process.wait()
    restarts = 1
    time.sleep(0.2)
    boards[0] = start()
for t in threads:
    t.join()
elapsed = time.monotonic() - began
done.set()
for t in readers:
    t.join()

if failures:
    fail(failures[0])
# Each tape's game on the board once, under its own name (the player's page).
rows = []
for n in range(options.tapes):
    games = json.loads(timed("GET", f"/api/players/L{n:05d}")[1])["best"]
    if len(games) != 1:
        fail(f"tape {n}'s game is on the board {len(games)} times")
    rows += games
if any(answered[n] != [f"L{n:05d}"] for n in answered):
    fail("a tape answered 201 is not on the board under its name")
for board in boards:
    board.stop()


def quantile(values, q):
    return statistics.quantiles(values, n=100, method="inclusive")[q - 1] * 1000


idle50 = quantile(idle_times, 50)
print(f"{'SQLite' if not options.postgresql else 'PostgreSQL'}"
      f"{f', {options.processes} boards' if options.processes > 1 else ''}"
      f"{f', {options.games} generated games' if options.games else ''}"
      f"{', SIGKILL halfway and restart' if options.kill else ''}: {options.tapes} tapes from"
      f" {options.clients} clients in {elapsed:.1f} s ({options.tapes / elapsed:.0f} a second),"
      f" {len(read_times)} board reads by {options.readers} readers"
      f" ({options.workers or os.cpu_count()} replay threads); each tape on the board once"
      + (f"; {unanswered} submissions cut off by the kill, sent again" if options.kill else ""))
scores = sorted({r["score"] for r in rows})
print(f"  {len(scores)} different scores from {scores[0]} to {scores[-1]}")
for what, values in (("board read (100 rows)", read_times), ("deep page (100 rows)", deep_times),
                     ("submission", submit_times),
                     ("missing tape (reference)", idle_times)):
    p50, p99 = quantile(values, 50), quantile(values, 99)
    print(f"  {what:26} p50 {p50:7.2f} ms  p99 {p99:7.2f} ms  p50 {p50 / idle50:6.1f} x reference")
# The board's own time for each request (its log line), without the clients' overhead.
served = {"GET /api/board": [], "POST /api/games": []}
for board in started:
    for line in board.log:
        # ... METHOD PATH STATUS BYTES 12.3ms
        fields = line.split()
        if len(fields) >= 6 and fields[-1].endswith("ms") and fields[-3] in ("200", "201"):
            what = f"{fields[-5]} {fields[-4]}"
            if what in served:
                served[what].append(float(fields[-1][:-2]) / 1000)
for what, values in (("board reads, as served", served["GET /api/board"]),
                     ("submissions, as served", served["POST /api/games"])):
    if len(values) > 1:
        print(f"  {what:26} p50 {quantile(values, 50):7.2f} ms  p99 {quantile(values, 99):7.2f} ms")
