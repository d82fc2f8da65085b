# Shared by the tests that send tapes to a score board (sourced, not a test of its own):
# a trench-board on a free loopback port with its folder in the work folder, started,
# stopped and started again on the same database. The caller has sourced
# window_session.bash (work_dir, fail) and sets build_dir.

board_pid=
board_url=
board_log=$work_dir/board.log

# Starts the board; sets board_pid and board_url (a new port each time).
start_board() {
  local before
  before=$(cat "$board_log" 2>/dev/null | wc -l)
  "$build_dir/trench-board" --listen 127.0.0.1:0 --data-dir "$work_dir/board" \
    --submissions-per-minute 0 2>>"$board_log" &
  board_pid=$!
  for _ in $(seq 200); do
    board_url=$(tail -n +$((before + 1)) "$board_log" | grep -o 'serving on http://127\.0\.0\.1:[0-9]*' |
      head -n1 | sed 's/^serving on //')
    [ -n "$board_url" ] && return 0
    kill -0 "$board_pid" 2>/dev/null || break
    sleep 0.05
  done
  fail "the board did not start: $(cat "$board_log")"
}

stop_board() {
  [ -n "$board_pid" ] || return 0
  kill -TERM "$board_pid" 2>/dev/null
  wait "$board_pid" 2>/dev/null
  board_pid=
}

# The board's entries, one "NAME SCORE TAPE" a line, best first.
board_entries() {
  python3 -c '
import json, sys, urllib.request
with urllib.request.urlopen(sys.argv[1] + "/api/board?limit=100", timeout=30) as answer:
    for entry in json.load(answer):
        print(entry["name"], entry["score"], entry["tape"])' "$board_url"
}

# The requests the board has logged so far.
board_requests() { grep -c ' /api/' "$board_log" 2>/dev/null; }

trap 'stop_board; end_session' EXIT
