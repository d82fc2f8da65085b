#!/usr/bin/env bash
# Reduced flashing: one game (a steered flight to its end, then five seconds of the
# high-score screen) replayed with and without --reduce-flashing. The game is the same
# (trace and score table byte for byte, the same count of frames); without the option
# the frames change luminance thirty times a second (the trench's two blues, the table's
# colours), with it at most three times in any second, flight and high-score screen
# each (luminance_changes.py says what counts).
source "$(dirname "$0")/work_folder.bash" "$@"

python3 - > game.tape <<'PY'
print('0 "Flo" enter')
for read in range(60, 75):
    print(read, "right")
for read in range(150, 160):
    print(read, "up")
print(520, "esc")
PY
for how in plain steady; do
  mkdir "$how"
  cp "$build_dir/ql.pic" "$source_dir/assets/scores.txt" "$how/"
  option=()
  [[ $how == steady ]] && option=(--reduce-flashing)
  (cd "$how" && "$build_dir/trench-headless" --tape ../game.tape --trace trace.jsonl \
    --frames frames "${option[@]}" > out.txt)
done
cmp plain/trace.jsonl steady/trace.jsonl
cmp plain/scores.txt steady/scores.txt
cmp plain/out.txt steady/out.txt
frames=$(ls plain/frames | wc -l)
flight=$(($(grep -c '"frame"' plain/trace.jsonl)))
[[ $frames -eq $(ls steady/frames | wc -l) && $frames -gt $((flight + 120)) ]] ||
  { echo "frame counts: $frames and $(ls steady/frames | wc -l), flight $flight"; exit 1; }

# The flight's frames, and the high-score screen's, measured apart.
for how in plain steady; do
  mkdir "$how/flight" "$how/scores"
  ls "$how/frames" | sed -n "1,${flight}s|^|$how/frames/|p" | xargs mv -t "$how/flight"
  mv "$how"/frames/* "$how/scores/"
done
rate() { python3 "$source_dir/tests/e2e/luminance_changes.py" "$1" | cut -d' ' -f1; }
for part in flight scores; do
  plain=$(rate "plain/$part")
  steady=$(rate "steady/$part")
  echo "$part: at most $plain luminance changes a second as drawn, $steady with reduced flashing"
  ((plain > 3)) || { echo "the $part's frames as drawn do not flash: the measure is wrong"; exit 1; }
  ((steady <= 3)) || { echo "the $part flashes $steady times a second with reduced flashing"; exit 1; }
done
echo "ok"
