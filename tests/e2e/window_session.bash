# Shared by the window tests (sourced, not a test of its own): a virtual X server,
# the game in a window on it in a temporary folder, and cleanup on every exit.
# The caller sets build_dir and source_dir.

for tool in Xvfb xdotool import convert python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (Debian packages xvfb, xdotool, imagemagick, python3)"
    exit 77  # CTest reports the test as skipped
  fi
done

work_dir=$(mktemp -d)
xvfb_pid=
wm_pid=
game_pid=

end_session() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work_dir"
}
trap end_session EXIT

fail() {
  harness_check "$*"
  echo "FAIL: $*"
  [ -s "$work_dir/stderr.txt" ] && { echo "game's stderr:"; cat "$work_dir/stderr.txt"; }
  exit 1
}

# Fails, blaming the test's own programs rather than the game, when the X server or the
# window manager that the test started is gone: what the game did then proves nothing.
# $1, if given, is what the test saw go wrong.
harness_check() {
  local gone= log=
  if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
    gone="X server (Xvfb)" log=$work_dir/xvfb.log
  elif [ -n "$wm_pid" ] && ! kill -0 "$wm_pid" 2>/dev/null; then
    gone="window manager ($wm_name)" log=$work_dir/wm.log
  else
    return 0
  fi
  echo "FAIL in the test harness, not the game: the test's $gone is no longer running"
  [ -s "$log" ] && { echo "its output:"; tail -n 5 "$log"; }
  [ -n "${1:-}" ] && echo "(then the test saw: $1)"
  xvfb_pid= wm_pid=
  exit 1
}

# Xvfb picks a free display number itself and writes it to the given descriptor once it
# takes connections. It never resets (as it would when its last client leaves): a game
# started again at that moment would find no display while the server starts over.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work_dir/display" \
    2>"$work_dir/xvfb.log" &
  xvfb_pid=$!
  # Should this script be killed outright (a test timeout), the server still goes.
  (while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "$xvfb_pid" 2>/dev/null) &
  until [ -s "$work_dir/display" ]; do
    harness_check
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$work_dir/display")"
}

# Starts twm on the X server and waits until it manages the display. twm runs in the C
# locale: in a UTF-8 one it wants fonts for the whole of Unicode, which a machine without
# X fonts lacks, and it ends at once; the server's built-in font serves the C locale.
start_window_manager() {
  wm_name=twm
  LC_ALL=C twm >"$work_dir/wm.log" 2>&1 &
  wm_pid=$!
  until python3 "$source_dir/tests/e2e/window_manager_running.py"; do
    harness_check
    sleep 0.05
  done
}

