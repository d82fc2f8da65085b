#!/usr/bin/env bash
# A game flown with a game controller on the page (TRENCH_WEB_BUILD_DIR, default
# build-web) in Debian's chromium, through a stand-in for the Gamepad API, driven by
# tests/browser/gamepad_test.js; its tape replayed natively makes the same score table.
# TRENCH_BROWSER_SHOTS names a folder for its screenshot. Skipped (77) without the page's
# build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
node "$source_dir/tests/browser/gamepad_test.js" "$page_dir" "$work" "$build_dir"
if [ -n "${TRENCH_BROWSER_SHOTS:-}" ]; then
  mkdir -p "$TRENCH_BROWSER_SHOTS" && cp ./*.png "$TRENCH_BROWSER_SHOTS/"
fi
echo "ok"
