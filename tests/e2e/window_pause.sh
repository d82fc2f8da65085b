#!/usr/bin/env bash
# Pause: a flight in a window under a window manager, minimised (xdotool windowminimize)
# for two seconds and restored, then left for another window (the keyboard focus lost)
# for two seconds and taken back. While it is paused the frame log shows no picture and
# the window shows the "paused" note over the picture; the flight goes on to its end
# afterwards, and the recorded tape, replayed headless, writes the same "scores.txt"
# and shows the same pages, digest for digest, as the window did (the note never
# reaches the page).
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"
for tool in twm xclock; do
  command -v "$tool" >/dev/null ||
    { echo "SKIP: $tool is not installed (Debian packages twm, x11-apps)"; exit 77; }
done

now_ns() { python3 -c 'import time; print(time.monotonic_ns())'; }

# Fails if the frame log shows a picture presented from $1 to $2 ns (read once the game
# has ended: the log is written in blocks).
expect_no_pictures() {
  python3 - "$source_dir/tests/e2e" "$work_dir/frames.log" "$1" "$2" <<'PY' ||
import sys
sys.path.insert(0, sys.argv[1])
import frame_log
start, end = int(sys.argv[3]), int(sys.argv[4])
shown = [p for p in frame_log.pictures(sys.argv[2]) if start <= p.present_ns <= end]
print(f"{len(shown)} pictures in the {(end - start) / 1e9:.2f} s paused")
sys.exit(1 if shown else 0)
PY
    fail "pictures were shown while the game was paused ($3)"
}

# Fails unless a screenshot shows the note in the middle of the picture: a box of black
# and white only, partly white.
expect_pause_note() {
  timeout 10 import -window "$window" "$work_dir/paused.png" || fail "no screenshot"
  convert "$work_dir/paused.png" -depth 8 "$work_dir/paused.ppm" || fail "cannot read the screenshot"
  python3 - "$work_dir/paused.ppm" <<'PY' || fail "no pause note over the picture"
import sys
fields = open(sys.argv[1], 'rb').read().split(maxsplit=4)
w, h, pixels = int(fields[1]), int(fields[2]), fields[4]
ph = min(h, w * 3 // 4)
dot = max(1, ph // 200)
box_w, box_h = 39 * dot, 11 * dot  # the word's 35 dots and 7 rows, with 2 all round
x0, y0 = (w - box_w) // 2, (h - box_h) // 2
colours = [tuple(pixels[3 * (y * w + x):3 * (y * w + x) + 3])
           for y in range(y0 + 1, y0 + box_h - 1) for x in range(x0 + 1, x0 + box_w - 1)]
white = colours.count((255, 255, 255))
others = len(colours) - white - colours.count((0, 0, 0))
print(f"pause note: {white} white dots of {len(colours)}, {others} of other colours")
sys.exit(0 if others == 0 and white > len(colours) // 10 else 1)
PY
}

start_x_server
start_window_manager
start_game TRENCH_FRAME_LOG="$work_dir/frames.log" TRENCH_RECORD="$work_dir/keys.tape"
mkdir "$work_dir/start"
cp "$work_dir/ql.pic" "$work_dir/scores.txt" "$work_dir/start/" || fail "no game files to start from"

xdotool key Return
sleep 2
expect_running "the minimising"
xdotool windowminimize --sync "$window" || fail "cannot minimise the window"
paused_from=$(($(now_ns) + 200000000))  # the game hears of it at its next read
sleep 2
paused_to=$(now_ns)
xdotool windowmap --sync "$window" && xdotool windowfocus --sync "$window" ||
  fail "cannot restore the window"
minimised="$paused_from $paused_to"

sleep 1
xclock -geometry 100x100+0+0 2>/dev/null &
other_pid=$!
other=$(timeout 10 xdotool search --sync --pid "$other_pid" | head -n1) || true
[ -n "$other" ] || fail "the other window did not appear"
xdotool windowfocus --sync "$other" || fail "cannot focus the other window"
paused_from=$(($(now_ns) + 200000000))
sleep 1
expect_pause_note
sleep 1
paused_to=$(now_ns)
xdotool windowfocus --sync "$window" || fail "cannot focus the game again"
kill "$other_pid"
unfocused="$paused_from $paused_to"

# The flight goes on to its end; Esc on the high-score screen, and the title has the
# score table written.
wait_until_flight 1 60 || fail "the flight did not end within 60 s"
sleep 0.5
xdotool key Escape
for _ in $(seq 40); do
  cmp -s "$work_dir/scores.txt" "$work_dir/start/scores.txt" || break
  sleep 0.25
done
cmp -s "$work_dir/scores.txt" "$work_dir/start/scores.txt" && fail "no score table written"
# The table is written at game over, before Esc is read: closed while Esc was still being
# taken, the window would miss the last picture that the replay then shows.
sleep 1
kill -TERM "$game_pid"
wait_for_game_end 5
[ "$status" = 0 ] || fail "the game ended with status $status"
# shellcheck disable=SC2086
expect_no_pictures $minimised minimised
# shellcheck disable=SC2086
expect_no_pictures $unfocused unfocused

mkdir "$work_dir/replay"
cp "$work_dir/start/"* "$work_dir/replay/"
(cd "$work_dir/replay" && "$build_dir/trench-headless" --tape "$work_dir/keys.tape" \
  --frames frames >out.txt 2>err.txt) || true
cmp "$work_dir/scores.txt" "$work_dir/replay/scores.txt" || fail "the replay's scores.txt differs"
python3 "$source_dir/tests/e2e/frame_log.py" digests "$work_dir/frames.log" >"$work_dir/window.digests"
python3 - "$work_dir/replay/frames" >"$work_dir/replay.digests" <<'PY'
import pathlib, sys, zlib
for dump in sorted(pathlib.Path(sys.argv[1]).glob("*.bin")):
    print(f"{zlib.crc32(dump.read_bytes()):08x}")
PY
# On a busy machine SIGTERM may still cut the title's scroll short in the window, where
# the replay shows it to its end: the window's pages are the replay's, up to its last.
shown=$(wc -l <"$work_dir/window.digests")
head -n "$shown" "$work_dir/replay.digests" | cmp -s "$work_dir/window.digests" - ||
  fail "the window showed other pages than the replay: $shown against $(wc -l <"$work_dir/replay.digests") frames, first difference: $(head -n "$shown" "$work_dir/replay.digests" | cmp "$work_dir/window.digests" -)"
[ "$shown" -gt 100 ] || fail "the window's frame log holds only $shown pictures"
echo "PASS ($(wc -l <"$work_dir/window.digests") frames alike)"
