#!/usr/bin/env bash
# The board that players browse, end to end on loopback (board_browse.py): on SQLite, and
# on a throwaway PostgreSQL cluster when PostgreSQL is installed.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
mkdir "$work_dir/sqlite" "$work_dir/postgresql"
python3 "$source_dir/tests/e2e/board_browse.py" "$build_dir" "$source_dir" "$work_dir/sqlite"
if ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  python3 "$source_dir/tests/e2e/board_browse.py" "$build_dir" "$source_dir" "$work_dir/postgresql" \
    --postgresql
else
  echo "PostgreSQL: not installed, the SQLite run only"
fi
