#!/usr/bin/env bash
# The game in a window with the board setting, against a trench-board on loopback:
# 1. a game played at the game's pace, its tape held back 2 s on its way by a slow
#    proxy: the window's title gives the rank, the board has the entry with the score
#    of scores.txt, and the high-score screen's pictures keep the flight's pace while
#    the tape is on its way (the frame log's intervals);
# 2. with the board stopped and the game started from /, the title says the tape was not
#    sent and it waits in the queue in the game's folder, as last.tape has it;
# 3. the next start sends it, and the queue is empty;
# 4. closed while a tape is held on its way, the game ends at once, the tape queued.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/e2e/window_session.bash"
source "$source_dir/tests/e2e/board_session.bash"

proxy_pid=
trap 'stop_proxy; stop_board; end_session' EXIT
# A slow proxy in front of the board; sets proxy_url.
start_proxy() {
  echo "$1" >"$work_dir/delay"
  rm -f "$work_dir/proxy.port"
  python3 "$source_dir/tests/e2e/slow_proxy.py" "$work_dir/proxy.port" "${board_url##*:}" \
    "$work_dir/delay" &
  proxy_pid=$!
  for _ in $(seq 100); do
    [ -s "$work_dir/proxy.port" ] && break
    sleep 0.05
  done
  [ -s "$work_dir/proxy.port" ] || fail "the proxy did not start"
  proxy_url=http://127.0.0.1:$(cat "$work_dir/proxy.port")
}
stop_proxy() {
  [ -n "$proxy_pid" ] && kill "$proxy_pid" 2>/dev/null && wait "$proxy_pid" 2>/dev/null
  proxy_pid=
}

# Waits up to $2 seconds for the window's title to match the pattern $1; sets title.
wait_for_title_like() {
  for _ in $(seq $(($2 * 10))); do
    expect_running "a title like \"$1\""
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    [[ $title =~ $1 ]] && return 0
    sleep 0.1
  done
  fail "the title is \"$title\", not like \"$1\", after $2 s; stderr: $(cat "$work_dir/stderr.txt")"
}

close_game() {
  python3 "$source_dir/tests/e2e/close_window.py" "$window" || fail "cannot ask the window to close"
  wait_for_game_end 10
  [ "$status" = 0 ] || fail "closing the window: status $status"
}

queued() { ls "$work_dir/board-queue" 2>/dev/null | grep -c '\.tape$'; }

start_x_server
start_board
start_proxy 2

# 1. At the game's pace, the tape held back on its way.
start_game TRENCH_FRAME_LOG="$work_dir/frames.log" TRENCH_BOARD="$proxy_url"
sleep 0.5
xdotool type Joe
xdotool key Return
wait_for_title_like '^trench - sending the tape to the board$' 60
wait_for_title_like '^trench - on the board: rank 1: Joe, [0-9]+$' 30
score=${title##*, }
grep -qx " $score "$'\r' "$work_dir/scores.txt" || fail "Joe's $score is not in scores.txt"
grep -qx "trench: on the board: rank 1: Joe, $score" "$work_dir/stderr.txt" ||
  fail "stderr does not give the rank: $(cat "$work_dir/stderr.txt")"
[ "$(board_entries | cut -d' ' -f1,2)" = "Joe $score" ] || fail "the board holds: $(board_entries)"
close_game
stop_proxy
python3 - "$work_dir/frames.log" "$source_dir/tests/e2e" <<'PY' || fail "the pace changed while the tape was on its way"
import statistics, sys
sys.path.insert(0, sys.argv[2])
from frame_log import pictures, notes
log = sys.argv[1]
sent = dict((text, ns) for text, ns in notes(log, "title "))
start = sent["sending the tape to the board"]
end = next(ns for text, ns in sent.items() if text.startswith("on the board"))
shown = [p.shown_ns for p in pictures(log) if p.kind == "frame"]
def intervals(low, high):
    times = [t for t in shown if low <= t <= high]
    return [(b - a) / 1e6 for a, b in zip(times, times[1:])]
flight, sending = intervals(0, start), intervals(start, end)
slot = 1000 / 30
late = lambda xs: sum(x > 1.5 * slot for x in xs) / len(xs)
print(f"pace: flight {len(flight)} frames, median {statistics.median(flight):.1f} ms, "
      f"{late(flight):.1%} late; while sending ({(end - start) / 1e9:.2f} s) {len(sending)} "
      f"pictures, median {statistics.median(sending):.1f} ms, {late(sending):.1%} late")
if (end - start) < 1.5e9 or len(sending) < 30:
    sys.exit("the tape was on its way too briefly to tell")
if abs(statistics.median(sending) - statistics.median(flight)) > 0.1 * slot:
    sys.exit("the median interval changed")
if late(sending) > late(flight) + 0.05:
    sys.exit("more pictures came late")
PY

# 2. The board stopped, the game started from / as a launcher may: the tape waits in the
#    queue in the game's folder.
stop_board
start_dir=/ start_game TRENCH_FPS=0 TRENCH_BOARD="$board_url"
xdotool type Kim
xdotool key Return
wait_for_title_like "^trench - not sent to the board \\(.*\\); the tape waits in $work_dir/board-queue for the next start$" 60
[ "$(queued)" = 1 ] || fail "$(queued) tapes wait in the queue, not 1"
cmp -s "$work_dir/board-queue/"*.tape "$work_dir/last.tape" || fail "the queued tape is not the session's"
cp "$work_dir/last.tape" "$work_dir/kim.tape"
close_game

# 3. The next start sends it.
start_board
start_game TRENCH_FPS=0 TRENCH_BOARD="$board_url"
# Kim flew Joe's flight key for key (no steering), so the board names its first flyer.
wait_for_title_like "^trench - an earlier session's tape: on the board: rank [0-9]: Joe, $score\$" 30
[ "$(queued)" = 0 ] || fail "the queue still holds $(queued) tapes"
# How long a close takes here with nothing on its way, for the room of step 4.
closing=$(date +%s%N)
close_game
idle_close_ms=$((($(date +%s%N) - closing) / 1000000))

# 4. Closed while the tape is held on its way: the end waits a short bound at most.
start_proxy 60
start_game TRENCH_FPS=0 TRENCH_BOARD="$proxy_url"
xdotool type Max
xdotool key Return
wait_for_title_like '^trench - sending the tape to the board$' 60
sleep 0.5
closing=$(date +%s%N)
close_game
waited_ms=$((($(date +%s%N) - closing) / 1000000))
# The sender's bounds are 1 s for the transfer to finish and 0.5 s to leave.
[ "$waited_ms" -lt $((idle_close_ms + 1500 + 1000)) ] ||
  fail "the game took $waited_ms ms to end with a tape on its way, $idle_close_ms ms without"
[ "$(queued)" = 1 ] || fail "the held tape does not wait in the queue"
echo "PASS (Joe's $score ranked through a slow proxy; Kim's tape queued and sent at the next start; ended $waited_ms ms after the close with a tape on its way, $idle_close_ms ms without)"
