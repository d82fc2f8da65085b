#!/usr/bin/env bash
# The score board's figures (docs/board-scaling.md): what verifying a tape costs a frame
# against the game alone (bench/board_verify_bench), then the load on loopback
# (bench/board_load.py): 50 clients submitting 2,000 distinct tapes while others read the
# board, on SQLite and on a throwaway PostgreSQL cluster, each also with SIGKILL of the
# board halfway. Usage: bench/board.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
"$build_dir/bench/board_verify_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '_median'
ulimit -n 4096 2>/dev/null || true
runs=("" "--kill")
if ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  runs+=("--postgresql" "--postgresql --kill")
else
  echo "PostgreSQL: skipped (not installed)"
fi
for run in "${runs[@]}"; do
  # shellcheck disable=SC2086
  python3 "$here/board_load.py" "$build_dir" $run
done
