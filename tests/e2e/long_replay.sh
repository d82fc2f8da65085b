#!/usr/bin/env bash
# A long flight flown by the pilot replays exactly: the tape from trench-tapegen makes
# trench-headless fly every one of its 12,000 frames and end with the Esc of the last.
source "$(dirname "$0")/work_folder.bash" "$@"

frames=12000
"$build_dir/trench-tapegen" --frames "$frames" long.tape >/dev/null
"$build_dir/trench-headless" --flight-only --tape long.tape --trace trace.jsonl > out.txt
[ "$(tail -n 1 out.txt)" = "end: esc" ] || { echo "end line: $(tail -n 1 out.txt)"; exit 1; }

python3 - "$frames" <<'CHECK'
import json, sys

frames = int(sys.argv[1])
lines = [json.loads(line) for line in open("trace.jsonl")]
assert lines.pop() == {"end": "esc"}
assert len(lines) == frames, f"{len(lines)} frames, expected {frames}"
last = lines[-1]
assert last["key"] == [27] and last["read"] == frames - 1, last
assert last["score"] == frames and last["shield"] >= 0, last
assert min(f["shield"] for f in lines) >= 0
CHECK
echo "ok"
