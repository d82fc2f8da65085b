#!/usr/bin/env bash
# The same as browser_builds.sh in Debian's firefox-esr. Skipped (77) without firefox-esr
# or the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
command -v firefox-esr >/dev/null || { echo "no firefox-esr"; exit 77; }
node "$source_dir/tests/browser/builds_test.js" firefox "$page_dir" "$web_dir/page-other" "$work"
echo "ok"
