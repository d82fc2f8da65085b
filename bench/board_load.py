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
# the middle of the generated ones); with --rounds R the load runs R times on that board
# and R times on an empty board of the same engine, one after the other in turns, so that
# the two are compared under the same load of the machine (the medians of the rounds).
#   python3 bench/board_load.py BUILD_DIR [--postgresql] [--kill] [--tapes N] [--clients N]
#                               [--games N [--rounds R]] [--processes N] [--frames N]
import argparse
import http.client
import json
import os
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
arguments.add_argument("--rounds", type=int, default=1,
                       help="with --games: rounds on that board, each beside one on an empty board")
options = arguments.parse_args()
if options.rounds > 1 and (not options.games or options.kill):
    arguments.error("--rounds compares a board of --games N with an empty one, without --kill")
if options.tapes * options.rounds > 1 << 14:
    arguments.error("at most 16,384 tapes a board in all: each is a flight of its own")
if options.processes > 1 and not options.postgresql:
    arguments.error("several boards share a PostgreSQL database only (--postgresql)")
options.build_dir = os.path.abspath(options.build_dir)
# Everything the run writes (the board's folder, the pilot's tape) goes in one
# temporary folder, removed at the end, also when the run fails.
scratch = tempfile.TemporaryDirectory(prefix="trench-board-load-", ignore_cleanup_errors=True)
work = scratch.name


pilot_lines = None
if options.frames:
    import subprocess
    pilot_file = os.path.join(work, "pilot.tape")
    subprocess.run([os.path.join(options.build_dir, "trench-tapegen"), "--frames",
                    str(options.frames), pilot_file], check=True, stdout=subprocess.DEVNULL)
    pilot_lines = "".join(l + "\n" for l in open(pilot_file).read().splitlines()[1:-1])


def code(n, first_read):
    """Fourteen keys, one a frame from `first_read`, that make tape n's flight its own (up
    to 16,384 tapes a board, as the rounds of a run send)."""
    return "".join(f"{first_read + bit} {'left' if n >> bit & 1 else 'right'}\n" for bit in range(14))


def tape(n):
    """A whole game of its own: a name, and steering for a number of frames of its own
    (or the pilot's steering of a long flight, flown on after the pilot's last key)."""
    if pilot_lines:
        return (f'0 "L{n:05d}" enter\n' + pilot_lines + code(n, options.frames)).encode()
    steering = "".join(f"{read} {'up' if n % 2 else 'left'}\n" for read in range(20, 20 + n % 80))
    return (f'0 "L{n:05d}" enter\n' + code(n, 5) + steering).encode()


cluster = None
if options.postgresql:
    import atexit
    from postgresql_cluster import Cluster
    cluster = Cluster()
    atexit.register(cluster.stop)  # also when the run fails
board_options = ["--submissions-per-minute", "0", "--max-connections", "256",
                 "--workers", str(options.workers)]
started = []  # every board of the run, for its log


class Site:
    """The boards of one database (a SQLite folder or a PostgreSQL database), and how many
    of the load's tapes it has had (each round's tapes are flights of their own)."""

    def __init__(self, name, games):
        self.folder = os.path.join(work, name)
        self.database = cluster.new_database() if cluster else None
        self.games = games
        self.sent = 0
        self.generated_s = 0
        if games:
            import board_games
            self.start(0).stop()  # the schema
            if cluster:
                self.generated_s = board_games.fill_postgresql(cluster, self.database, games)
            else:
                self.generated_s = board_games.fill_sqlite(
                    os.path.join(self.folder, "board0", "board.sqlite"), games)
            print(f"  {games} generated games written in {self.generated_s:.0f} s", flush=True)
        # Each board listens on a port of the system's choice; the load goes to those ports,
        # and a restarted board gets a new one, which the clients then follow.
        self.boards = [self.start(number) for number in range(options.processes)]

    def start(self, number):
        board = Board(options.build_dir, os.path.join(self.folder, f"board{number}"),
                      *board_options, database=self.database)
        started.append(board)
        return board

    def stop(self):
        for board in self.boards:
            board.stop()


deep_page = "/api/board?limit=100&after=2700,0"  # the middle of the generated scores


