#!/usr/bin/env bash
# Two games in one folder: A holds its high-score screen while B plays a whole cycle,
# then A goes on and ends. Both scores stay in the table; neither game waits for the
# other. Then a game over while another program holds the score file's lock (flock from
# util-linux): it waits and commits once the lock is free; held past 2 s, Bad file mode.
source "$(dirname "$0")/work_folder.bash" "$@"
python3 - "$build_dir" "$source_dir" <<'DRIVE'
import signal, subprocess, sys, time
sys.path.insert(0, sys.argv[2] + "/tests/e2e")
from high_score_games import *

start_folder()
a = start_repainting("AAA", repaints=300)
a.send_signal(signal.SIGSTOP)  # A's screen shows, and stays
end, status, err = play("BBB", esc_read=flight_reads)
if end != "end: tape-end" or status != 0:
    fail(f"B ended with {end!r}, status {status}: {err}")
a.send_signal(signal.SIGCONT)
out, _ = a.communicate(timeout=30)
if out.splitlines()[-1] != "end: read-limit":
    fail(f"A ended with {out.splitlines()[-1]!r}")
table = scores()
for name in (b"AAA", b"BBB"):
    if b"\r\n" + name + b"\r\n" not in table:
        fail(f"{name.decode()}'s score is lost: {table!r}")
if leftovers():
    fail(f"temporary files remain: {leftovers()}")


def held_lock(seconds):
    """flock holding the score file's lock for `seconds`, once it holds it."""
    holder = subprocess.Popen(["flock", "scores.txt.lock", "-c", f"touch held; sleep {seconds}"])
    while not os.path.exists("held"):
        time.sleep(0.01)
    os.remove("held")
    return holder


start_folder()
holder = held_lock(1)
began = time.monotonic()
end, status, err = play("WAITED", esc_read=flight_reads)
took = time.monotonic() - began
holder.wait()
if end != "end: tape-end" or b"\r\nWAITED\r\n" not in scores():
    fail(f"the game that waited for the lock ended with {end!r}: {scores()!r} {err}")
if took < 0.9:
    fail(f"the game did not wait for the lock ({took:.2f} s)")

start_folder()
before = scores()
holder = held_lock(6)
end, status, err = play("REFUSED", esc_read=flight_reads)
holder.kill()
if end != "end: error Bad file mode" or status != 1:
    fail(f"a lock held past 2 s ended the game with {end!r}, status {status}")
if scores() != before:
    fail(f"the game that got no lock changed the table: {scores()!r}")
print(f"waited {took:.2f} s for a lock held 1 s")
DRIVE
echo "ok"
