#!/usr/bin/env bash
# The score board's figures (docs/board-scaling.md): what verifying a tape costs a frame
# against the game alone (bench/board_verify_bench), then the load on loopback
# (bench/board_load.py): 50 clients submitting 2,000 distinct tapes while others read the
# board, on SQLite and on a throwaway PostgreSQL cluster, each also with SIGKILL of the
# board halfway; and one against two boards on one PostgreSQL database, on flights of
# about 5,000 frames, one of the two killed halfway.
# With --games N: the load on boards that already hold N generated games, on both
# databases, five rounds in turns with five on an empty board (the figures by board size).
# Usage: bench/board.sh BUILD_DIR [--games N]
set -euo pipefail
build_dir=$(cd "$1" && pwd)
shift
games=0
if [ "${1:-}" = "--games" ]; then
  games=$2
fi
here=$(cd "$(dirname "$0")" && pwd)
ulimit -n 4096 2>/dev/null || true
postgresql=false
if ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  postgresql=true
else
  echo "PostgreSQL: skipped (not installed)"
fi
if [ "$games" != 0 ]; then
  python3 "$here/board_load.py" "$build_dir" --games "$games" --rounds 5
  if $postgresql; then
    python3 "$here/board_load.py" "$build_dir" --games "$games" --rounds 5 --postgresql
  fi
  exit 0
fi
"$build_dir/bench/board_verify_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '_median'
runs=("" "--kill")
if $postgresql; then
  # Long flights, two replay threads a board, so that two boards are not held back by the
  # machine's cores: the database's share is what differs.
  long="--postgresql --frames 5000 --tapes 2000 --workers 2"
  runs+=("--postgresql" "--postgresql --kill" "$long" "$long --processes 2" "$long --processes 2 --kill")
fi
for run in "${runs[@]}"; do
  # shellcheck disable=SC2086
  python3 "$here/board_load.py" "$build_dir" $run
done
