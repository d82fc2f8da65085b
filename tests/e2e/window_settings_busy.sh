#!/usr/bin/env bash
# The window's settings rewrite when it cannot be done at once:
# 1. F11 in a flight while another program holds trench.conf.lock: the pictures keep
#    their pace (no interval near the 2 s that a wait for the lock would take), and the change
#    is written once the lock is free;
# 2. F11 with a trench.conf as large as the game reads (64 KiB): the rewrite is refused,
#    and said, rather than making the file one the next start would not read.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

conf=$work_dir/config/trench/trench.conf
mkdir -p "$(dirname "$conf")"
holder_pid=
trap '[ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null; end_session' EXIT

# Holds the lock until the file $work_dir/release appears; returns once it is held.
hold_lock() {
  python3 - "$conf.lock" "$work_dir/release" "$work_dir/held" <<'PY' &
import fcntl, os, sys, time
lock = open(sys.argv[1], "a")
fcntl.flock(lock, fcntl.LOCK_EX)
open(sys.argv[3], "w").close()
while not os.path.exists(sys.argv[2]):
    time.sleep(0.05)
PY
  holder_pid=$!
  for _ in $(seq 100); do
    [ -e "$work_dir/held" ] && return
    sleep 0.05
  done
  fail "the lock was not taken"
}

start_x_server
printf 'fps = 30\n' >"$conf"
hold_lock
start_game TRENCH_FRAME_LOG="$work_dir/frames.log"
xdotool key Return  # an unsteered flight at 30 frames a second lasts about ten seconds
wait_until_flight 0 20 || fail "no flight"
pressed_ns=$(python3 -c "import time; print(time.monotonic_ns())")
xdotool key F11
sleep 3
grep -q '^fullscreen' "$conf" && fail "trench.conf was written while another program held its lock"
touch "$work_dir/release"
wait "$holder_pid"
holder_pid=
written=
for _ in $(seq 100); do
  grep -qx 'fullscreen = yes' "$conf" && written=yes && break
  sleep 0.05
done
kill -TERM "$game_pid"
wait_for_game_end 10
# The largest interval between pictures that ends after the key, on the monotonic clock.
largest_ms=$(python3 - "$source_dir/tests/e2e" "$work_dir/frames.log" "$pressed_ns" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import frame_log
shown = [p.shown_ns for p in frame_log.pictures(sys.argv[2])]
print(max(b - a for a, b in zip(shown, shown[1:]) if b >= int(sys.argv[3])) // 1_000_000)
PY
) || fail "cannot read the frame log"
[ "$largest_ms" -lt 1000 ] || fail "the window stood still for $largest_ms ms while the lock was held"
[ -n "$written" ] || fail "full screen was not written once the lock was free: $(cat "$conf")"

# 2. A trench.conf of 65,536 bytes, the most the game reads.
{
  printf 'fps = 30\n'
  head -c $((65536 - 9 - 1)) /dev/zero | tr '\0' '#'
  printf '\n'
} >"$conf"
cp "$conf" "$work_dir/full.conf"
start_game
xdotool key F11
for _ in $(seq 100); do
  grep -q 'larger than 65536 bytes' "$work_dir/stderr.txt" && break
  sleep 0.05
done
grep -q 'larger than 65536 bytes, more than the game reads' "$work_dir/stderr.txt" ||
  fail "nothing said of the full settings file: $(cat "$work_dir/stderr.txt")"
cmp -s "$conf" "$work_dir/full.conf" || fail "trench.conf was rewritten to $(wc -c <"$conf") bytes"
kill -TERM "$game_pid"
wait_for_game_end 10
echo "PASS (largest interval with the lock held ${largest_ms} ms; written after; a full file kept)"
