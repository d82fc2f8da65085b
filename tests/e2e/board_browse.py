# The board that players browse (see board_browse.sh), on SQLite or, with --postgresql, on
# a throwaway PostgreSQL cluster: periods, pages past the first 100 by cursor and by
# offset, a game's and a player's page and their JSON, names escaped everywhere, and
# every answer readable from another site's page.
import argparse, json, os, sys, time, urllib.parse
arguments = argparse.ArgumentParser()
arguments.add_argument("build_dir")
arguments.add_argument("source_dir")
arguments.add_argument("work")
arguments.add_argument("--postgresql", action="store_true")
options = arguments.parse_args()
sys.path.insert(0, os.path.join(options.source_dir, "tests", "e2e"))
from board_server import Board, fail

database = None
if options.postgresql:
    import atexit
    from postgresql_cluster import Cluster
    cluster = Cluster()
    atexit.register(cluster.stop)
    database = cluster.new_database()
board = Board(options.build_dir, os.path.join(options.work, "board"), "--submissions-per-minute",
              "0", database=database)


def flight(n, name):
    """A short game of a flight of its own: twelve keys that spell n, then steering."""
    code = "".join(f"{5 + bit} {'left' if n >> bit & 1 else 'right'}\n" for bit in range(12))
    steering = "".join(f"{read} up\n" for read in range(20, 20 + n % 40))
    return (f'0 {name} enter\n' + code + steering).encode()


def get(path, want=200):
    status, headers, body = board.request("GET", path)
    if status != want:
        fail(f"GET {path}: {status} {body[:200]!r}, not {want}")
    if headers.get("Access-Control-Allow-Origin") != "*":
        fail(f"GET {path} cannot be read by another site's page: {headers}")
    return body


# 130 games; a name that is a tag, one of code page 437's upper half and a control code.
names = ['"<script>alert(1)</script>"', "char:128 char:225 char:1", '"Ann"']
posted = []
for n in range(130):
    status, headers, body = board.submit(flight(n, names[n % 3] if n < 6 else f'"P{n:03d}"'),
                                         {"Origin": "http://elsewhere.example"})
    if status != 201 or headers.get("Access-Control-Allow-Origin") != "*":
        fail(f"tape {n}: {status} {headers} {body[:200]!r}")
    posted.append(json.loads(body)["games"][0])
status, headers, _ = board.request("OPTIONS", "/api/games", None,
                                   {"Origin": "http://elsewhere.example",
                                    "Access-Control-Request-Method": "POST",
                                    "Access-Control-Request-Headers": "content-type"})
if status != 204 or "POST" not in headers.get("Access-Control-Allow-Methods", "") or \
        headers.get("Access-Control-Allow-Origin") != "*":
    fail(f"a cross-origin POST's preflight: {status} {headers}")

if options.postgresql:
    # The counts that each connection added to its shard are folded into one row a score
    # while the board runs (and ranks, read from them, stay right: below).
    for _ in range(100):
        left = cluster.query(database, "SELECT (SELECT COUNT(*) FROM score_counts WHERE shard <> 0)"
                             " + (SELECT COUNT(*) FROM score_blocks WHERE shard <> 0);")
        if left.strip() == "0":
            break
        time.sleep(0.1)
    else:
        fail(f"{left.strip()} counts of scores are still in their shards")
    counted = cluster.query(database, "SELECT SUM(games) FROM score_counts;"
                            " SELECT SUM(games) FROM score_blocks;").split()
    if counted != ["130", "130"]:
        fail(f"the folded counts hold {counted} games, not 130")

# Pages past the first 100: by cursor and by offset, the same rows, ranks one after another.
top = json.loads(get("/api/board?limit=1000"))
if len(top) != 130 or [r["rank"] for r in top] != list(range(1, 131)):
    fail(f"the whole board: {len(top)} rows, ranks {[r['rank'] for r in top][:5]}...")
walked, after = [], None
while True:
    page = json.loads(get("/api/board?limit=40" + (f"&after={after}" if after else "")))
    if not page:
        break
    walked += page
    after = f"{page[-1]['score']},{page[-1]['id']}"
if walked != top:
    fail("the board walked by cursor is not the board read at once")
if json.loads(get("/api/board?limit=30&offset=100")) != top[100:]:
    fail("the page at offset 100 is not the board's rows from 101")
for period in ("day", "week"):
    if json.loads(get(f"/api/board?period={period}&limit=1000")) != top:
        fail(f"the {period}'s board (every game flown today) is not the whole board")
for query, reason in (("period=year", "period must be day, week or all"),
                      ("offset=10001", "offset must be a whole number from 0 to 10000"),
                      ("after=12", "after must be SCORE,ID"),
                      ("after=1,2&offset=3", "after must be SCORE,ID"),
                      ("limit=0", "limit must be a whole number from 1 to 1000")):
    if not json.loads(get(f"/api/board?{query}", 400))["error"].startswith(reason):
        fail(f"?{query} was not refused with {reason!r}")

# The HTML board: 100 a page, a link to the next one by cursor, tabs for the periods.
first = get("/").decode()
if first.count("<tr") != 101 or 'rel="next"' not in first or 'aria-current="page">all time' not in first:
    fail("the first page of the board")
next_link = first.split('rel="next" href="')[1].split('"')[0].replace("&amp;", "&")
second = get(next_link).decode()
if second.count("<tr") != 31 or f"<td>101</td>" not in second or 'rel="next"' in second:
    fail(f"the second page ({next_link}) of the board")
# A page of another length keeps it in the link to the next one.
short = get("/?limit=40").decode()
next_link = short.split('rel="next" href="')[1].split('"')[0].replace("&amp;", "&")
second = get(next_link).decode()
if "limit=40" not in next_link or second.count("<tr") != 41 or "<td>41</td>" not in second:
    fail(f"the page after 40 rows ({next_link})")
if "today</a>" not in get("/?period=day").decode():
    fail("the day's page has no tabs")

# Names escaped in every page and answer; a game's and a player's page and JSON agree.
tag = next(g for g in posted if g["name"].startswith("<script>"))
for path in ("/", f"/games/{tag['id']}", "/players/" + urllib.parse.quote("<script>alert(1)</script>")):
    page = get(path)
    if b"<script>alert" in page or b"&lt;script&gt;alert(1)&lt;/script&gt;" not in page:
        fail(f"{path} does not escape the name")
game = json.loads(get(f"/api/games/{tag['id']}"))
if game != next(r for r in top if r["id"] == tag["id"]) or game["name"] != "<script>alert(1)</script>":
    fail(f"the game's JSON {game} is not its row of the board")
if f"/api/tapes/{game['tape']}\" download" not in get(f"/games/{tag['id']}").decode():
    fail("the game's page offers no download of its tape")
upper = next(g for g in posted if not g["name"].startswith(("<", "Ann", "P")))
player = json.loads(get("/api/players/" + urllib.parse.quote(upper["name"])))
if player["name"] != upper["name"] or len(player["best"]) != 2 or \
        player["latest"][0]["id"] < player["latest"][1]["id"] or player["best"][0]["rank"] > player["best"][1]["rank"]:
    fail(f"the player of code page 437's bytes: {player}, the submission said {upper}")
if json.loads(get("/api/players/NOBODY")) != {"name": "NOBODY", "best": [], "latest": []}:
    fail("a player with no games")
get(f"/api/games/{top[-1]['id'] + 1000}", 404)
get(f"/games/{top[-1]['id'] + 1000}", 404)
if get("/board.js").find(b"toLocaleString") < 0:
    fail("the pages' script")
board.stop()
print("PASS")
