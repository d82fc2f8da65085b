#!/usr/bin/env bash
# Full screen on an X display without a window manager: F11 covers the display with the
# picture, Alt+Enter brings the window back to its former place and size, and F11 and
# F11 again once more. Every capture, in the window and in full screen, shows the F12
# screenshot's page whole in the letterboxed 4:3 area: nothing cropped, black around it,
# but for the name's insertion point, which blinks over the picture and is never in the
# page.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

# The window's place and size as the X server has it: WxH+X+Y.
geometry() {
  xwininfo -id "$window" | sed -n 's/^ *-geometry //p'
}

# Waits up to 5 s for the window's geometry to become $1.
wait_for_geometry() {
  for _ in $(seq 100); do
    [ "$(geometry)" = "$1" ] && return
    sleep 0.05
  done
  fail "the window is $(geometry), not $1"
}

# The cell after "Name? " (row 24, column 7), in page pixels: X,Y,W,H.
cursor_cell=48,184,8,8

# Captures the window ($1 names the capture) and compares it with the page.
expect_page_shown() {
  expect_running "the $1 capture"
  sleep 0.3  # the picture is drawn again after the size changed
  timeout 10 import -window "$window" "$work_dir/$1.png" || fail "no capture of the window"
  convert "$work_dir/$1.png" -depth 8 "$work_dir/$1.ppm" || fail "cannot read the capture"
  python3 "$source_dir/tests/e2e/window_matches_page.py" "$work_dir/$1.ppm" "$work_dir/page.ppm" \
    "$cursor_cell" >"$work_dir/$1.txt" || fail "$1: $(cat "$work_dir/$1.txt")"
  echo "$1: $(cat "$work_dir/$1.txt")"
}

start_x_server
start_game
windowed=$(geometry)
screen=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')+0+0

# The title waits for a name: its page stays as it is. F12 saves it.
for _ in $(seq 100); do
  [ -f "$work_dir/trench-0001.png" ] && break
  expect_running "the screenshot"
  xdotool key F12
  sleep 0.5
done
[ -f "$work_dir/trench-0001.png" ] || fail "F12 saved no screenshot"
convert "$work_dir/trench-0001.png" -depth 8 "$work_dir/page.ppm" || fail "cannot read the screenshot"
expect_page_shown window

# The insertion point: an underline in the cursor's cell, lit in some captures and dark in
# others; the page has the cell blank. Captures come at uneven moments, so that a capture
# that happens to take one blink period cannot see the same phase every time.
python3 "$source_dir/tests/e2e/window_matches_page.py" --lit "$work_dir/page.ppm" \
  "$work_dir/page.ppm" "$cursor_cell" && fail "the insertion point is in the page"
lit=0 dark=0
for shot in $(seq 40); do
  [ "$lit" -gt 0 ] && [ "$dark" -gt 0 ] && break
  import -window "$window" "$work_dir/blink.png" && convert "$work_dir/blink.png" -depth 8 "$work_dir/blink.ppm" ||
    fail "no capture of the window"
  if python3 "$source_dir/tests/e2e/window_matches_page.py" --lit "$work_dir/blink.ppm" \
    "$work_dir/page.ppm" "$cursor_cell"; then lit=$((lit + 1)); else dark=$((dark + 1)); fi
  sleep "0.$((RANDOM % 27 + 5))"
done
[ "$lit" -gt 0 ] && [ "$dark" -gt 0 ] || fail "the insertion point does not blink: $lit lit, $dark dark"

xdotool key F11
wait_for_geometry "$screen"
expect_page_shown full_screen
xdotool key alt+Return
wait_for_geometry "$windowed"
expect_page_shown window_again
xdotool key F11
wait_for_geometry "$screen"
expect_page_shown full_screen_again
xdotool key F11
wait_for_geometry "$windowed"
expect_page_shown window_at_last

xdotool key Escape Return Escape  # an empty name starts the flight; Esc ends the game
wait_for_game_end 10
[ "$status" = 0 ] || fail "Esc: exit status $status, expected 0"
echo "PASS (window $windowed, full screen $screen)"
