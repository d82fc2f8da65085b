#!/usr/bin/env bash
# The offline copy in Debian's chromium, driven by tests/browser/builds_test.js: a bad
# trench.wasm served once (an error page, a file cut short) is healed, and with the page's
# two real builds deployed in turn while it reloads, every load runs one build's files; a
# failed second install of the build in charge leaves its copy whole.
# Skipped (77) without the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"
node "$source_dir/tests/browser/builds_test.js" chromium "$page_dir" "$web_dir/page-other" "$work"
echo "ok"
