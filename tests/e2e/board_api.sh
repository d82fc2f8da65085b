#!/usr/bin/env bash
# The score board end to end, on loopback: tapes of whole games give the names and
# scores of their headless replays, once each however often and however long they are
# sent; an edited tape gives the edited flight's score and claims beside a tape are
# ignored; hostile input gets its fixed status and message and the board answers on;
# the page escapes names; submissions are rate limited per address; SIGTERM finishes a
# replay under way and closes the database.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
ulimit -n 4096 2>/dev/null || true
python3 "$source_dir/tests/e2e/board_api.py" "$build_dir" "$source_dir" "$work_dir"
