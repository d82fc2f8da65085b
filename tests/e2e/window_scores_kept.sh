#!/usr/bin/env bash
# The window's game keeps its score however it ends while the high-score screen shows:
# SIGHUP (its terminal closed), the window destroyed under it (xdotool windowclose) or
# the X server gone. Each ends the game as closing the window does (status 0), with the
# new score in scores.txt and no temporary file beside it. The key recorder pointed at
# a FIFO or at scores.txt plays on without recording and leaves the file alone.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

# Types a name, lets the flight end unpaced, and waits for the high-score screen's table.
fly_to_high_scores() {
  xdotool type "$1"
  xdotool key Return
  for _ in $(seq 300); do
    grep -q "^$1"$'\r'"\$" "$work_dir/scores.txt" 2>/dev/null && break
    expect_running "the high-score screen of $1"
    sleep 0.05
  done
  grep -q "^$1"$'\r'"\$" "$work_dir/scores.txt" ||
    fail "$1's score is not in scores.txt while the high-score screen shows"
  sleep 0.5  # the screen repaints
}

expect_kept() {
  wait_for_game_end 5
  [ "$status" = 0 ] || fail "$2: exit status $status, expected 0"
  grep -q "^$1"$'\r'"\$" "$work_dir/scores.txt" || fail "$2: $1's score is lost"
  leftover=$(cd "$work_dir" && ls -A | grep '^\.scores\.txt\.' || true)
  [ -z "$leftover" ] || fail "$2: temporary files remain: $leftover"
}

start_x_server

start_game TRENCH_FPS=0
fly_to_high_scores HUP
kill -HUP "$game_pid"
expect_kept HUP "SIGHUP on the high-score screen"

start_game TRENCH_FPS=0
fly_to_high_scores GONE
xdotool windowclose "$window"
expect_kept GONE "the window destroyed on the high-score screen"

mkfifo "$work_dir/keys.fifo"
start_game TRENCH_FPS=0 TRENCH_RECORD="$work_dir/keys.fifo"
fly_to_high_scores FIFO
grep -q "keys.fifo.*playing without recording" "$work_dir/stderr.txt" ||
  fail "recording to a FIFO: nothing said on stderr"
kill -TERM "$game_pid"
expect_kept FIFO "recording to a FIFO"
[ -p "$work_dir/keys.fifo" ] || fail "the FIFO is gone"

start_game TRENCH_RECORD="$work_dir/scores.txt"
sleep 0.5
kill -TERM "$game_pid"
wait_for_game_end 5
cmp -s "$work_dir/scores.txt" "$source_dir/assets/scores.txt" ||
  fail "TRENCH_RECORD=scores.txt changed scores.txt"
grep -q "scores.txt.*playing without recording" "$work_dir/stderr.txt" ||
  fail "TRENCH_RECORD=scores.txt: nothing said on stderr"

start_game TRENCH_FPS=0
fly_to_high_scores XGONE
kill "$xvfb_pid"
expect_kept XGONE "the X server gone on the high-score screen"
xvfb_pid=
echo "PASS"
