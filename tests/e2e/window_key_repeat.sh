#!/usr/bin/env bash
# The game repeats a held key itself and ignores the desktop's repeat, set here faster
# than the frames (xset r rate 250 40, once the game is connected). A letter held for a second at the title types
# as many letters as the game's own rate gives (one, then 30 a second after 250 ms),
# not the desktop's 40; an arrow held for two seconds in the flight steers in about
# every frame, never twice in one, and no steering stroke is read more than two frames
# after its release.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"
command -v xset >/dev/null || { echo "SKIP: xset is not installed (Debian package x11-xserver-utils)"; exit 77; }

frame_ns=$((1000000000 / 30))
start_x_server
start_game TRENCH_FRAME_LOG="$work_dir/frames.log" TRENCH_RECORD="$work_dir/keys.tape"
xset r rate 250 40 || fail "cannot set the desktop's key repeat"

sleep 1
python3 "$source_dir/tests/e2e/x_keys.py" hold a 1 "$work_dir/letter.txt" || fail "cannot hold a key"
xdotool key Return
sleep 1
python3 "$source_dir/tests/e2e/x_keys.py" hold Right 2 "$work_dir/arrow.txt" || fail "cannot hold a key"
sleep 0.5
expect_running "the end of the flight"
kill -TERM "$game_pid"
wait_for_game_end 5
[ "$status" = 0 ] || fail "the game ended with status $status"

python3 - "$source_dir/tests/e2e" "$work_dir" "$frame_ns" <<'PY' || fail "the held keys repeated wrongly"
import re
import sys
sys.path.insert(0, sys.argv[1])
import frame_log

work, frame_ns = sys.argv[2], int(sys.argv[3])

def held(name):
    pressed, released = map(int, open(f"{work}/{name}.txt").read().split())
    return pressed, released, (released - pressed) / 1e9

def repeats_in(seconds, delay_s=0.25, per_s=30):
    return 1 + int((seconds - delay_s) * per_s)

problems = []
# The letter: the name's strokes are on the tape, typed while it waited at the title.
pressed, released, seconds = held("letter")
letters = sum(text.count("a") for text in re.findall(r'"([^"]*)"', open(f"{work}/keys.tape").read()))
expected = repeats_in(seconds)
print(f"a held {seconds:.3f} s typed {letters} letters (the game's repeat: {expected + 1}, "
      f"the desktop's: {2 + int((seconds - 0.25) * 40)})")
# A busy machine may look late, never early; the release may reach the game a read after
# it was sent, one stroke more (the desktop's rate would give several more).
if not expected - 8 <= letters <= expected + 2:
    problems.append(f"the held letter typed {letters} letters, not about {expected + 1}")

# The arrow: the strokes each flight read took.
pressed, released, seconds = held("arrow")
right = (0, 77)
reads = [p for p in frame_log.pictures(f"{work}/frames.log") if p.read_ns is not None]
steered = [p for p in reads if right in p.strokes]
late = [p for p in steered if p.read_ns > released + 2 * frame_ns]
doubled = [p for p in steered if p.strokes.count(right) > 1]
in_hold = [p for p in reads if pressed + 0.25e9 + frame_ns < p.read_ns < released]
print(f"Right held {seconds:.3f} s: {len(steered)} strokes read; "
      f"{sum(right in p.strokes for p in in_hold)} of the {len(in_hold)} reads after the delay")
if late:
    problems.append(f"{len(late)} steering strokes read more than two frames after the release, "
                    f"the last {(late[-1].read_ns - released) / 1e6:.1f} ms after it")
if doubled:
    problems.append(f"{len(doubled)} reads took two or more steering strokes")
if sum(right in p.strokes for p in in_hold) < 0.8 * len(in_hold):
    problems.append("the held arrow did not steer in nearly every frame")
for problem in problems:
    print("problem:", problem)
sys.exit(1 if problems else 0)
PY
echo "PASS"
