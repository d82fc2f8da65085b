#!/usr/bin/env bash
# SIGTERM during the flight and SIGINT at the title end the game as closing the
# window does: at once, with status 0.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

start_x_server

start_game
xdotool key Return
sleep 1
expect_running "SIGTERM"
kill -TERM "$game_pid"
wait_for_game_end 5
[ "$status" = 0 ] || fail "SIGTERM in the flight: exit status $status, expected 0"

start_game
sleep 0.5
expect_running "SIGINT"
kill -INT "$game_pid"
wait_for_game_end 5
[ "$status" = 0 ] || fail "SIGINT at the title: exit status $status, expected 0"
echo "PASS"
