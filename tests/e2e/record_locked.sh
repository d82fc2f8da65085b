#!/usr/bin/env bash
# Two games at once on SDL's offscreen video driver, each steered by SDL's virtual
# controller: the second, told to record to the first one's last.tape (--record
# A/last.tape), finds it locked and plays without recording it, so the first game's tape
# keeps its own keys only and replays.
source "$(dirname "$0")/work_folder.bash" "$@"
fail() {
  echo "FAIL: $*"
  exit 1
}
mkdir A B
cp "$build_dir/share/trench/ql.pic" "$build_dir/share/trench/scores.txt" A/
cp A/* B/
printf '200 press a\n300 release a\n' >pad.txt
for i in $(seq 40); do printf '%d press dpleft\n%d release dpleft\n' $((400 + i * 40)) $((420 + i * 40)); done >>pad.txt
play() {  # folder, then options
  local folder=$1
  shift
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config \
    timeout -s TERM 4 "$build_dir/trench" --data-dir "$folder" --test-controller pad.txt "$@" \
    2>"$folder.err" || true
}
play A &
first=$!
sleep 1
play B --record "$work/A/last.tape"
wait "$first"
grep -q "cannot record the keys to $work/A/last.tape: another program holds the lock" B.err ||
  fail "the second game did not find the tape locked: $(cat B.err)"
lines=$(grep -c . A/last.tape)
# Two games in one tape would give it two starts (enter) and two ends (ctrl-break).
[ "$(grep -c ' enter$' A/last.tape)" = 1 ] && [ "$(grep -c 'ctrl-break' A/last.tape)" = 1 ] ||
  fail "A/last.tape holds another game's keys: $(cat A/last.tape)"
(cd A && "$build_dir/trench-headless" --tape last.tape >out.txt 2>&1) ||
  fail "A/last.tape does not replay: $(cat A/out.txt)"
echo "PASS (the first game's tape has its $lines lines only)"
