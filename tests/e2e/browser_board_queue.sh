#!/usr/bin/env bash
# The page's tapes that wait in the browser while the board is down and go at the next
# load, and the board's pages (periods, a player, a game) in a reader's time zone, in
# Debian's chromium, headless (tests/browser/board_queue_test.js). Skipped (77) without
# the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
# A reader far from UTC, so that a time left in UTC shows.
TZ=Pacific/Auckland node "$source_dir/tests/browser/board_queue_test.js" \
  "$work" "$build_dir/trench-board" --data-dir "$work/board" --page-dir "$page_dir" \
  --submissions-per-minute 0
