#!/usr/bin/env bash
# A failure to start goes to stderr, and with --error-window (which the desktop menu's
# entry gives: it has no terminal) also into a message window, which holds the game
# until it is closed: SDL that cannot start its display, and a game folder that cannot
# be used. Without the option nothing waits: the game ends at once.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"

grep -qx 'Exec=trench --error-window' "$source_dir/data/org.example.trench.desktop" ||
  fail "the desktop entry does not ask for --error-window"

# The top-level windows called "trench" (the message window's name is UTF-8, which
# xdotool's search does not read).
trench_windows() {
  xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "trench".*/\1/p'
}

# Starts the game where SDL has no such video driver, so it cannot start its display.
start_failing() {
  (cd "$work_dir" && exec env SDL_VIDEODRIVER=none_such SDL_AUDIODRIVER=dummy \
    XDG_CONFIG_HOME="$work_dir/config" "$build_dir/trench" --data-dir "$work_dir" "$@" \
    2>"$work_dir/stderr.txt") &
  game_pid=$!
}

start_x_server
start_failing
wait_for_game_end 10
[ "$status" = 1 ] || fail "without --error-window: status $status, expected 1 at once"
grep -q '^trench: cannot start the display' "$work_dir/stderr.txt" ||
  fail "stderr does not say why: $(cat "$work_dir/stderr.txt")"

start_failing --error-window
box=
for _ in $(seq 100); do
  box=$(trench_windows | head -n1)
  [ -n "$box" ] && break
  expect_running "the message window"
  sleep 0.1
done
[ -n "$box" ] || fail "no message window after 10 s"
grep -q '^trench: cannot start the display' "$work_dir/stderr.txt" ||
  fail "with --error-window stderr does not say why: $(cat "$work_dir/stderr.txt")"
sleep 0.5
expect_running "the message window was closed"
python3 "$source_dir/tests/e2e/close_window.py" "$box" || fail "cannot close the message window"
wait_for_game_end 10
[ "$status" = 1 ] || fail "after the message window: status $status, expected 1"

# A game folder that cannot be used ends the start the same way, before any window.
touch "$work_dir/not-a-folder"
(cd "$work_dir" && exec env SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work_dir/config" \
  "$build_dir/trench" --data-dir "$work_dir/not-a-folder" --error-window 2>"$work_dir/stderr.txt") &
game_pid=$!
box=
for _ in $(seq 100); do
  box=$(trench_windows | head -n1)
  [ -n "$box" ] && break
  expect_running "the message window for the game folder"
  sleep 0.1
done
[ -n "$box" ] || fail "no message window for a game folder that is a file"
python3 "$source_dir/tests/e2e/close_window.py" "$box" || fail "cannot close the message window"
wait_for_game_end 10
[ "$status" = 1 ] || fail "a game folder that is a file: status $status, expected 1"
grep -q '^trench: .*not-a-folder' "$work_dir/stderr.txt" ||
  fail "stderr does not name the folder: $(cat "$work_dir/stderr.txt")"
echo "PASS"