class Round:
    """One load on a site: `options.tapes` tapes from the clients while the readers read."""

    def __init__(self, site):
        self.site = site
        self.first = site.sent
        site.sent += options.tapes
        self.lock = threading.Lock()
        self.pending = list(range(self.first, site.sent))
        self.answered = {}   # tape number -> the names the board posted for it
        self.unanswered = 0  # submissions that got no answer (the board was killed under them)
        self.submit_times, self.read_times, self.deep_times, self.idle_times = [], [], [], []
        self.turn = 0
        self.failures = []
        self.done = threading.Event()
        self.log_from = {id(board): len(board.log) for board in site.boards}
        self.run()

    def timed(self, method, path, body=None, headers=None):
        with self.lock:
            self.turn += 1
            turn = self.turn
            port = self.site.boards[turn % len(self.site.boards)].port
        # From many loopback addresses, as many players are: no one address holds every
        # connection (the board bounds connections per address).
        source = (f"127.0.5.{turn % 200 + 1}", 0)
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60,
                                                source_address=source)
        began = time.perf_counter()
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            data = response.read()
            return response.status, data, time.perf_counter() - began
        finally:
            connection.close()

    def submitter(self):
        while True:
            with self.lock:
                if not self.pending:
                    return
                n = self.pending.pop()
            try:
                status, data, took = self.timed("POST", "/api/games", tape(n),
                                                {"Content-Type": "text/plain"})
            except OSError:
                with self.lock:
                    self.unanswered += 1
                    self.pending.insert(0, n)  # sent again once the board is back
                time.sleep(0.05)
                continue
            if status != 201:
                if status == 503:
                    with self.lock:
                        self.pending.insert(0, n)
                    continue
                with self.lock:
                    self.failures.append(f"tape {n}: {status} {data[:100]!r}")
                return
            with self.lock:
                self.answered[n] = [g["name"] for g in json.loads(data)["games"]]
                self.submit_times.append(took)

    def reader(self):
        while not self.done.is_set():
            try:
                status, _, took = self.timed("GET", "/api/board?limit=100")
                deep_status, _, deep = self.timed("GET", deep_page)
                _, _, idle = self.timed("GET", "/api/tapes/999999999")
            except OSError:
                time.sleep(0.05)
                continue
            if status == 200 and deep_status == 200:
                with self.lock:
                    self.read_times.append(took)
                    self.deep_times.append(deep)
                    self.idle_times.append(idle)

    def run(self):
        began = time.monotonic()
        threads = [threading.Thread(target=self.submitter) for _ in range(options.clients)]
        readers = [threading.Thread(target=self.reader) for _ in range(options.readers)]
        for t in threads + readers:
            t.start()
        self.restarts = 0
        if options.kill:
            while len(self.answered) < options.tapes // 2 and any(t.is_alive() for t in threads):
                time.sleep(0.01)
            self.site.boards[0].process.kill()
            self.site.boards[0].process.wait()
            self.restarts = 1
            time.sleep(0.2)
            self.site.boards[0] = self.site.start(0)
            self.log_from[id(self.site.boards[0])] = 0
        for t in threads:
            t.join()
        self.elapsed = time.monotonic() - began
        self.done.set()
        for t in readers:
            t.join()
        if self.failures:
            fail(self.failures[0])
        # Each tape's game on the board once, under its own name (the player's page).
        self.rows = []
        for n in range(self.first, self.site.sent):
            games = json.loads(self.timed("GET", f"/api/players/L{n:05d}")[1])["best"]
            if len(games) != 1:
                fail(f"tape {n}'s game is on the board {len(games)} times")
            self.rows += games
        if any(self.answered[n] != [f"L{n:05d}"] for n in self.answered):
            fail("a tape answered 201 is not on the board under its name")
        if not self.site.games and self.site.sent <= 10_000:
            # The ranks read from the counts of scores (a player's games) are the places
            # of the games on the board read in order.
            places = {}
            for offset in range(0, self.site.sent, 1000):
                page = json.loads(self.timed("GET", f"/api/board?limit=1000&offset={offset}")[1])
                places.update((row["id"], row["rank"]) for row in page)
            wrong = [r for r in self.rows if places.get(r["id"]) != r["rank"]]
            if wrong:
                fail(f"{len(wrong)} games ranked from the counts not at their place, as"
                     f" {wrong[0]} (at {places.get(wrong[0]['id'])})")
        # The board's own time for each request (its log line), without the clients' overhead.
        self.served = {"GET /api/board": [], "POST /api/games": []}
        for board in started:
            if id(board) not in self.log_from:
                continue
            for line in board.log[self.log_from[id(board)]:]:
                # ... METHOD PATH STATUS BYTES 12.3ms
                fields = line.split()
                if len(fields) >= 6 and fields[-1].endswith("ms") and fields[-3] in ("200", "201"):
                    what = f"{fields[-5]} {fields[-4]}"
                    if what in self.served:
                        self.served[what].append(float(fields[-1][:-2]) / 1000)


