#!/usr/bin/env bash
# One flight ended by Esc at read 5: the run prints "end: esc" last, exits 0, and
# dumps six frames, each showing the full shield bar along the top edge.
# Usage: bash flight_only_esc.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/work_folder.bash" "$@"

printf '5 esc\n' > tape.txt
status=0
"$build_dir/trench-headless" --tape tape.txt --flight-only --frames frames > out.txt || status=$?
if [[ $status -ne 0 ]]; then
  echo "exit status $status, expected 0"; cat out.txt; exit 1
fi
last=$(tail -n 1 out.txt)
if [[ $last != "end: esc" ]]; then
  echo "last line '$last', expected 'end: esc'"; exit 1
fi

python3 - frames <<'PY'
import os, sys

frames = sys.argv[1]
names = sorted(os.listdir(frames))
expected = [f"{n:06d}.bin" for n in range(6)]
if names != expected:
    sys.exit(f"frame dumps {names}, expected {expected}")

WIDTH = 320
# Rows 0 to 4 of the full shield bar: column 0 blank, outline 2 around an inside of 10.
def bar_row(y):
    if y in (0, 4):
        return [0] + [2] * 319
    return [0, 2] + [10] * 317 + [2]

for name in names:
    data = open(os.path.join(frames, name), "rb").read()
    if len(data) != 64000:
        sys.exit(f"{name}: {len(data)} bytes, expected 64000")
    for y in range(5):
        row = list(data[y * WIDTH:(y + 1) * WIDTH])
        want = bar_row(y)
        if row != want:
            bad = [x for x in range(WIDTH) if row[x] != want[x]]
            sys.exit(f"{name}: row {y} differs at columns {bad[:10]}: "
                     f"{[row[x] for x in bad[:10]]} instead of {[want[x] for x in bad[:10]]}")
print("six frames, each with the full shield bar")
PY
