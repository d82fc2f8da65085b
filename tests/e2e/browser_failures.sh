#!/usr/bin/env bash
# The page (TRENCH_WEB_BUILD_DIR, default build-web) in Debian's chromium, driven by
# tests/browser/failures_test.js: a missing trench.wasm, the page opened as a file, no
# JavaScript, a tape the network fails, one on another server, a missing one: each is
# said on the page. A tape with a NUL byte and one over the limit are refused with the
# desktop's messages; an empty tape ends as on the desktop; ?flight-only plays a
# flight-only tape picture for picture as --flight-only does. A setting of the address
# with a line break, and an unknown one, are refused and shown; without sound (no audio
# device, resume refused) the game plays on and the page says so. Skipped (77) without
# the page's build.
source "$(dirname "$0")/work_folder.bash" "$@"
source "$(dirname "$0")/browser_setup.bash"

printf '0 up\n\0\n' > nul.tape
head -c $((16 * 1024 * 1024 + 1)) /dev/zero | tr '\0' '#' > big.tape
: > empty.tape
cat > flight.tape <<'TAPE'
10 left left
40 up
70 right
TAPE
node "$source_dir/tests/browser/failures_test.js" "$page_dir" "$work" "$build_dir"
echo "ok"
