#!/usr/bin/env bash
# The game in a real window: Return at the title starts the flight, the shield bar
# shows along the top of the letterboxed 4:3 picture (also after a resize), and Esc
# ends the game with status 0.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

# Checks a screenshot of the window: the picture sits in the centred 4:3 rectangle,
# black outside it, and its top rows hold the bar: green (00AA00) outline rows with
# light green (55FF55) between them, from the left edge (the bar's right end moves as
# the shield goes down, so only its first quarter is certain).
check_shield_bar() {
  expect_running "the $1 screenshot"
  # import asks for a click when the window is gone, so it gets a time limit.
  timeout 10 import -window "$window" "$work_dir/$1.png" || fail "no screenshot"
  convert "$work_dir/$1.png" -depth 8 "$work_dir/$1.ppm" || fail "cannot read the screenshot"
  python3 - "$work_dir/$1.ppm" <<'PY' || fail "$1: no shield bar at the top of the picture"
import sys
data = open(sys.argv[1], 'rb').read()
fields = data.split(maxsplit=4)
w, h = int(fields[1]), int(fields[2])
pixels = fields[4]
def at(x, y):
    i = 3 * (y * w + x)
    return tuple(pixels[i:i + 3])
ph = min(h, w * 3 // 4)
pw = min(w, ph * 4 // 3)
x0, y0 = (w - pw) // 2, (h - ph) // 2
def near(c, want):
    return all(abs(a - b) <= 12 for a, b in zip(c, want))
def share(y, want):
    xs = range(x0 + pw // 100, x0 + pw // 4)
    return sum(near(at(x, y), want) for x in xs) / len(xs)
row = ph / 200  # window rows per page row
outline = share(y0 + int(0.5 * row), (0x00, 0xAA, 0x00))
fill = share(y0 + int(2.5 * row), (0x55, 0xFF, 0x55))
bars_black = all(at(x, y) == (0, 0, 0) for x, y in
                 [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)] if x < x0 or y < y0)
print(f"{w}x{h}: picture {pw}x{ph} at {x0},{y0}; outline {outline:.2f}, fill {fill:.2f}, "
      f"bars black {bars_black}")
sys.exit(0 if outline > 0.95 and fill > 0.95 and bars_black else 1)
PY
}

start_x_server
start_game
xdotool key Return  # the title's name prompt: an empty name starts the flight
sleep 1
check_shield_bar opening
# Wider than 4:3: bars left and right. (At the left edge, so that the screenshot, which
# only holds what lies on the screen, has all of it.)
xdotool windowmove "$window" 0 0 windowsize "$window" 1200 600
sleep 0.5
check_shield_bar wide
xdotool key Escape
wait_for_game_end 5
[ "$status" = 0 ] || fail "Esc in the flight: exit status $status, expected 0"
echo "PASS"
