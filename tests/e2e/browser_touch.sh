#!/usr/bin/env bash
# The page (TRENCH_WEB_BUILD_DIR, default build-web) on a touch-emulated phone in Debian's
# chromium, driven by tests/browser/touch_test.js: buttons for the game's keys, large
# enough and clear of the picture; a whole game played by touch alone, whose tape
# replayed natively makes the same score table. TRENCH_BROWSER_SHOTS names a folder for
# the screenshots (phone both ways up, a desktop window). Skipped (77) without the page's
# build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
node "$source_dir/tests/browser/touch_test.js" "$page_dir" "$work" "$build_dir"
if [ -n "${TRENCH_BROWSER_SHOTS:-}" ]; then
  mkdir -p "$TRENCH_BROWSER_SHOTS" && cp ./*.png "$TRENCH_BROWSER_SHOTS/"
fi
echo "ok"
