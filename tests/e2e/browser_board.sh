#!/usr/bin/env bash
# The game's page served by a trench-board on loopback (--page-dir), in Debian's
# chromium, headless, driven by tests/browser/board_test.js: a game played in the page
# shows its rank beside the picture (its tape held back 2 s on the way, the pictures
# keeping their pace meanwhile), and the board's JSON has the entry with the name
# and score that the native replay of the page's tape gives; the same tape sent with
# trench-submit is the same entry. Skipped (77) without the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"

"$build_dir/trench-board" --listen 127.0.0.1:0 --data-dir "$work/board" --page-dir "$page_dir" \
  --submissions-per-minute 0 2>board.log &
board_pid=$!
proxy_pid=
trap 'kill $board_pid $proxy_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
board_url=
for _ in $(seq 200); do
  board_url=$(grep -o 'serving on http://127\.0\.0\.1:[0-9]*' board.log | sed 's/^serving on //') || true
  [ -n "$board_url" ] && break
  sleep 0.05
done
[ -n "$board_url" ] || { echo "FAIL: the board did not start: $(cat board.log)"; exit 1; }

# The page reaches the board through a proxy that can hold the page's tape back.
echo 0 >delay
python3 "$source_dir/tests/e2e/slow_proxy.py" proxy.port "${board_url##*:}" delay &
proxy_pid=$!
for _ in $(seq 100); do
  [ -s proxy.port ] && break
  sleep 0.05
done
[ -s proxy.port ] || { echo "FAIL: the proxy did not start"; exit 1; }

node "$source_dir/tests/browser/board_test.js" \
  "http://127.0.0.1:$(cat proxy.port)" "$work" "$work/delay"

# The page's tape replayed natively from the defaults: Ann's score, as the board has it.
mkdir replay
cp "$build_dir/share/trench/ql.pic" "$build_dir/share/trench/scores.txt" replay/
(cd replay && "$build_dir/trench-headless" --tape ../page.tape >/dev/null)
score=$(grep -B1 -x $'Ann\r' replay/scores.txt | head -n1 | tr -d ' \r')
[ -n "$score" ] || { echo "FAIL: the native replay of the page's tape scored nothing for Ann"; exit 1; }
grep -q "^Sent: rank [0-9]* on the board, Ann with $score\.$" line.txt ||
  { echo "FAIL: the page said: $(cat line.txt), not Ann's $score"; exit 1; }
entries=$(python3 -c '
import json, sys, urllib.request
with urllib.request.urlopen(sys.argv[1] + "/api/board?limit=100", timeout=30) as answer:
    for entry in json.load(answer):
        print(entry["name"], entry["score"])' "$board_url")
[ "$entries" = "Ann $score" ] || { echo "FAIL: the board holds: $entries, not Ann $score"; exit 1; }
# The page's tape sent by the desktop's tool is the same entry: the tape alone counts.
"$build_dir/trench-submit" page.tape "$board_url" >submit.txt ||
  { echo "FAIL: trench-submit of the page's tape"; exit 1; }
grep -qx "rank 1  score $score  Ann" submit.txt || { echo "FAIL: trench-submit said: $(cat submit.txt)"; exit 1; }
[ "$(python3 -c '
import json, sys, urllib.request
print(len(json.load(urllib.request.urlopen(sys.argv[1] + "/api/board?limit=100", timeout=30))))' "$board_url")" = 1 ] ||
  { echo "FAIL: the page's tape sent again by trench-submit made another entry"; exit 1; }
echo "PASS (Ann's $score on the board from the page, as its native replay gives, the same entry from trench-submit)"
