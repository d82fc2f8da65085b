#!/usr/bin/env bash
# The page's tapes that wait in the browser while the board is down and go at the next
# load, and the board's pages (periods, a player, a game) in a reader's time zone, in
# Debian's chromium, headless (tests/browser/board_queue_test.js). Skipped (77) without
# the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
web_dir=${TRENCH_WEB_BUILD_DIR:-$source_dir/build-web}
page_dir=$web_dir/page
if [ ! -f "$page_dir/trench.wasm" ]; then
  echo "no page built in $page_dir (scripts/test makes it)"
  exit 77
fi
# puppeteer-core as the lock file pins it, installed beside the web build.
node_dir=$web_dir/browser-tests
if ! cmp -s "$source_dir/tests/browser/package-lock.json" "$node_dir/package-lock.json" ||
  [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$node_dir"
  cp "$source_dir/tests/browser/package.json" "$source_dir/tests/browser/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
# A reader far from UTC, so that a time left in UTC shows.
TZ=Pacific/Auckland NODE_PATH=$node_dir/node_modules node "$source_dir/tests/browser/board_queue_test.js" \
  "$work" "$build_dir/trench-board" --data-dir "$work/board" --page-dir "$page_dir" \
  --submissions-per-minute 0
