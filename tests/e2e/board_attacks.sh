#!/usr/bin/env bash
# The score board under a client's attacks on loopback (see board_attacks.py): bodies
# where none is taken, compressed bodies, endless and slow heads, slow bodies, smuggled
# and pipelined requests, requests that are no clean HTTP; after each the board's memory
# stays within --memory, a bystander is answered within a second, and SIGTERM ends it
# within 2 s.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
ulimit -n 4096 2>/dev/null || true
python3 "$source_dir/tests/e2e/board_attacks.py" "$build_dir" "$source_dir" "$work_dir"
