#!/usr/bin/env bash
# The game under a file size limit (RLIMIT_FSIZE of 300 bytes, as "ulimit -f" or a
# launcher's limits set it), steered by SDL's virtual controller on SDL's offscreen video
# driver: it is not killed by SIGXFSZ but plays on, says that recording stopped, and
# last.tape ends at its last whole line, a tape trench-headless reads.
source "$(dirname "$0")/work_folder.bash" "$@"
fail() {
  echo "FAIL: $*"
  exit 1
}
command -v prlimit >/dev/null || { echo "SKIP: no prlimit (util-linux)"; exit 77; }
mkdir data
cp "$build_dir/share/trench/ql.pic" "$build_dir/share/trench/scores.txt" data/
{
  printf '200 press a\n300 release a\n'
  for i in $(seq 60); do printf '%d press dpleft\n%d release dpleft\n' $((400 + i * 30)) $((415 + i * 30)); done
} >pad.txt
status=0
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config \
  timeout -s TERM 5 prlimit --fsize=300 "$build_dir/trench" --data-dir data \
  --test-controller pad.txt 2>err.txt || status=$?
[ "$status" = 124 ] || fail "the game ended with status $status before it was stopped: $(cat err.txt)"
grep -q "recording to last.tape stopped: File too large" err.txt || fail "nothing said: $(cat err.txt)"
size=$(wc -c <data/last.tape)
[ "$size" -gt 100 ] && [ "$size" -le 300 ] || fail "last.tape holds $size bytes"
[ "$(tail -c 1 data/last.tape | od -An -c | tr -d ' ')" = '\n' ] || fail "last.tape ends in part of a line"
(cd data && "$build_dir/trench-headless" --tape last.tape >out.txt 2>&1) ||
  fail "last.tape does not replay: $(cat data/out.txt)"
echo "PASS (recording stopped at $size bytes, the game played on)"
