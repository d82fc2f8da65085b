#!/usr/bin/env bash
# Touch and keyboard on the page (TRENCH_WEB_BUILD_DIR, default build-web) in Debian's
# chromium, driven by tests/browser/touch_keys_test.js: composition, a sliding finger, no
# scroll or zoom, notes that never move the picture, full screen with the buttons, Tab,
# Enter and Space on the page's buttons. TRENCH_BROWSER_SHOTS names a folder for its
# screenshot. Skipped (77) without the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
node "$source_dir/tests/browser/touch_keys_test.js" "$page_dir" "$work"
if [ -n "${TRENCH_BROWSER_SHOTS:-}" ]; then
  mkdir -p "$TRENCH_BROWSER_SHOTS" && cp ./*.png "$TRENCH_BROWSER_SHOTS/"
fi
echo "ok"
