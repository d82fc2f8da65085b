#!/usr/bin/env bash
# trench-replay in a real window (at 120 frames a second, to be quick): the tape's keys
# play a whole cycle and the viewer ends by itself where the tape runs out, with status
# 0, the folder's "scores.txt" untouched, its temporary copy gone, and F12's screenshot
# saved in the folder; a tape that runs out on the high-score screen ends there too. A
# last replay is left with Esc on the real keyboard. A killed replay's copy is removed by
# the next, which, started where there are no game files, plays on the defaults.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

# Starts trench-replay on tape $1 in the work folder (or in folder $2); sets game_pid and
# window.
start_replay() {
  (cd "${2:-$work_dir}" && exec env SDL_AUDIODRIVER=dummy TRENCH_FPS=120 TMPDIR="$work_dir/tmp" \
    "$build_dir/trench-replay" "$1" >"$work_dir/stdout.txt" 2>"$work_dir/stderr.txt") &
  game_pid=$!
  window=$(timeout 10 xdotool search --sync --name '^trench$' | head -n1) || true
  [ -n "$window" ] || fail "the replay's window did not appear"
  timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the replay's window"
}

start_x_server
cp "$build_dir/ql.pic" "$source_dir/assets/scores.txt" "$work_dir/" || fail "no game files"
mkdir "$work_dir/tmp"
cp "$work_dir/scores.txt" "$work_dir/scores.before"
cat >"$work_dir/tape.txt" <<'TAPE'
0 "Ann" enter
20 left
40 up up
600 esc
TAPE

# The same tape headless, for what the viewer must show: a flight over before read 600.
mkdir "$work_dir/headless"
cp "$work_dir/ql.pic" "$work_dir/scores.txt" "$work_dir/headless/"
(cd "$work_dir/headless" && "$build_dir/trench-headless" --tape ../tape.txt >out.txt) ||
  fail "the headless run of the tape failed"
[ "$(tail -n1 "$work_dir/headless/out.txt")" = "end: tape-end" ] || fail "the tape does not end at a title"
cmp -s "$work_dir/headless/scores.txt" "$work_dir/scores.txt" && fail "the tape's flight scored nothing"

start_replay tape.txt
sleep 1
expect_running "the flight"
ls "$work_dir/tmp" | grep -q '^trench-replay-' || fail "no temporary copy of the game's files"
xdotool key F12
wait_for_game_end 20
[ "$status" = 0 ] || fail "the replay ended with status $status, expected 0"
cmp -s "$work_dir/scores.txt" "$work_dir/scores.before" || fail "the replay changed scores.txt"
[ -z "$(ls "$work_dir/tmp")" ] || fail "the temporary copy was left behind: $(ls "$work_dir/tmp")"
[ -f "$work_dir/trench-0001.png" ] || fail "F12 saved no screenshot in the folder: $(cat "$work_dir/stdout.txt")"

# A tape that runs out while the high-score screen shows: the viewer ends there by
# itself, as trench-headless does (tape-end), instead of repainting for hours.
printf '0 "Ann" enter\n' >"$work_dir/scores_shown.txt"
start_replay scores_shown.txt
wait_for_game_end 30
[ "$status" = 0 ] || fail "a tape that ends on the high-score screen: status $status, expected 0"

# A tape that would play for minutes: Esc on the keyboard leaves at once.
printf '0 "Ann" enter\n100000 esc\n' >"$work_dir/long.txt"
start_replay long.txt
sleep 1
expect_running "Esc"
xdotool key Escape
wait_for_game_end 5
[ "$status" = 0 ] || fail "Esc during a replay: status $status, expected 0"
[ -z "$(ls "$work_dir/tmp")" ] || fail "the temporary copy was left behind after Esc"

# Killed, a replay leaves its copy; the next replay removes it once it is a minute old,
# and leaves alone the copy of a replay that still runs.
start_replay long.txt
sleep 1
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=
left=$(ls "$work_dir/tmp")
[ -n "$left" ] || fail "the killed replay left no copy: the test proves nothing"
touch -d '2 minutes ago' "$work_dir/tmp/$left"

# From a folder without the game's files (a tape in the home folder, say), the replay
# plays on the installed defaults and says so.
mkdir "$work_dir/elsewhere"
cp "$work_dir/scores_shown.txt" "$work_dir/elsewhere/"
start_replay scores_shown.txt "$work_dir/elsewhere"
wait_for_game_end 30
[ "$status" = 0 ] || fail "a replay from a folder without the game's files: status $status"
grep -q "^trench-replay: no ql.pic or scores.txt in the current folder, $work_dir/elsewhere: playing on the installed defaults of " \
  "$work_dir/stderr.txt" || fail "the replay did not say where its files came from"
[ -z "$(ls "$work_dir/tmp")" ] || fail "the killed replay's copy is still there: $(ls "$work_dir/tmp")"
[ -z "$(ls "$work_dir/elsewhere" | grep -v scores_shown.txt)" ] ||
  fail "the replay wrote in the folder: $(ls "$work_dir/elsewhere")"
echo "PASS"
