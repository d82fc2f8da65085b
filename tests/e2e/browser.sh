#!/usr/bin/env bash
# The game's page (TRENCH_WEB_BUILD_DIR, default build-web, made by scripts/test) in
# Debian's chromium, headless, driven by tests/browser/browser_test.js: a replayed tape
# shows the headless runner's frame dumps picture for picture, paced at 30 frames a
# second, and with ?reduce-flashing=yes its --reduce-flashing dumps; a whole cycle played with key events leaves a score table in IndexedDB that
# survives a reload and equals, byte for byte, the one its recorded tape makes headless;
# sound starts with the first key; the page plays without Web Audio. Also: the .wasm and
# .js of the page together hold at most 1 MB. Skipped (77) without the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"

size=$(($(stat -c %s "$page_dir/trench.wasm") + $(stat -c %s "$page_dir/trench.js")))
echo "page: trench.wasm and trench.js hold $size bytes"
[ "$size" -le $((1024 * 1024)) ] || { echo "more than 1 MB"; exit 1; }

cat > replay.tape <<'TAPE'
0 "Ann" enter
20 left left
60 up
90 right
150 down down
220 left
300 esc
TAPE
mkdir headless_replay
(cd headless_replay && cp ../ql.pic ../scores.txt . &&
  "$build_dir/trench-headless" --tape ../replay.tape --frames ../frames > /dev/null &&
  "$build_dir/trench-headless" --tape ../replay.tape --reduce-flashing --frames ../frames-steady > /dev/null)

node "$source_dir/tests/browser/browser_test.js" "$page_dir" "$work"
[ -n "${TRENCH_BROWSER_SHOTS:-}" ] && mkdir -p "$TRENCH_BROWSER_SHOTS" && cp ./*.png "$TRENCH_BROWSER_SHOTS/"

# The cycle's tape replayed headless rewrites the default table to the one IndexedDB holds.
mkdir headless_cycle
(cd headless_cycle && cp ../ql.pic ../scores.txt . &&
  "$build_dir/trench-headless" --tape ../cycle.tape > /dev/null)
if ! cmp headless_cycle/scores.txt stored_scores.txt; then
  echo "the page's score table differs from its tape's headless replay:"
  diff <(od -c headless_cycle/scores.txt) <(od -c stored_scores.txt) | head
  exit 1
fi
cmp -s scores.txt stored_scores.txt && { echo "the cycle's score did not enter the table"; exit 1; }
echo "scores: the page's table equals its tape's headless replay, byte for byte"
echo "ok"
