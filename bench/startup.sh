#!/usr/bin/env bash
# Measures the game's start in a window: from the moment it is started to the end of
# presenting its first picture, as its frame log stamps it, on a virtual X server.
# Each round starts the game twice, once as it is and once made to take SDL's GL
# renderer (SDL_RENDER_DRIVER=opengl), whose context the game no longer makes, and then
# the reference: a minimal SDL program that shows one picture (bench/startup/). The
# ratios are taken within each round, so that other work on the machine moves all
# alike. Prints the medians of each and of the rounds' ratios.
#
#   bench/startup.sh BUILD_DIR [ROUNDS]     (default 15 rounds)
set -uo pipefail
build_dir=$(cd "${1:?usage: bench/startup.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-15}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/tests/e2e/window_session.bash"

start_x_server
cp "$build_dir/ql.pic" "$source_dir/assets/scores.txt" "$work_dir/" || fail "no game files"
python3 "$source_dir/bench/startup_report.py" "$build_dir/trench" "$build_dir/bench/minimal_window" \
  "$work_dir" "$rounds" ||
  fail "no start-up report"
