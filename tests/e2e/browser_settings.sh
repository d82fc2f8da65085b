#!/usr/bin/env bash
# The page's settings panel (TRENCH_WEB_BUILD_DIR, default build-web) in Debian's
# chromium, driven by tests/browser/settings_test.js: by keyboard and by touch, the
# desktop's refusals, the lines kept and used at the next start. TRENCH_BROWSER_SHOTS
# names a folder for its screenshots. Skipped (77) without the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
node "$source_dir/tests/browser/settings_test.js" "$page_dir" "$work" "$build_dir"
if [ -n "${TRENCH_BROWSER_SHOTS:-}" ]; then
  mkdir -p "$TRENCH_BROWSER_SHOTS" && cp ./*.png "$TRENCH_BROWSER_SHOTS/"
fi
echo "ok"
