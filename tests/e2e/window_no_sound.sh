#!/usr/bin/env bash
# Without a sound device the game plays in silence, and says so once: on stderr, and for
# a while in the window's title, where a player who started it from the desktop menu
# sees it.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

start_x_server
start_game SDL_AUDIODRIVER=none_such
wait_for_title "trench (no sound device)" "a start without a sound device"
xdotool key Return
wait_until_flight 0 10 || fail "no flight after Return without a sound device"
# The note stays 10 s from the start; this waits for up to 10 s more.
wait_for_title trench "the note's while"
kill -TERM "$game_pid"
wait_for_game_end 5
[ "$status" = 0 ] || fail "the game ended with status $status"
said=$(grep -c 'no sound device' "$work_dir/stderr.txt")
[ "$said" = 1 ] || fail "stderr told of the missing sound device $said times"
echo "PASS"
