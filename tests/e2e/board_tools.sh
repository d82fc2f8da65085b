#!/usr/bin/env bash
# trench-submit and trench-replay against a trench-board on loopback: a tape sent by
# hand is on the board with the name and score that its headless replay gives (status
# 0, the entry printed); the board's tape plays in trench-replay's window, the same
# pages as the headless replay's; a file that is no tape is refused with the reader's
# message and nothing is sent; a board that is down gives one clear line and status 1.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"
source "$source_dir/tests/e2e/board_session.bash"

# One game by Ann that flies itself to its end; the tape ends on the high-score screen.
printf '0 "Ann" enter\n' >"$work_dir/ann.tape"
mkdir "$work_dir/headless"
cp "$build_dir/share/trench/ql.pic" "$build_dir/share/trench/scores.txt" "$work_dir/headless/"
(cd "$work_dir/headless" && "$build_dir/trench-headless" --tape ../ann.tape --frames frames \
  >out.txt 2>err.txt) || fail "the headless replay failed: $(cat "$work_dir/headless/err.txt")"
score=$(grep -B1 -x $'Ann\r' "$work_dir/headless/scores.txt" | head -n1 | tr -d ' \r')
[ -n "$score" ] || fail "the headless replay scored nothing for Ann"

start_board
"$build_dir/trench-submit" "$work_dir/ann.tape" "$board_url" >"$work_dir/out.txt" 2>"$work_dir/err.txt"
status=$?
[ "$status" = 0 ] || fail "trench-submit: status $status: $(cat "$work_dir/err.txt")"
grep -qx "rank 1  score $score  Ann" "$work_dir/out.txt" ||
  fail "trench-submit printed: $(cat "$work_dir/out.txt"), not Ann's rank 1 and score $score"
tape_id=$(sed -n 's/^tape //p' "$work_dir/out.txt")
[ "$(board_entries)" = "Ann $score $tape_id" ] || fail "the board holds: $(board_entries)"

# The URL from the game's settings file, and the same tape again: the same entry.
mkdir -p "$XDG_CONFIG_HOME/trench"
echo "board = $board_url" >"$XDG_CONFIG_HOME/trench/trench.conf"
"$build_dir/trench-submit" "$work_dir/ann.tape" >"$work_dir/out.txt" 2>"$work_dir/err.txt" ||
  fail "trench-submit with the board setting: $(cat "$work_dir/err.txt")"
grep -qx "rank 1  score $score  Ann" "$work_dir/out.txt" || fail "sent again: $(cat "$work_dir/out.txt")"
[ "$(board_entries)" = "Ann $score $tape_id" ] || fail "sent again, the board holds: $(board_entries)"

# No tape: the reader's message, and no request reaches the board.
printf 'buy milk\n' >"$work_dir/notes.txt"
requests=$(board_requests)
status=0
"$build_dir/trench-submit" "$work_dir/notes.txt" "$board_url" >/dev/null 2>"$work_dir/err.txt" || status=$?
[ "$status" = 2 ] || fail "a file that is no tape: status $status, expected 2"
grep -qx "trench-submit: $work_dir/notes.txt: line 1: .*" "$work_dir/err.txt" ||
  fail "a file that is no tape: $(cat "$work_dir/err.txt")"
[ "$(board_requests)" = "$requests" ] || fail "a file that is no tape was sent to the board"

# The board's tape in the replay viewer, unpaced: the pages of the headless replay.
start_x_server
(cd "$work_dir" && env SDL_AUDIODRIVER=dummy "$build_dir/trench-replay" --fps 0 \
  --frame-log "$work_dir/frames.log" "$board_url/api/tapes/$tape_id" >/dev/null \
  2>"$work_dir/stderr.txt") &
game_pid=$!
wait_for_game_end 120
[ "$status" = 0 ] || fail "trench-replay of the board's tape: status $status"
python3 "$source_dir/tests/e2e/frame_log.py" digests "$work_dir/frames.log" >"$work_dir/window.digests"
python3 - "$work_dir/headless/frames" >"$work_dir/replay.digests" <<'PY'
import pathlib, sys, zlib
for dump in sorted(pathlib.Path(sys.argv[1]).glob("*.bin")):
    print(f"{zlib.crc32(dump.read_bytes()):08x}")
PY
cmp -s "$work_dir/window.digests" "$work_dir/replay.digests" ||
  fail "the board's replay showed other pages: $(wc -l <"$work_dir/window.digests") against $(wc -l <"$work_dir/replay.digests")"

# The board down: one line each; status 3 from trench-submit (send it again later), 1
# from trench-replay.
stop_board
for tool in submit replay; do
  status=0
  if [ "$tool" = submit ]; then
    "$build_dir/trench-submit" "$work_dir/ann.tape" "$board_url" >/dev/null 2>"$work_dir/err.txt" || status=$?
  else
    (cd "$work_dir" && env SDL_AUDIODRIVER=dummy "$build_dir/trench-replay" \
      "$board_url/api/tapes/$tape_id" >/dev/null 2>"$work_dir/err.txt") || status=$?
  fi
  expected=1
  [ "$tool" = submit ] && expected=3
  [ "$status" = "$expected" ] ||
    fail "trench-$tool with the board down: status $status, expected $expected"
  [ "$(wc -l <"$work_dir/err.txt")" = 1 ] && grep -q "^trench-$tool: cannot .*$board_url.*Couldn't connect" "$work_dir/err.txt" ||
    fail "trench-$tool with the board down said: $(cat "$work_dir/err.txt")"
done
echo "PASS (Ann's $score on the board as tape $tape_id, $(wc -l <"$work_dir/window.digests") pages replayed alike)"
