#!/usr/bin/env bash
# The headless runner built for WebAssembly (TRENCH_WEB_BUILD_DIR, default build-web, made
# by scripts/test) replays the same tapes as the desktop's runner, on node, to the same
# bytes: the trace, every frame dump, the end line, standard error, the exit status and
# the scores.txt it leaves. The tapes: a long steered flight, a short one with its frames,
# whole cycles (with frames, and with typed names over a table of awkward numbers), a
# Ctrl+Break, a read limit, a tape that runs out on the high-score screen, a missing
# scores.txt, and the help and a bad command line. It prints the WebAssembly runner's
# speed on the long flight. Skipped (77) when there is no WebAssembly build.
source "$(dirname "$0")/work_folder.bash" "$@"
web_dir=${TRENCH_WEB_BUILD_DIR:-$source_dir/build-web}
if [ ! -f "$web_dir/trench-headless.wasm" ]; then
  echo "no WebAssembly build in $web_dir (scripts/test makes it)"
  exit 77
fi
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

mkdir inputs
cp "$build_dir/ql.pic" "$source_dir/assets/scores.txt" inputs/
"$build_dir/trench-tapegen" --frames 20000 inputs/long.tape >/dev/null
"$build_dir/trench-tapegen" --frames 300 inputs/short.tape >/dev/null
(cd inputs && "$build_dir/trench-tapegen" --cycles 1 one_cycle.tape >/dev/null &&
  "$build_dir/trench-tapegen" --cycles 4 cycles.tape >/dev/null &&
  cp "$source_dir/assets/scores.txt" scores.txt)
cat > inputs/names.tape <<'TAPE'
0 "Jxn" left left del ins "o" end " Smitj" backspace "h" enter
30 left
60 up
3000 esc
TAPE
# Scores with fractions and exponents: read by the number reader, written back rounded.
printf ' 12.5 \r\n"A, b"\r\n 1.234568E+07 \r\nC\r\n .001 \r\nD\r\n 3E-02 \r\nE\r\n 9999999 \r\nF\r\n' \
  > inputs/awkward_scores.txt
printf '0 "Al" enter\n40 ctrl-break\n' > inputs/break.tape
printf '0 "Al" enter\n' > inputs/scores_shown.tape

# run_both NAME ARGS...: the runner with ARGS in NAME/native and in NAME/web, each a fresh
# copy of the inputs (scores.txt replaced by $scores when set, removed when it is "none").
run_both() {
  local name=$1 side
  shift
  for side in native web; do
    mkdir -p "$name/$side"
    cp inputs/* "$name/$side/"
    if [ "${scores:-}" = none ]; then
      rm "$name/$side/scores.txt"
    elif [ -n "${scores:-}" ]; then
      cp "inputs/$scores" "$name/$side/scores.txt"
    fi
    local start=$EPOCHREALTIME status=0
    if [ "$side" = native ]; then
      (cd "$name/$side" && "$build_dir/trench-headless" "$@" > stdout 2> stderr) || status=$?
    else
      (cd "$name/$side" && node "$web_dir/trench-headless.js" "$@" > stdout 2> stderr) || status=$?
    fi
    echo "$status" > "$name/$side/status"
    # A message may name the folder it played in, which differs by side.
    sed -i "s|$PWD/$name/$side|FOLDER|g" "$name/$side/stderr"
    seconds[$side]=$(awk "BEGIN { printf \"%.3f\", $EPOCHREALTIME - $start }")
  done
  if ! diff -r "$name/native" "$name/web" > "$name.diff"; then
    echo "$name: the WebAssembly runner differs from the desktop's:"
    head -n 20 "$name.diff"
    exit 1
  fi
  echo "$name: the same ($(tail -n 1 "$name/native/stdout"), status $(cat "$name/native/status"))"
}
declare -A seconds

run_both long --flight-only --tape long.tape --trace trace.jsonl
echo "long flight: 20000 frames in ${seconds[native]} s on the desktop, ${seconds[web]} s on node"
awk "BEGIN { printf \"WebAssembly: %.0f frames a second under node\\n\", 20000 / ${seconds[web]} }"
run_both short --flight-only --tape short.tape --trace trace.jsonl --frames frames
run_both one_cycle --tape one_cycle.tape --trace trace.jsonl --frames frames
run_both cycles --tape cycles.tape --trace trace.jsonl
scores=awkward_scores.txt run_both names --tape names.tape --trace trace.jsonl --frames frames
run_both break --tape break.tape --trace trace.jsonl
run_both read_limit --tape cycles.tape --max-reads 500 --trace trace.jsonl
# A tape that runs out while the high-score screen shows ends at the screen's first
# read: the flight's frames and one repaint, not the read limit.
run_both scores_shown --tape scores_shown.tape --trace trace.jsonl --frames frames
[ "$(tail -n 1 scores_shown/native/stdout)" = "end: tape-end" ] ||
  { echo "scores_shown: $(tail -n 1 scores_shown/native/stdout), not end: tape-end"; exit 1; }
flight_frames=$(grep -c '"flight"' scores_shown/native/trace.jsonl)
[ "$(ls scores_shown/native/frames | wc -l)" -eq $((flight_frames + 1)) ] ||
  { echo "scores_shown: not $flight_frames flight frames and one repaint"; exit 1; }
scores=none run_both no_scores --tape names.tape --trace trace.jsonl
run_both help --help
run_both bad_option --frames
[ "$(ls short/native/frames | wc -l)" -eq 300 ] || { echo "short: not 300 frames"; exit 1; }

# PNG pictures need libpng, which the WebAssembly build leaves out: it says so at once.
status=0
(cd short/web && node "$web_dir/trench-headless.js" --tape short.tape --png pictures) \
  > png.out 2>&1 || status=$?
[ "$status" -eq 2 ] && grep -q "no PNG" png.out || { echo "--png: status $status"; cat png.out; exit 1; }
echo "ok"