# Starts the game with the temporary folder as its folder (--data-dir), holding the title
# picture and score table, and waits for its window; sets game_pid and window. It is
# started in another folder, $start_dir ($work_dir/started-here unless set), as a
# launcher would: nothing of the game's may land there. Arguments are further
# environment settings for the game (NAME=VALUE, overriding the silent sound driver).
start_game() {
  if [ -f "$build_dir/ql.pic" ]; then
    cp "$build_dir/ql.pic" "$work_dir/"
  else
    echo "note: $build_dir/ql.pic is missing, so the title screen will fail"
  fi
  [ -f "$source_dir/assets/scores.txt" ] && cp "$source_dir/assets/scores.txt" "$work_dir/"
  local from=${start_dir:-$work_dir/started-here}
  mkdir -p "$from"
  (cd "$from" && exec env SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work_dir/config" "$@" \
    "$build_dir/trench" --data-dir "$work_dir" 2>"$work_dir/stderr.txt") &
  game_pid=$!
  find_game_window
}

# Sets window to the game's window once it shows a picture and has the keyboard focus.
# SDL may make its first window again for its renderer, and a window manager wraps it, so
# a window is taken only once the game has drawn in it: that one stays. Fails if the game
# ends first, or shows nothing for a minute.
find_game_window() {
  local found deadline=$((SECONDS + 60))
  window=
  while :; do
    expect_running "its window showed a picture"
    found=$(xdotool search --onlyvisible --name '^trench($| )' 2>/dev/null | head -n1) || true
    if [ -n "$found" ] && window_drawn "$found" &&
      timeout 10 xdotool windowfocus --sync "$found" 2>/dev/null; then
      window=$found
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "the game's window showed no picture within a minute (window: ${found:-none})"
    sleep 0.1
  done
}

# True once window $1 shows anything but black.
window_drawn() {
  timeout 10 import -window "$1" "$work_dir/drawn.png" 2>/dev/null &&
    convert "$work_dir/drawn.png" -depth 8 "$work_dir/drawn.ppm" 2>/dev/null &&
    python3 -c 'import sys; f = open(sys.argv[1], "rb").read().split(maxsplit=4)
sys.exit(0 if f[4].strip(b"\0") else 1)' "$work_dir/drawn.ppm"
}

# Takes screenshots until one shows the screen $1 (title, flight or scores, as
# play_screens.py tells them), for up to $2 seconds; keeps the last one as shot-$3.png.
wait_for_screen() {
  local kind=$1 seconds=$2 shot=$work_dir/shot-$3
  local deadline=$((SECONDS + seconds))
  while :; do
    expect_running "the $3 screen"
    if timeout 10 import -window "$window" "$shot.png" &&
      convert "$shot.png" -depth 8 "$shot.ppm" &&
      python3 "$source_dir/tests/e2e/play_screens.py" "$kind" "$shot.ppm" >"$shot.txt"; then
      echo "$3: $(cat "$shot.txt")"
      return
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "no $kind screen within $seconds s: $(cat "$shot.txt")"
    sleep 0.3
  done
}

# Waits up to 10 seconds for the window's title to be $1, the title $2 should have given.
wait_for_title() {
  for _ in $(seq 100); do
    expect_running "$2"
    [ "$(xdotool getwindowname "$window")" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the title is not \"$1\" after $2: $(xdotool getwindowname "$window")"
}

# Fails unless the game is still running (it ends early without its files, for one).
expect_running() {
  harness_check
  if ! kill -0 "$game_pid" 2>/dev/null; then
    status=0
    wait "$game_pid" || status=$?
    game_pid=
    fail "the game ended early (status $status) before $1"
  fi
}

# Waits up to $1 seconds for the game to end; sets status to its exit status.
wait_for_game_end() {
  status="still running after $1 s"
  for _ in $(seq $(($1 * 20))); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      status=0
      wait "$game_pid" || status=$?
      game_pid=
      expect_start_folder_untouched
      return
    fi
    sleep 0.05
  done
}

# Fails when the game left anything in the default folder it was started in.
expect_start_folder_untouched() {
  local left
  left=$(ls -A "$work_dir/started-here" 2>/dev/null) || return 0
  [ -z "$left" ] || fail "the game wrote in the folder it was started in: $left"
}

# True while a flight frame is shown: its shield bar's outline (colour 2, 00AA00)
# starts at the picture's top left, where the other screens leave black.
flight_shown() {
  timeout 10 import -window "$window" "$work_dir/now.png" 2>/dev/null || return 2
  convert "$work_dir/now.png" -depth 8 "$work_dir/now.ppm" 2>/dev/null || return 2
  python3 - "$work_dir/now.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
fields = data.split(maxsplit=4)
w, h = int(fields[1]), int(fields[2])
ph = min(h, w * 3 // 4)
pw = min(w, ph * 4 // 3)
x, y = (w - pw) // 2 + pw * 3 // 640, (h - ph) // 2 + ph // 400  # page pixel (1.5, 0.5)
i = 3 * (y * w + x)
sys.exit(0 if tuple(fields[4][i:i + 3]) == (0x00, 0xAA, 0x00) else 1)
PY
}

# Waits up to $2 seconds until flight_shown gives $1 (0: a flight, 1: no flight).
wait_until_flight() {
  for _ in $(seq "$2"); do
    expect_running "the screen changed"
    flight_shown
    [ "$?" = "$1" ] && return 0
    sleep 1
  done
  return 1
}
