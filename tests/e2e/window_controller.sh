#!/usr/bin/env bash
# A flight steered with a game controller: SDL's virtual joystick, plugged in by the
# test-only setting and playing a script, gives Enter at the title with A, then steers
# with the d-pad and then with the left stick. Both steer (the frame log shows arrow
# strokes read while each was in use), the window's title names the controller, and the
# recorded tape replays headless to the same "scores.txt".
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

# A at the title, d-pad taps from 1.5 s, the stick swung from side to side and up and
# down from 3.5 s (at 60 frames a second the flight is over within about ten seconds).
python3 - >"$work_dir/pad.script" <<'PY'
print("1000 press a\n1100 release a")
ways = ["dpleft", "dpright", "dpup", "dpdown"]
for i, t in enumerate(range(1500, 3500, 200)):
    print(f"{t} press {ways[i % 4]}\n{t + 80} release {ways[i % 4]}")
for i, t in enumerate(range(3500, 20000, 500)):
    axis, value = ("leftx", "lefty")[i // 2 % 2], (-32767, 32767)[i % 2]
    print(f"{t} axis {axis} {value}\n{t + 250} axis {axis} 0")
PY

start_x_server
start_game TRENCH_FPS=60 TRENCH_FRAME_LOG="$work_dir/frames.log" TRENCH_RECORD="$work_dir/keys.tape" \
  TRENCH_TEST_CONTROLLER="$work_dir/pad.script"
mkdir "$work_dir/start"
cp "$work_dir/ql.pic" "$work_dir/scores.txt" "$work_dir/start/" || fail "no game files to start from"
wait_for_title "trench (controller: Test controller)" "the controller was plugged in"

# The score table is written at game over.
for _ in $(seq 240); do
  expect_running "the end of the flight"
  cmp -s "$work_dir/scores.txt" "$work_dir/start/scores.txt" || break
  sleep 0.25
done
cmp -s "$work_dir/scores.txt" "$work_dir/start/scores.txt" && fail "the flight did not end within 60 s"
kill -TERM "$game_pid"
wait_for_game_end 5
[ "$status" = 0 ] || fail "the game ended with status $status"

python3 - "$source_dir/tests/e2e" "$work_dir/frames.log" <<'PY' || fail "the controller did not steer"
import sys
sys.path.insert(0, sys.argv[1])
import frame_log
steps = frame_log.notes(sys.argv[2], "test controller: ")
dpad = [ns for text, ns in steps if "dp" in text]
stick = [ns for text, ns in steps if "axis" in text]
arrows = {(0, 72), (0, 80), (0, 75), (0, 77)}
reads = [p for p in frame_log.pictures(sys.argv[2]) if p.read_ns is not None]
def steered(start, end):
    return sum(len([s for s in p.strokes if s in arrows]) for p in reads if start <= p.read_ns <= end)
by_dpad, by_stick = steered(dpad[0], dpad[-1] + 50e6), steered(stick[0], stick[-1] + 50e6)
print(f"arrow strokes read: {by_dpad} while the d-pad was used, {by_stick} while the stick was")
sys.exit(0 if by_dpad >= 5 and by_stick >= 5 else 1)
PY
grep -q '^[0-9]* \(left\|right\|up\|down\)' "$work_dir/keys.tape" || fail "no steering on the tape"

mkdir "$work_dir/replay"
cp "$work_dir/start/"* "$work_dir/replay/"
(cd "$work_dir/replay" && "$build_dir/trench-headless" --tape "$work_dir/keys.tape" >out.txt 2>err.txt) || true
cmp "$work_dir/scores.txt" "$work_dir/replay/scores.txt" || fail "the replay's scores.txt differs"
echo "PASS ($(grep -c '^[0-9]* \(left\|right\|up\|down\)' "$work_dir/keys.tape") steering strokes on the tape)"
