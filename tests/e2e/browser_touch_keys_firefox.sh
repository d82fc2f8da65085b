#!/usr/bin/env bash
# The keyboard half of browser_touch_keys.sh in Debian's firefox-esr: Shift+Tab from the
# title, Tab in the flight, Enter and Space on the page's buttons unheard by the game,
# the canvas's role and label. Skipped (77) without firefox-esr or the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
command -v firefox-esr >/dev/null || { echo "no firefox-esr"; exit 77; }
node "$source_dir/tests/browser/touch_keys_test.js" "$page_dir" "$work" firefox
echo "ok"