def quantile(values, q):
    return statistics.quantiles(values, n=100, method="inclusive")[q - 1] * 1000


def report(done):
    idle50 = quantile(done.idle_times, 50)
    print(f"{'SQLite' if not options.postgresql else 'PostgreSQL'}"
          f"{f', {options.processes} boards' if options.processes > 1 else ''}"
          f"{f', {done.site.games} generated games' if done.site.games else ''}"
          f"{', SIGKILL halfway and restart' if options.kill else ''}: {options.tapes} tapes from"
          f" {options.clients} clients in {done.elapsed:.1f} s"
          f" ({options.tapes / done.elapsed:.0f} a second),"
          f" {len(done.read_times)} board reads by {options.readers} readers"
          f" ({options.workers or os.cpu_count()} replay threads); each tape on the board once"
          + (f"; {done.unanswered} submissions cut off by the kill, sent again"
             if options.kill else ""))
    scores = sorted({r["score"] for r in done.rows})
    print(f"  {len(scores)} different scores from {scores[0]} to {scores[-1]}")
    for what, values in (("board read (100 rows)", done.read_times),
                         ("deep page (100 rows)", done.deep_times),
                         ("submission", done.submit_times),
                         ("missing tape (reference)", done.idle_times)):
        p50, p99 = quantile(values, 50), quantile(values, 99)
        print(f"  {what:26} p50 {p50:7.2f} ms  p99 {p99:7.2f} ms"
              f"  p50 {p50 / idle50:6.1f} x reference")
    for what, values in (("board reads, as served", done.served["GET /api/board"]),
                         ("submissions, as served", done.served["POST /api/games"])):
        if len(values) > 1:
            print(f"  {what:26} p50 {quantile(values, 50):7.2f} ms"
                  f"  p99 {quantile(values, 99):7.2f} ms")


# A round's figures: submissions a second, then times in ms.
FIGURES = (lambda r: options.tapes / r.elapsed,
           lambda r: quantile(r.served["POST /api/games"], 50),
           lambda r: quantile(r.served["POST /api/games"], 99),
           lambda r: quantile(r.read_times, 99),
           lambda r: quantile(r.deep_times, 99),
           lambda r: quantile(r.served["GET /api/board"], 99),
           lambda r: quantile(r.idle_times, 99))


def line(values):
    rate, submit50, submit99, top99, deep99, served99, idle99 = values
    return (f"{rate:.0f} a second; submission p50 {submit50:.1f} ms, p99 {submit99:.1f} ms"
            f" (served); read p99: best 100 {top99:.1f} ms, deep page {deep99:.1f} ms,"
            f" missing tape {idle99:.1f} ms (clients), board {served99:.1f} ms (served)")


def compare():
    """Rounds on the generated board and on an empty one, in turns; their medians."""
    sites = [Site("empty", 0), Site("full", options.games)]
    rounds = {id(site): [] for site in sites}
    for number in range(options.rounds):
        for site in sites if number % 2 == 0 else sites[::-1]:
            done = Round(site)
            rounds[id(site)].append(done)
            print(f"  round {number + 1}, {site.games} games: "
                  + line([figure(done) for figure in FIGURES]), flush=True)
    medians = [[statistics.median(figure(r) for r in rounds[id(site)]) for figure in FIGURES]
               for site in sites]
    engine = "PostgreSQL" if options.postgresql else "SQLite"
    for site, values in zip(sites, medians):
        print(f"{engine}, {site.games} games, medians of {options.rounds} rounds: " + line(values))
    print(f"  submission p50 on {options.games} games: {medians[1][1] / medians[0][1]:.2f} x"
          " that on the empty board")
    for site in sites:
        site.stop()


if options.rounds > 1:
    compare()
else:
    site = Site("board", options.games)
    report(Round(site))
    site.stop()
