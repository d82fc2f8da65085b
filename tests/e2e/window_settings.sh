#!/usr/bin/env bash
# The game as installed plays in its own folder and remembers its window: a fresh
# data folder is made and seeded, a player's own picture is never overwritten, full
# screen and the window's size changed in one run are restored in the next, --window
# holds for one run only, leaving the settings file as it was, and a window made smaller
# than the least is remembered at the least.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

export XDG_DATA_HOME="$work_dir/data" XDG_CONFIG_HOME="$work_dir/config"
data="$XDG_DATA_HOME/trench"
conf="$XDG_CONFIG_HOME/trench/trench.conf"

# Starts the game from another folder with the given arguments; sets game_pid, window.
run_game() {
  (cd "$work_dir" && exec env SDL_AUDIODRIVER=dummy "$build_dir/trench" "$@" \
    2>>"$work_dir/stderr.txt") &
  game_pid=$!
  find_game_window
}

# Ends the game as closing it would, and waits for it.
end_game() {
  kill -TERM "$game_pid"
  wait_for_game_end 5
  [ "$status" = 0 ] || fail "the game ended with status $status"
}

window_size() {
  xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'
}

# Waits for the window to be $1 in size ($2 says why it should be): the game has then seen
# everything that came before, since it takes the window system's events in order.
wait_for_size() {
  local deadline=$((SECONDS + 30))
  until [ "$(window_size)" = "$1" ]; do
    expect_running "$2"
    [ "$SECONDS" -lt "$deadline" ] || fail "the window is $(window_size), not $1, after $2"
    sleep 0.1
  done
}

start_x_server
mkdir -p "$(dirname "$conf")"
printf '# my own comment\nscale = sharp\n' >"$conf"
run_game
cmp "$data/ql.pic" "$build_dir/share/trench/ql.pic" || fail "ql.pic was not seeded"
cmp "$data/scores.txt" "$build_dir/share/trench/scores.txt" || fail "scores.txt was not seeded"
screen=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
xdotool windowsize "$window" 800 600
xdotool key F11
wait_for_size "$screen" "the resizing and F11"
end_game
grep -qx 'fullscreen = yes' "$conf" || fail "full screen not remembered: $(cat "$conf")"
grep -qx 'size = 800x600' "$conf" || fail "the size not remembered: $(cat "$conf")"
[ "$(head -n2 "$conf")" = "$(printf '# my own comment\nscale = sharp')" ] ||
  fail "the player's lines were not kept: $(cat "$conf")"

# The player's own picture stays, byte for byte; the window opens as it was left: in
# full screen (covering the display), which F11 leaves for the window's size.
# (The default picture with a byte more, which the game reads as the same picture.)
{ cat "$build_dir/share/trench/ql.pic"; printf 'mine'; } >"$work_dir/own.pic"
cp "$work_dir/own.pic" "$data/ql.pic"
run_game
wait_for_size "$screen" "a start in full screen"
xdotool key F11
wait_for_size 800x600 "F11 in full screen"
end_game
cmp "$data/ql.pic" "$work_dir/own.pic" || fail "the player's ql.pic was overwritten"
grep -qx 'fullscreen = no' "$conf" || fail "the run did not open in full screen: $(cat "$conf")"

# --window for one run: F11 then is not saved. A relative --record is taken from the
# folder the game was started in, not its own.
cp "$conf" "$work_dir/conf.before"
run_game --window --record keys.tape
xdotool key F11
wait_for_size "$screen" "F11 in a --window run"
end_game
cmp "$conf" "$work_dir/conf.before" || fail "--window changed the settings file: $(cat "$conf")"
[ -f "$work_dir/keys.tape" ] && [ ! -e "$data/keys.tape" ] ||
  fail "--record keys.tape went elsewhere: $(ls "$work_dir" "$data")"

# A window made smaller than the least (here no window manager holds it to its minimum):
# the least is kept, and the next start opens there without a word.
run_game
xdotool windowsize "$window" 200 150
sleep 0.5
end_game
grep -qx 'size = 320x240' "$conf" || fail "a window of 200x150 was kept as: $(grep size "$conf")"
: >"$work_dir/stderr.txt"
run_game
[ "$(window_size)" = 320x240 ] || fail "the window opened at $(window_size), not 320x240"
end_game
grep -q size "$work_dir/stderr.txt" && fail "the start complained: $(cat "$work_dir/stderr.txt")"
echo "PASS"
