#!/usr/bin/env bash
# Measures the paced game in a window on a virtual X server: the interval between shown
# frames (median, 99th percentile) and the CPU time per second of play, split into the
# game's drawing, the upload and render, the wait for the pacing slot and presenting.
#
#   bench/pacing.sh BUILD_DIR [SECONDS] [WIDTHxHEIGHT]
#
# Return at the title starts a flight without steering (about 11 s at 30 frames a
# second); the measurement starts 1 s into it and lasts SECONDS (default 8). The window
# keeps its opening size unless one is given. SDL's own variables pass through
# (SDL_RENDER_DRIVER=software, for one); TRENCH_FPS too.
set -uo pipefail
build_dir=$(cd "${1:?usage: bench/pacing.sh BUILD_DIR [SECONDS] [WIDTHxHEIGHT]}" && pwd)
seconds=${2:-8}
size=${3:-}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/tests/e2e/window_session.bash"

start_x_server
start_game TRENCH_FRAME_LOG="$work_dir/frames.log"
if [ -n "$size" ]; then
  xdotool windowmove "$window" 0 0 windowsize "$window" "${size%x*}" "${size#*x}"
  sleep 0.5
fi
echo "window $(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')"
xdotool key Return
sleep 1
expect_running "the measurement"
python3 "$source_dir/bench/pacing_report.py" sample "$game_pid" "$xvfb_pid" "$seconds" \
  "$work_dir/sample.json" || fail "sampling the CPU time"
expect_running "the end of the measurement"
kill -TERM "$game_pid"
wait_for_game_end 5
[ "$status" = 0 ] || fail "the game ended with status $status"
python3 "$source_dir/bench/pacing_report.py" report "$work_dir/sample.json" "$work_dir/frames.log"
