#!/usr/bin/env bash
# The board's systemd unit: well formed, sandboxed to an exposure of 3.0 or less as
# systemd-analyze rates it, and restarted some seconds after a failure.
set -euo pipefail
source_dir=$(cd "$2" && pwd)
command -v systemd-analyze >/dev/null || { echo "SKIP: no systemd-analyze"; exit 77; }
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
unit=$work_dir/trench-board.service
sed 's#@TRENCH_BOARD_PROGRAM@#/usr/bin/trench-board#' "$source_dir/data/trench-board.service.in" >"$unit"
for line in RestartSec=5 "After=network-online.target postgresql.service"; do
  grep -qx "$line" "$unit" || { echo "FAIL: the unit has no $line"; exit 1; }
done
rating=$(systemd-analyze security --offline=yes --threshold=30 "$unit" 2>&1) || {
  echo "$rating" | tail -3
  echo "FAIL: the unit's exposure is above 3.0"
  exit 1
}
echo "PASS: $(echo "$rating" | tail -1)"
