#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the programs find their share folder beside
# them there, the desktop entry and the metainfo pass their validators, the manual
# pages render, and the installed game seeds a fresh data folder.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
for tool in desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (Debian packages desktop-file-utils, appstream, man-db)"
    exit 77
  fi
done
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
prefix="$work_dir/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for program in trench trench-replay trench-headless trench-picture trench-tapegen \
  trench-font-sheet trench-board trench-submit; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
for file in share/trench/ql.pic share/trench/scores.txt share/icons/hicolor/48x48/apps/trench.png \
  share/icons/hicolor/256x256/apps/trench.png share/man/man6/trench.6.gz \
  share/man/man1/trench-board.1.gz lib/systemd/system/trench-board.service \
  share/doc/trench/nginx-trench-board.conf; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
desktop-file-validate "$prefix"/share/applications/*.desktop || fail "the desktop entry"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml >"$work_dir/as.txt" ||
  fail "the metainfo: $(cat "$work_dir/as.txt")"
for page in "$prefix"/share/man/man*/*.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
MANWIDTH=80 man -l "$prefix/share/man/man6/trench.6.gz" 2>/dev/null | grep -q -- '--fps N' ||
  fail "the game's manual lacks its options"
MANWIDTH=80 man -l "$prefix/share/man/man1/trench-board.1.gz" 2>/dev/null | grep -q -- '--listen' ||
  fail "the board's manual lacks its options"
# The installed board finds its replay process and the game's files, and serves.
"$prefix/bin/trench-board" --listen 127.0.0.1:0 --data-dir "$work_dir/board" 2>"$work_dir/board.log" &
board=$!
for _ in $(seq 100); do grep -q "serving on" "$work_dir/board.log" && break; sleep 0.1; done
kill "$board"
wait "$board" || fail "the installed board: $(cat "$work_dir/board.log")"
grep -q "serving on" "$work_dir/board.log" || fail "the installed board: $(cat "$work_dir/board.log")"
grep -qx "ExecStart=$prefix/bin/trench-board --data-dir /var/lib/trench-board" \
  "$prefix/lib/systemd/system/trench-board.service" || fail "the board's unit starts no board"

# Without a display the game still makes and seeds its folder before it stops (status 1).
export XDG_DATA_HOME="$work_dir/data" XDG_CONFIG_HOME="$work_dir/config"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$prefix/bin/trench" 2>/dev/null
cmp "$XDG_DATA_HOME/trench/ql.pic" "$prefix/share/trench/ql.pic" || fail "ql.pic not seeded"
cmp "$XDG_DATA_HOME/trench/scores.txt" "$prefix/share/trench/scores.txt" ||
  fail "scores.txt not seeded"
echo "PASS"
