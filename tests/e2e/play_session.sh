#!/usr/bin/env bash
# A whole game played in a real window as a player plays it, at the game's own pace
# (30 frames a second), with the keys recorded (TRENCH_RECORD): a name typed with
# edits, a flight steered with the arrows until it ends by itself, Esc on the
# high-score screen, the title again, and the window closed. The exit status is 0,
# and the recorded tape, replayed headless from the same starting files, writes the
# same "scores.txt"; the game's folder keeps the same tape as last.tape. Screenshots of the title, the flight, the high-score screen and
# the second title show what each must.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

start_x_server
export TRENCH_RECORD="$work_dir/tape.txt"
start_game
# The files as the game found them, for the replay.
mkdir "$work_dir/start"
cp "$work_dir/ql.pic" "$work_dir/scores.txt" "$work_dir/start/" || fail "no game files to start from"

wait_for_screen title 10 title
# "Jxn", back over the n, rub out the x, type o over the n, and an e at the end: "Joe".
xdotool type --delay 60 Jxn
xdotool key --delay 60 Left BackSpace
xdotool type o
xdotool key --delay 60 End
xdotool type e
xdotool key Return

wait_for_screen flight 10 flight
for key in Left Up Right Right Down Left; do
  xdotool key "$key"
  sleep 0.4
done

# Without steering into the walls the flight lasts some 10 to 20 seconds.
wait_for_screen scores 40 scores
xdotool key Escape
wait_for_screen title 10 title_again

python3 "$source_dir/tests/e2e/close_window.py" "$window" || fail "cannot ask the window to close"
wait_for_game_end 5
[ "$status" = 0 ] || fail "closing the window: exit status $status, expected 0"

[ -s "$TRENCH_RECORD" ] || fail "no tape recorded"
grep -q '^0 enter$' "$TRENCH_RECORD" || fail "the tape lacks the name's Enter: $(cat "$TRENCH_RECORD")"
grep -q 'esc$' "$TRENCH_RECORD" || fail "the tape lacks the high-score screen's Esc"
cmp "$TRENCH_RECORD" "$work_dir/last.tape" || fail "last.tape differs from the recorded tape"
cmp -s "$work_dir/scores.txt" "$work_dir/start/scores.txt" && fail "the game over wrote no new scores.txt"
grep -q '^Joe' "$work_dir/scores.txt" || fail "the player's name is not in scores.txt"

mkdir "$work_dir/replay"
cp "$work_dir/start/"* "$work_dir/replay/"
(cd "$work_dir/replay" && "$build_dir/trench-headless" --tape "$TRENCH_RECORD" >out.txt 2>err.txt)
replay_status=$?
[ "$replay_status" = 0 ] || fail "the headless replay: status $replay_status, $(cat "$work_dir/replay/err.txt")"
cmp "$work_dir/scores.txt" "$work_dir/replay/scores.txt" ||
  fail "the replay's scores.txt differs: $(od -c "$work_dir/replay/scores.txt")"
echo "PASS ($(grep -c . "$TRENCH_RECORD") recorded keys; replay: $(tail -n1 "$work_dir/replay/out.txt"))"
