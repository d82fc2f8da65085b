#!/usr/bin/env bash
# Measures how soon a key reaches the screen, from outside the game: key presses sent to
# its window on a virtual X server at random moments, each stamped on the frame log's
# clock as it goes out, matched with the key read that took it in the game's frame log.
# Prints the median and 99th percentile from the press to the end of presenting the
# first picture drawn after the read.
#
#   bench/latency.sh BUILD_DIR [SECONDS]
#
# Return at the title starts a flight without steering; the presses (the x key, which
# steers nothing) start 1 s into it and go on for SECONDS (default 40), through the
# flight and the high-score screen after it. TRENCH_FPS and SDL's variables pass through.
set -uo pipefail
build_dir=$(cd "${1:?usage: bench/latency.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-40}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/tests/e2e/window_session.bash"

start_x_server
start_game TRENCH_FRAME_LOG="$work_dir/frames.log"
xdotool key Return
sleep 1
expect_running "the measurement"
python3 "$source_dir/tests/e2e/x_keys.py" taps x "$seconds" "$work_dir/sent.txt" ||
  fail "sending the key presses"
sleep 0.2
expect_running "the end of the measurement"
kill -TERM "$game_pid"
wait_for_game_end 5
[ "$status" = 0 ] || fail "the game ended with status $status"
python3 "$source_dir/bench/latency_report.py" "$work_dir/sent.txt" "$work_dir/frames.log" 120 ||
  fail "no latency report"
