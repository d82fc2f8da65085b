#!/usr/bin/env bash
# The board behind nginx as the installed sample site sets it up (see board_nginx.py):
# a tape over https from trench-submit, trusting the test's own CA, is answered 201, and
# two clients behind the proxy keep rate-limit buckets of their own.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] && command -v openssl >/dev/null || { echo "SKIP: no nginx or openssl"; exit 77; }
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
python3 "$source_dir/tests/e2e/board_nginx.py" "$build_dir" "$source_dir" "$work_dir" "$nginx"
