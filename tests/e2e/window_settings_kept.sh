#!/usr/bin/env bash
# The window's settings are written when the player changes them, so they outlast every
# end of the game: a SIGKILL right after F11 keeps full screen (and leaves no temporary
# file beside the settings), and a lost X server keeps the window's new size and ends
# the tape being recorded with its closing line.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

conf="$work_dir/config/trench/trench.conf"

# Waits up to 10 seconds for the settings file to hold the line $1.
wait_for_setting() {
  for _ in $(seq 200); do
    grep -qx "$1" "$conf" 2>/dev/null && return 0
    expect_running "the settings file held \"$1\""
    sleep 0.05
  done
  fail "the settings file has no line \"$1\": $(cat "$conf" 2>/dev/null)"
}

start_x_server
mkdir -p "$(dirname "$conf")"
printf '# my own comment\nscale = sharp\n' >"$conf"

start_game
xdotool key F11
wait_for_setting 'fullscreen = yes'
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=
[ "$(head -n2 "$conf")" = "$(printf '# my own comment\nscale = sharp')" ] ||
  fail "the player's lines were not kept: $(cat "$conf")"
leftovers=$(find "$(dirname "$conf")" -name '.trench.conf.*')
[ -z "$leftovers" ] || fail "temporary files left beside the settings: $leftovers"

printf '# my own comment\nscale = sharp\n' >"$conf"
start_game TRENCH_RECORD="$work_dir/keys.tape"
xdotool windowsize "$window" 800 600
wait_for_setting 'size = 800x600'
xdotool type a
for _ in $(seq 100); do
  grep -q '"a"' "$work_dir/keys.tape" 2>/dev/null && break
  sleep 0.05
done
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
wait_for_game_end 10
[ "$status" = 0 ] || fail "the game ended with status $status when the display went"
grep -qx 'size = 800x600' "$conf" || fail "the size was not kept: $(cat "$conf")"
tail -n1 "$work_dir/keys.tape" | grep -q '# the game was closed here' ||
  fail "the tape has no closing line: $(tail -n3 "$work_dir/keys.tape")"
echo "PASS"
