#!/usr/bin/env bash
# Keys rebound in the settings file steer in the window: with W A S D bound to the four
# arrows and the Up arrow kept beside W, the name typed at the title is "wasd" (bound
# keys type while a line is entered); in the flight A, D, W, S and Up steer, and Down,
# Left and Right, replaced, do nothing. The window showed the pages that the recorded
# tape gives headless.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

mkdir -p "$work_dir/config/trench"
printf 'steer-left = A\nsteer-right = D\nsteer-up = W, Up\nsteer-down = S\n' \
  >"$work_dir/config/trench/trench.conf"
start_x_server
start_game TRENCH_FRAME_LOG="$work_dir/frames.log" TRENCH_RECORD="$work_dir/keys.tape"
mkdir "$work_dir/start"
cp "$work_dir/ql.pic" "$work_dir/scores.txt" "$work_dir/start/" || fail "no game files to start from"
[ -s "$work_dir/stderr.txt" ] && fail "the settings file was refused"

sleep 1
xdotool type --delay 100 wasd
xdotool key Return
sleep 1.5
for key in a d w s Up Down Left Right; do
  xdotool key "$key"
  sleep 0.2
done
expect_running "Esc"
xdotool key Escape
wait_for_game_end 5
[ "$status" = 0 ] || fail "the game ended with status $status"

strokes=$(sed 's/^[0-9]* //; s/ *#.*//' "$work_dir/keys.tape" | tr '\n' ' ')
[ "$strokes" = '"w" "a" "s" "d" enter left right up down up esc ' ] ||
  fail "the game read: $strokes"

mkdir "$work_dir/replay"
cp "$work_dir/start/"* "$work_dir/replay/"
(cd "$work_dir/replay" && "$build_dir/trench-headless" --tape "$work_dir/keys.tape" \
  --frames frames >out.txt 2>err.txt) || true
python3 "$source_dir/tests/e2e/frame_log.py" digests "$work_dir/frames.log" >"$work_dir/window.digests"
python3 - "$work_dir/replay/frames" >"$work_dir/replay.digests" <<'PY'
import pathlib, sys, zlib
for dump in sorted(pathlib.Path(sys.argv[1]).glob("*.bin")):
    print(f"{zlib.crc32(dump.read_bytes()):08x}")
PY
cmp -s "$work_dir/window.digests" "$work_dir/replay.digests" ||
  fail "the window showed other pages than the replay: $(cmp "$work_dir/window.digests" "$work_dir/replay.digests")"
echo "PASS (the game read: $strokes)"
