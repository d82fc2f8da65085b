#!/usr/bin/env bash
# The mouse pointer over the game's window: shown after a move, hidden after a second of
# stillness, shown again by the next move, and hidden in full screen even as it moves.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

# Waits up to $2 milliseconds for the pointer to be $1 (shown or hidden): as soon as the
# game has taken the move, however busy the machine. While it waits for the pointer to
# show, the mouse goes on moving ($4: the window's x, y), so that a look slowed by a busy
# machine still comes before a second of stillness hides it again.
expect_pointer() {
  local deadline=$(($(date +%s%N) + $2 * 1000000)) nudge=0
  while :; do
    if [ -n "${4:-}" ]; then
      read -r x y <<<"$4"
      xdotool mousemove --window "$window" $((x + nudge)) "$y"
      nudge=$((1 - nudge))
    fi
    if python3 "$source_dir/tests/e2e/pointer_shown.py" >"$work_dir/pointer.txt"; then
      [ "$1" = shown ] && return
    else
      [ "$1" = hidden ] && return
    fi
    [ "$(date +%s%N)" -lt "$deadline" ] || fail "the pointer is not $1 $3: $(cat "$work_dir/pointer.txt")"
    sleep 0.05
  done
}

start_x_server
start_game
expect_pointer shown 10000 "right after a move" "100 100"
expect_pointer hidden 10000 "after a second of stillness"
expect_pointer shown 10000 "after the next move" "140 100"
xdotool key F11
xdotool mousemove 300 300
expect_pointer hidden 10000 "in full screen"
sleep 0.3
expect_pointer hidden 100 "in full screen after a move"
xdotool key Escape Return Escape
wait_for_game_end 10
[ "$status" = 0 ] || fail "Esc: exit status $status, expected 0"
echo "PASS"
