#!/usr/bin/env bash
# A flight that ends with no scores.txt: the high-score screen cannot read the table,
# the run ends with "File not found" and status 1, and no score file is created.
source "$(dirname "$0")/work_folder.bash" "$@"
cp "$build_dir/ql.pic" .
printf '0 "Al" enter\n' > tape.txt

set +e
"$build_dir/trench-headless" --tape tape.txt > out.txt 2> err.txt
status=$?
set -e
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
last=$(tail -n 1 out.txt)
[ "$last" = "end: error File not found" ] || { echo "end line: $last"; exit 1; }
grep -q "File not found" err.txt || { echo "no message on standard error"; exit 1; }
leftover=$(ls -A | grep -v -x -e ql.pic -e tape.txt -e out.txt -e err.txt || true)
[ -z "$leftover" ] || { echo "files created: $leftover"; exit 1; }
echo "ok"
