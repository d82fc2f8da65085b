#!/usr/bin/env bash
# The page (TRENCH_WEB_BUILD_DIR, default build-web) offline in Debian's chromium, driven
# by tests/browser/offline_test.js: after one visit a reload with the network cut off
# plays, and a new build's service worker replaces the old cache. Skipped (77) without
# the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
node "$source_dir/tests/browser/offline_test.js" "$page_dir" "$work"
echo "ok"
