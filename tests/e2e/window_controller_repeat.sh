#!/usr/bin/env bash
# A held stick direction repeats as a held key does: with the settings file's rate of
# 15 a second (half the frames), the Right arrow key held for two seconds and the
# virtual controller's stick held right for two seconds each give one stroke, then 15
# a second after 250 ms. The stick held up and left and the d-pad down, and the
# controller unplugged meanwhile: no arrow stroke is read more than two frames after the
# unplugging, and the title drops the controller's name until it is plugged in again;
# plugged in again, the d-pad pressed down gives Down once more (nothing is left held).
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

cat >"$work_dir/pad.script" <<'SCRIPT'
1000 press a
1100 release a
6000 axis leftx 32767
8000 axis leftx 0
9000 axis leftx -32767
9100 axis lefty -32767
9200 press dpdown
10500 unplug
11500 plug
12000 press dpdown
12100 release dpdown
SCRIPT
mkdir -p "$work_dir/config/trench"
echo "key-repeat-rate = 15" >"$work_dir/config/trench/trench.conf"

start_x_server
start_game TRENCH_FRAME_LOG="$work_dir/frames.log" TRENCH_TEST_CONTROLLER="$work_dir/pad.script"
sleep 2
python3 "$source_dir/tests/e2e/x_keys.py" hold Right 2 "$work_dir/key.txt" || fail "cannot hold a key"
# The title follows the unplugging and the plugging in again.
wait_for_title "trench" "the unplugging"
wait_for_title "trench (controller: Test controller)" "the plugging in"
sleep 1
kill -TERM "$game_pid"
wait_for_game_end 5
[ "$status" = 0 ] || fail "the game ended with status $status"

python3 - "$source_dir/tests/e2e" "$work_dir" <<'PY' || fail "the held inputs repeated wrongly"
import sys
sys.path.insert(0, sys.argv[1])
import frame_log

work = sys.argv[2]
frame_ns = 1e9 / 30
right, left = (0, 77), (0, 75)
arrows = [(0, 72), (0, 80), left, right]
reads = [p for p in frame_log.pictures(f"{work}/frames.log") if p.read_ns is not None]
steps = dict(frame_log.notes(f"{work}/frames.log", "test controller: "))

def strokes(stroke, start, end):
    return [p for p in reads if start <= p.read_ns <= end and stroke in p.strokes]

problems = []
key_pressed, key_released = map(int, open(f"{work}/key.txt").read().split())
holds = {
    "the Right key": (key_pressed, key_released),
    "the stick held right": (steps["6000 axis leftx 32767"], steps["8000 axis leftx 0"]),
}
for name, (pressed, released) in holds.items():
    read = strokes(right, pressed, released + 2 * frame_ns)
    count = sum(p.strokes.count(right) for p in read)
    # From the read that took the first stroke: when the game had the press, however
    # long a busy machine took to bring it.
    first = min((p.read_ns for p in read if right in p.strokes), default=pressed)
    want = frame_log.repeated_strokes([p.read_ns for p in reads], first, released, 250, 15)
    print(f"{name}: {count} strokes in {(released - pressed) / 1e9:.3f} s "
          f"(the rate gives {want} at the game's reads)")
    if abs(count - want) > 2:
        problems.append(f"{name} gave {count} strokes, not about {want}")
    if any(p.strokes.count(right) > 1 for p in read):
        problems.append(f"{name} gave two strokes to one read")

unplugged = steps["10500 unplug"]
held = [p for a in arrows for p in strokes(a, steps["9000 axis leftx -32767"], unplugged)]
replugged = steps["12000 press dpdown"]
late = [p for a in arrows for p in strokes(a, unplugged + 2 * frame_ns, replugged)]
again = strokes((0, 80), replugged, replugged + 0.5e9)
print(f"three ways held: {len(held)} arrow strokes before the unplugging, {len(late)} after it")
if len(held) < 10:
    problems.append("the held ways did not repeat")
if late:
    problems.append(f"{len(late)} arrow strokes read after the unplugging")
if len(again) != 1:
    problems.append(f"the d-pad pressed down after the plugging in gave {len(again)} strokes")
gone = [ns for text, ns in frame_log.notes(f"{work}/frames.log", "controller ") if text == "none"]
if not gone or not unplugged <= gone[0] <= unplugged + 2 * frame_ns:
    problems.append("the controller's going was not noted at once")
for problem in problems:
    print("problem:", problem)
sys.exit(1 if problems else 0)
PY
echo "PASS"
