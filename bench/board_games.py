# Boards of many games for the load benchmark (imported by board_load.py): N generated
# rows written straight into a board's database, SQLite or PostgreSQL, after the board
# has made its schema. The games are no flights (their keys are random bytes, not digests
# of one, and their one tape is a comment), but they are stored as the board stores games:
# keys spread over the whole key index as digests are, a score spread with a long tail, a
# time of play over the last year (the ids in the same order), a hundred thousand
# players, and the counts per score that ranks are read from. Indexes other than the keys
# are dropped first and made again after, as a bulk load does, and the whole is flushed
# to the disk before the load begins.
import os
import subprocess
import time

DAY_MS = 86_400_000
YEAR_MS = 365 * DAY_MS
PLAYERS = 100_003
BLOCK = 1024  # the board's block of scores (storage_engine.h)

# From the row's number i: a hash h, a score of 200 to 5,200 and one game in a hundred
# anywhere up to 400,000, the time of play, the player.
SQLITE_ROWS = """
WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < {n}),
hashed(i, h, ms) AS (
  SELECT i, (i * 2654435761) % 4294967296, {now} - ({n} - i) * ({year} / {n}) FROM seq)
INSERT INTO games (game_key, tape_id, name, score, submitted_ms, day, week)
SELECT randomblob(32), {tape}, CAST('G' || (i % {players}) AS BLOB),
       CASE WHEN h % 100 = 0 THEN 200 + (h / 100) % 400000 ELSE 200 + h % 5000 END,
       ms, ms / {day}, (ms / {day} + 3) / 7
FROM hashed
"""

POSTGRESQL_ROWS = """
INSERT INTO games (game_key, tape_id, name, score, submitted_ms, day, week)
SELECT sha256(int8send(i)), {tape},
       convert_to('G' || (i % {players}), 'UTF8'),
       CASE WHEN h % 100 = 0 THEN 200 + (h / 100) % 400000 ELSE 200 + h % 5000 END,
       ms, ms / {day}, (ms / {day} + 3) / 7
FROM (SELECT i, (i * 2654435761) % 4294967296 AS h, {now} - ({n} - i) * ({year} / {n}) AS ms
      FROM generate_series(1::BIGINT, {n}::BIGINT) AS i) AS hashed
"""

COUNTS = f"""
DELETE FROM score_counts;
DELETE FROM score_blocks;
INSERT INTO score_counts SELECT score, 0, COUNT(*) FROM games GROUP BY score;
INSERT INTO score_blocks SELECT score / {BLOCK}, 0, COUNT(*) FROM games GROUP BY score / {BLOCK};
"""


def fill_sqlite(file, n):
    """N generated games in the board's SQLite file; the seconds it took."""
    import sqlite3
    began = time.monotonic()
    db = sqlite3.connect(file, isolation_level=None)
    db.execute("PRAGMA journal_mode = WAL")
    db.execute("PRAGMA synchronous = OFF")
    db.execute("PRAGMA cache_size = -1000000")
    indexes = db.execute("SELECT name, sql FROM sqlite_master WHERE type = 'index'"
                         " AND tbl_name = 'games' AND sql IS NOT NULL").fetchall()
    db.execute("BEGIN")
    for name, _ in indexes:
        db.execute(f"DROP INDEX {name}")
    tape = db.execute("INSERT INTO tapes (body, submitted_ms) VALUES"
                      " (CAST('# generated games' AS BLOB), 0)").lastrowid
    now = int(time.time() * 1000)
    db.execute(SQLITE_ROWS.format(n=n, now=now, year=YEAR_MS, day=DAY_MS, tape=tape,
                                  players=PLAYERS))
    for _, sql in indexes:
        db.execute(sql)
    db.execute("COMMIT")
    db.executescript("BEGIN;" + COUNTS + "COMMIT;")
    db.execute("ANALYZE")
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    os.sync()  # gigabytes still on their way to the disk would slow every commit's flush
    return time.monotonic() - began


def psql(cluster, database, sql):
    name = database.split("///")[1].split("?")[0]
    subprocess.run(cluster.as_user + [f"{cluster.bin}/psql", "-h", cluster.folder, "-U", "postgres",
                                      "-d", name, "-v", "ON_ERROR_STOP=1", "-q", "-t", "-A"],
                   input=sql, text=True, check=True, stdout=subprocess.PIPE)


def fill_postgresql(cluster, database, n):
    """N generated games in the board's PostgreSQL database; the seconds it took."""
    began = time.monotonic()
    now = int(time.time() * 1000)
    psql(cluster, database, f"""
SET synchronous_commit = off;
SET maintenance_work_mem = '1GB';
SET max_parallel_maintenance_workers = 4;
CREATE TEMPORARY TABLE kept AS SELECT indexname, indexdef FROM pg_indexes
  WHERE tablename = 'games' AND indexdef NOT LIKE 'CREATE UNIQUE%';
DO $$ DECLARE r RECORD; BEGIN
  FOR r IN SELECT indexname FROM kept LOOP EXECUTE 'DROP INDEX ' || r.indexname; END LOOP;
END $$;
INSERT INTO tapes (body, submitted_ms) VALUES (convert_to('# generated games', 'UTF8'), 0);
{POSTGRESQL_ROWS.format(n=n, now=now, year=YEAR_MS, day=DAY_MS, players=PLAYERS,
                        tape="(SELECT MAX(id) FROM tapes)")};
DO $$ DECLARE r RECORD; BEGIN
  FOR r IN SELECT indexdef FROM kept LOOP EXECUTE r.indexdef; END LOOP;
END $$;
{COUNTS}
VACUUM ANALYZE games;
CHECKPOINT;
""")
    os.sync()
    return time.monotonic() - began
