#!/usr/bin/env bash
# Runs one test (the command given) with a home, XDG folders, a runtime folder and a
# temporary folder of its own, in one fresh folder that is removed afterwards: what the
# test or the programs it starts write there (chromium's profile, the sound library's
# cookie, the GL shader cache, npm's cache) never reaches the real home or temporary
# folder. A test that leaves anything in its temporary folder fails, naming it. (A test
# killed outright, as CTest does at its timeout, leaves its folder behind.)
set -uo pipefail
own=$(mktemp -d "${TMPDIR:-/tmp}/trench-e2e-XXXXXX") || exit 1
mkdir -m 700 "$own/home" "$own/tmp" "$own/runtime"

# npm goes on reading the user's own settings (a registry mirror, say).
[ -f "$HOME/.npmrc" ] && export npm_config_userconfig=$HOME/.npmrc
export HOME=$own/home TMPDIR=$own/tmp XDG_RUNTIME_DIR=$own/runtime
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache \
  XDG_DATA_HOME=$HOME/.local/share XDG_STATE_HOME=$HOME/.local/state
export PYTHONDONTWRITEBYTECODE=1

# The test runs as a child, so that an interrupted run (Ctrl+C, a TERM) still cleans up.
"$@" &
child=$!
trap 'kill "$child" 2>/dev/null; wait "$child"; rm -rf "$own"; exit 1' INT TERM HUP
status=0
wait "$child" || status=$?
trap - INT TERM HUP
left=$(cd "$TMPDIR" && ls -A)
if [ -n "$left" ] && [ "$status" -ne 77 ]; then
  echo "FAIL: the test left this in its temporary folder:" $left
  status=1
fi
rm -rf "$own"
exit "$status"
