#!/usr/bin/env bash
# One whole cycle on the headless runner: a name typed with edits, a flight, the
# high-score screen left with Esc, and the title again, where the tape ends.
# The rewritten scores.txt must hold the flight's score, worked out from the trace.
source "$(dirname "$0")/work_folder.bash" "$@"
cp "$build_dir/ql.pic" .

printf ' 10 \r\nLow\r\n 250 \r\nMid\r\n 300 \r\nX\r\n 400 \r\nY\r\n 5000 \r\nTop\r\n' > scores.txt
cat > tape.txt <<'TAPE'
# The name: "Jxn", back over "xn", delete the x, insert an o, then " Smitj", fix the j.
0 "Jxn" left left del ins "o" end " Smitj" backspace "h" enter
# A little steering in the flight.
30 left
60 up
# Long after the flight has ended: Esc on the high-score screen.
3000 esc
TAPE

set +e
"$build_dir/trench-headless" --tape tape.txt --trace trace.jsonl > out.txt
status=$?
set -e
[ "$status" -eq 0 ] || { echo "exit status $status, expected 0"; exit 1; }
[ "$(tail -n 1 out.txt)" = "end: tape-end" ] || { echo "end line: $(tail -n 1 out.txt)"; exit 1; }

python3 - <<'CHECK'
import json, sys

frames = [json.loads(line) for line in open("trace.jsonl")]
end = frames.pop()
assert end == {"end": "tape-end"}, end
flights = {f["flight"] for f in frames}
assert flights == {0}, f"one flight expected, got {sorted(flights)}"
last = frames[-1]
assert last["read"] is None and last["shield"] < 0, "the flight did not end by the shield"
assert last["frame"] == len(frames) - 1
# Every completed frame read one key, numbered from 0; the ending frame reads none.
assert [f["read"] for f in frames[:-1]] == list(range(len(frames) - 1))
score = last["score"]
assert score == len(frames) - 1, (score, len(frames))
assert score < 3000, "the flight outlasted the tape's Esc: move the Esc later"

# The table before, slot 1 first; the score replaces slot 1 and one pass sorts it.
table = [(10, "Low"), (250, "Mid"), (300, "X"), (400, "Y"), (5000, "Top")]
if score > table[0][0]:
    table[0] = (score, "Jon Smith")
for j in range(1, 5):
    if table[j][0] < table[j - 1][0]:
        table[j - 1], table[j] = table[j], table[j - 1]
expected = b"".join(b" %d \r\n%s\r\n" % (value, name.encode()) for value, name in table)
actual = open("scores.txt", "rb").read()
if actual != expected:
    sys.exit(f"scores.txt:\n{actual!r}\nexpected:\n{expected!r}")
CHECK
echo "ok"
