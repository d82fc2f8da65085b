#!/usr/bin/env bash
# The page (TRENCH_WEB_BUILD_DIR, default build-web) in Debian's firefox-esr, driven by
# tests/browser/firefox_test.js through WebDriver BiDi: a replayed tape shows the
# headless runner's frame dumps picture for picture; a missing trench.wasm is said on
# the page; two tabs on plain http from a host name keep both scores; with site data
# blocked a whole game plays with the table in memory; after one visit a reload plays
# with the server gone. Skipped (77) without firefox-esr or the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
command -v firefox-esr >/dev/null || { echo "no firefox-esr"; exit 77; }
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
  "$build_dir/trench-headless" --tape ../replay.tape --frames ../frames > /dev/null)
node "$source_dir/tests/browser/firefox_test.js" "$page_dir" "$work"
if [ -n "${TRENCH_BROWSER_SHOTS:-}" ]; then
  mkdir -p "$TRENCH_BROWSER_SHOTS" && cp ./*.png "$TRENCH_BROWSER_SHOTS/"
fi
echo "ok"
