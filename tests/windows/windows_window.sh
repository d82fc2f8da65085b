#!/usr/bin/env bash
# windows_window.sh WINDOWS_BUILD SOURCE_DIR LIBRARIES [DESKTOP_BUILD]: trench.exe under
# wine on a virtual X server draws its title, takes a typed name, flies and saves an F12
# screenshot; a game flown there to its end leaves a table that the desktop's
# trench-headless makes again from the game's last.tape, and trench-submit.exe sends that
# tape to the desktop's score board on loopback, which replays it to the same game.
# The game runs as the user Zoë, with no --data-dir: its folders are the ones Windows
# gives, C:\users\Zoë\AppData\{Local,Roaming}\trench, the defaults come from beside
# trench.exe, and the tape goes to trench-submit.exe by that name on its command line.
# First, a start that fails says why on standard error, or in a message box when started
# as from the desktop.
# Skipped (77) without Xvfb, xdotool, xwininfo and ImageMagick, or without a desktop build.
set -euo pipefail
windows_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
libraries=$3
desktop_dir=${4:-$source_dir/build}
for tool in Xvfb xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
[ -x "$desktop_dir/trench-headless" ] || { echo "SKIP: no desktop build in $desktop_dir"; exit 77; }
work=$(mktemp -d)
xvfb_pid= game_pid= board_pid=
finish() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ "${WINEPREFIX:-}" = "$work/wine" ] && wineserver -k 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
cd "$work"
fail() {
  echo "FAIL: $*"
  [ -s stderr.txt ] && { echo "the game's stderr:"; grep -v '^ALSA lib' stderr.txt | tail -n 20; }
  exit 1
}

exec 3<> display.txt
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > xvfb.log 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 display.txt)

# colours PICTURE: how many colours a screenshot holds.
colours() { convert "$1" -format '%k' info:; }

# A wine prefix of its own, made for the user Zoë (wine names the profile after USER).
export USER=Zoë LOGNAME=Zoë
source "$source_dir/scripts/windows.d/wine.bash"
use_wine_prefix "$work/wine" "$libraries/bin"
profile=$WINEPREFIX/drive_c/users/Zoë/AppData
[ -d "$profile" ] || fail "wine made no profile for Zoë: $(ls "$WINEPREFIX/drive_c/users")"
ln -s "$profile/Local/trench" data

# A start that fails: from a console it says why on standard error and ends at once;
# started as from the desktop (no standard handles) it says so in a message box, and
# ends once that is closed.
touch not-a-folder
bad_folder=Z:${work//\//\\}\\not-a-folder
status=0
wine "$windows_dir/trench.exe" --data-dir "$bad_folder" > stdout.txt 2> stderr.txt || status=$?
[ "$status" = 1 ] || fail "a game folder that is a file: status $status, expected 1"
grep -q '^trench: cannot play in .*not-a-folder' stderr.txt || fail "stderr does not say why"
(status=0
  wine start /wait /unix "$windows_dir/trench.exe" --data-dir "$bad_folder" > /dev/null 2>&1 ||
    status=$?
  echo "$status" > box-status.txt) &
box=
for _ in $(seq 300); do
  box=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "trench".*/\1/p' | head -n 1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box from trench.exe started as from the desktop"
sleep 0.5
[ -f box-status.txt ] && fail "trench.exe ended before its message box was closed"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 100); do [ -f box-status.txt ] && break; sleep 0.1; done
[ "$(cat box-status.txt 2>/dev/null)" = 1 ] ||
  fail "after the message box: status $(cat box-status.txt 2>/dev/null), expected 1"

wine "$windows_dir/trench.exe" > stdout.txt 2> stderr.txt &
game_pid=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --name '^trench' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "trench.exe ended before its window showed"
  sleep 0.1
done
[ -n "$window" ] || fail "no window in 30 s"
sleep 2  # the title picture leaves in under half a second
import -window root title.png
[ "$(colours title.png)" -ge 8 ] || fail "the title shows $(colours title.png) colours"
for file in ql.pic scores.txt; do
  cmp -s "data/$file" "$windows_dir/$file" || fail "no $file from beside trench.exe in Zoë's folder"
done

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool type --delay 50 "Wine"
xdotool key Return
sleep 2
xdotool key F12 F9  # F9's mute is remembered in the settings file
for _ in $(seq 50); do [ -f data/trench-0001.png ] && break; sleep 0.1; done
[ -f data/trench-0001.png ] || fail "F12 saved no screenshot"
[ "$(identify -format '%wx%h' data/trench-0001.png)" = 320x200 ] || fail "the screenshot is not 320x200"
for _ in $(seq 50); do [ -f "$profile/Roaming/trench/trench.conf" ] && break; sleep 0.1; done
tr -d '\r' < "$profile/Roaming/trench/trench.conf" 2>/dev/null | grep -qx 'mute = yes' ||
  fail "F9's mute is not in Zoë's settings file"

# Held against the left wall, the shield runs out: the game over writes the table.
cp data/scores.txt scores.before
xdotool keydown Left
for _ in $(seq 900); do cmp -s data/scores.txt scores.before || break; sleep 0.1; done
xdotool keyup Left
cmp -s data/scores.txt scores.before && fail "no game over in 90 s"
grep -q '^Wine.\?$' data/scores.txt || fail "the table has no Wine: $(cat data/scores.txt)"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=

mkdir replay
cp "$desktop_dir/ql.pic" "$source_dir/assets/scores.txt" replay/
(cd replay && "$desktop_dir/trench-headless" --tape ../data/last.tape > end.txt)
cmp replay/scores.txt data/scores.txt ||
  fail "the desktop's replay of last.tape leaves another table than the game did"
score=$(tr -d '\r' < data/scores.txt | grep -B1 -x 'Wine' | head -n 1 | tr -d ' ')
"$desktop_dir/trench-board" --listen 127.0.0.1:0 --data-dir board --submissions-per-minute 0 \
  2> board.log &
board_pid=$!
board_url=
for _ in $(seq 200); do
  board_url=$(grep -o 'serving on http://127\.0\.0\.1:[0-9]*' board.log | head -n 1 |
    sed 's/^serving on //' || true)
  [ -n "$board_url" ] && break
  sleep 0.05
done
[ -n "$board_url" ] || fail "the board did not start: $(cat board.log)"
wine "$windows_dir/trench-submit.exe" 'C:\users\Zoë\AppData\Local\trench\last.tape' \
  "$board_url" > submitted.txt 2>&1 ||
  fail "trench-submit.exe: $(cat submitted.txt)"
grep -q "$score.*Wine" submitted.txt || fail "the board did not rank Wine's $score: $(cat submitted.txt)"
echo "trench-submit.exe sent the tape; the board answered: $(tr -d '\r' < submitted.txt | head -n 1)"
echo "trench.exe drew the title ($(colours title.png) colours), saved F12's picture, and the" \
  "desktop replays its $(grep -c '^[0-9]' data/last.tape) key lines to the same table"
