#!/usr/bin/env bash
# windows_replay.sh WINDOWS_BUILD SOURCE_DIR LIBRARIES [DESKTOP_BUILD]: the Windows
# programs under wine make the same bytes as the desktop's build (DESKTOP_BUILD, default
# SOURCE_DIR/build, made by scripts/test): the title picture converted, the tapes the
# tape maker flies, and every replay of them by trench-headless: its trace, every frame
# dump and PNG picture, the end line, standard error, the exit status and the scores.txt
# it leaves. The tapes: a long steered flight, a short one with its frames and pictures,
# whole cycles (with frames, and with typed names over a table of awkward numbers), a
# Ctrl+Break, a read limit, a tape that runs out on the high-score screen, a missing
# scores.txt, and a bad command line. It ends with the table of what it compared.
# Skipped (77) without a desktop build.
set -euo pipefail
windows_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
libraries=$3
desktop_dir=${4:-$source_dir/build}
if [ ! -x "$desktop_dir/trench-headless" ]; then
  echo "no desktop build in $desktop_dir (scripts/test makes it)"
  exit 77
fi
desktop_dir=$(cd "$desktop_dir" && pwd)
wine_run=("$source_dir/scripts/windows.d/wine-run" "$libraries")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# side_run SIDE PROGRAM ARGS...: a program of the desktop's build or the Windows one.
side_run() {
  local side=$1 program=$2
  shift 2
  if [ "$side" = desktop ]; then
    "$desktop_dir/$program" "$@"
  else
    "${wine_run[@]}" "$windows_dir/$program.exe" "$@"
  fi
}

# The inputs, each made on both sides and compared before they are used.
for side in desktop windows; do
  mkdir -p "made/$side"
  (cd "made/$side" &&
    side_run "$side" trench-picture to-pic "$source_dir/assets/title.png" ql.pic &&
    side_run "$side" trench-tapegen --frames 20000 long.tape >/dev/null &&
    side_run "$side" trench-tapegen --frames 300 short.tape >/dev/null &&
    cp "$source_dir/assets/scores.txt" scores.txt &&
    side_run "$side" trench-tapegen --cycles 1 one_cycle.tape >/dev/null &&
    side_run "$side" trench-tapegen --cycles 4 cycles.tape >/dev/null)
done
diff -r made/desktop made/windows > made.diff ||
  { echo "the title picture or the tapes differ:"; head -n 20 made.diff; exit 1; }
cmp made/desktop/ql.pic "$desktop_dir/ql.pic"
mkdir inputs
cp made/desktop/* inputs/
cp "$source_dir/assets/scores.txt" inputs/scores.txt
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

table=()
# replay NAME ARGS...: trench-headless with ARGS in NAME/desktop and in NAME/windows,
# each a fresh copy of the inputs (scores.txt replaced by $scores when set, removed when
# it is "none"); the two folders must be the same, byte for byte.
replay() {
  local name=$1 side
  shift
  for side in desktop windows; do
    mkdir -p "$name/$side"
    cp inputs/* "$name/$side/"
    if [ "${scores:-}" = none ]; then
      rm "$name/$side/scores.txt"
    elif [ -n "${scores:-}" ]; then
      cp "inputs/$scores" "$name/$side/scores.txt"
    fi
    local start=$EPOCHREALTIME status=0
    (cd "$name/$side" && side_run "$side" trench-headless "$@" > stdout 2> stderr) || status=$?
    echo "$status" > "$name/$side/status"
    # A message may name the run's folder, the one thing that differs between the sides.
    local here=$work/$name/$side
    [ "$side" = windows ] && here=Z:${here//\//\\}
    HERE=$here perl -pi -e 's/\Q$ENV{HERE}\E/FOLDER/g' "$name/$side/stderr"
    seconds[$side]=$(awk "BEGIN { printf \"%.2f\", $EPOCHREALTIME - $start }")
  done
  if ! diff -r "$name/desktop" "$name/windows" > "$name.diff"; then
    echo "$name: the Windows build differs from the desktop's:"
    head -n 20 "$name.diff"
    exit 1
  fi
  # The score table left behind, and whether the game wrote a new one.
  if [ -f "$name/desktop/scores.txt" ]; then
    tables=$((tables + 1))
    cmp -s "$name/desktop/scores.txt" "inputs/${scores:-scores.txt}" || new_tables=$((new_tables + 1))
  fi
  local frames=0 dumps=0 pictures=0
  [ -f "$name/desktop/trace.jsonl" ] && frames=$(grep -c '"flight"' "$name/desktop/trace.jsonl" || true)
  [ -d "$name/desktop/frames" ] && dumps=$(ls "$name/desktop/frames" | wc -l)
  [ -d "$name/desktop/pictures" ] && pictures=$(ls "$name/desktop/pictures" | wc -l)
  table+=("$(printf '%-12s %7s %6s %5s %9s %7s %7s  %s' "$name" "$frames" "$dumps" "$pictures" \
    "$(du -sb "$name/desktop" | cut -f1)" "${seconds[desktop]}" "${seconds[windows]}" \
    "$(tail -n 1 "$name/desktop/stdout"), status $(cat "$name/desktop/status")")")
}
declare -A seconds
tables=0 new_tables=0

replay long --flight-only --tape long.tape --trace trace.jsonl
replay short --flight-only --tape short.tape --trace trace.jsonl --frames frames --png pictures
replay one_cycle --tape one_cycle.tape --trace trace.jsonl --frames frames
replay cycles --tape cycles.tape --trace trace.jsonl
scores=awkward_scores.txt replay names --tape names.tape --trace trace.jsonl --frames frames
replay break --tape break.tape --trace trace.jsonl
replay read_limit --tape cycles.tape --max-reads 500 --trace trace.jsonl
replay scores_shown --tape scores_shown.tape --trace trace.jsonl --frames frames
scores=none replay no_scores --tape names.tape --trace trace.jsonl
replay bad_option --frames
[ "$(ls short/desktop/frames | wc -l)" -eq 300 ] || { echo "short: not 300 frames"; exit 1; }

# The table goes to standard output and to WINDOWS_BUILD/windows-replay.txt, which
# scripts/windows shows after the tests.
exec > >(tee "$windows_dir/windows-replay.txt")
echo "The same bytes under wine as on the desktop (tapes made on both sides and compared too):"
printf '%-12s %7s %6s %5s %9s %7s %7s  %s\n' tape frames dumps PNGs bytes desktop wine end
printf '%s\n' "${table[@]}"
total_frames=0 total_dumps=0 total_pictures=0
for name in long short one_cycle cycles names break read_limit scores_shown no_scores; do
  [ -f "$name/desktop/trace.jsonl" ] &&
    total_frames=$((total_frames + $(grep -c '"flight"' "$name/desktop/trace.jsonl" || true)))
  [ -d "$name/desktop/frames" ] && total_dumps=$((total_dumps + $(ls "$name/desktop/frames" | wc -l)))
  [ -d "$name/desktop/pictures" ] &&
    total_pictures=$((total_pictures + $(ls "$name/desktop/pictures" | wc -l)))
done
tapes=$(ls inputs/*.tape | wc -l)
echo "${#table[@]} runs of $tapes tapes, $total_frames traced frames, $total_dumps frame dumps," \
  "$total_pictures PNGs, $tables score tables ($new_tables rewritten by the game): the same"
