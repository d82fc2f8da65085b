#!/usr/bin/env bash
# Every program answers --help and --version on stdout with status 0, opening no window
# and writing no file, and refuses a bad option with one line and the usage on stderr,
# status 2.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
cd "$work_dir"
export XDG_DATA_HOME="$work_dir/data" XDG_CONFIG_HOME="$work_dir/config"
for program in trench trench-replay trench-headless trench-picture trench-tapegen \
  trench-font-sheet trench-submit; do
  for option in --help --version; do
    status=0
    env -u DISPLAY "$build_dir/$program" "$option" >out.txt 2>err.txt || status=$?
    [ "$status" = 0 ] || fail "$program $option: status $status: $(cat err.txt)"
    [ -s out.txt ] && [ ! -s err.txt ] || fail "$program $option: nothing on stdout, or stderr"
    rm out.txt err.txt
    [ -z "$(ls -A)" ] || fail "$program $option wrote $(ls -A)"
  done
  grep -q "^Usage: $program" <("$build_dir/$program" --help) || fail "$program --help: no usage"
  status=0
  "$build_dir/$program" --no-such-option >out.txt 2>err.txt || status=$?
  [ "$status" = 2 ] || fail "$program --no-such-option: status $status, expected 2"
  [ ! -s out.txt ] && grep -q "^$program: .*--no-such-option" err.txt &&
    grep -q "^Usage: $program" err.txt || fail "$program --no-such-option said: $(cat err.txt)"
  rm out.txt err.txt
done
status=0
"$build_dir/trench" --fps >/dev/null 2>err.txt || status=$?
[ "$status" = 2 ] && grep -q 'needs a value' err.txt || fail "--fps without a value: $status"
echo "PASS"
