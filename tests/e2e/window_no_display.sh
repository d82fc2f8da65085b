#!/usr/bin/env bash
# Without a display the game cannot open its window: it says so on stderr and ends
# with status 1 at once, instead of running unseen and waiting for keys forever.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT

cd "$work_dir"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  XDG_CONFIG_HOME="$work_dir/config" timeout 10 "$build_dir/trench" --data-dir "$work_dir" >/dev/null 2>"$work_dir/stderr.txt" || status=$?
if [ "$status" != 1 ] || ! grep -q '^trench: .*window' "$work_dir/stderr.txt"; then
  echo "FAIL: status $status (expected 1), stderr:"
  cat "$work_dir/stderr.txt"
  exit 1
fi
echo "PASS"
