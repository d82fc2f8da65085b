#!/usr/bin/env bash
# The page's score table (TRENCH_WEB_BUILD_DIR, default build-web) in Debian's chromium,
# driven by tests/browser/storage_test.js: two tabs on plain http from a host name, where
# the page is no secure context, finish their games together and both keep their scores;
# with site data blocked, and with the storage closed in mid-game, a whole game plays,
# its pictures (the high-score screen with its score) and its table in memory are the
# desktop's for its tape, and the page says the scores last until it is closed. Skipped
# (77) without the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
node "$source_dir/tests/browser/storage_test.js" "$page_dir" "$work" "$build_dir"
echo "ok"
