#!/usr/bin/env bash
# The score board's end-to-end run on PostgreSQL (a throwaway cluster, see
# postgresql_cluster.py) as on SQLite: every check holds, and both leave the same board.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
if ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  echo "SKIP: PostgreSQL is not installed (Debian package postgresql)"
  exit 77
fi
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
ulimit -n 4096 2>/dev/null || true
driver="$source_dir/tests/e2e/board_api.py"
mkdir "$work_dir/sqlite" "$work_dir/postgresql"
python3 "$driver" "$build_dir" "$source_dir" "$work_dir/sqlite" --dump "$work_dir/sqlite.json" >/dev/null
python3 "$driver" "$build_dir" "$source_dir" "$work_dir/postgresql" --postgresql \
  --dump "$work_dir/postgresql.json"
if ! cmp -s "$work_dir/sqlite.json" "$work_dir/postgresql.json"; then
  echo "FAIL: the boards differ:"
  diff <(python3 -m json.tool "$work_dir/sqlite.json") <(python3 -m json.tool "$work_dir/postgresql.json")
  exit 1
fi
echo "the same board of $(python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))))" "$work_dir/sqlite.json") games on both"
