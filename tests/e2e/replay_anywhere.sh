#!/usr/bin/env bash
# trench-headless where the player is: in a folder with the game's files it plays on
# them (and says so); in one without (a home folder, /) on a copy of the installed
# defaults, leaving the folder as it was, with the same end as in a folder seeded with
# them. A folder with only one of the files names the missing one and the folder. A
# game's folder that a first start killed midway left a copy's temporary in is cleaned
# at the next start.
source "$(dirname "$0")/work_folder.bash" "$@"
headless=$build_dir/trench-headless
fail() {
  echo "FAIL: $*"
  exit 1
}
printf '0 "Ann" enter\n' >"$work/game.txt"
mkdir seeded home only-scores
cp "$build_dir/share/trench/ql.pic" "$build_dir/share/trench/scores.txt" seeded/
cp "$build_dir/share/trench/scores.txt" only-scores/

(cd seeded && "$headless" --tape ../game.txt >out.txt 2>err.txt) || fail "seeded: $(cat seeded/err.txt)"
grep -qx "trench-headless: ql.pic and scores.txt from the current folder" seeded/err.txt ||
  fail "seeded: $(cat seeded/err.txt)"
for folder in "$work/home" /; do
  (cd "$folder" && "$headless" --tape "$work/game.txt" >"$work/out.txt" 2>"$work/err.txt") ||
    fail "from $folder: $(cat "$work/err.txt")"
  cmp -s "$work/out.txt" seeded/out.txt || fail "from $folder: $(cat "$work/out.txt")"
  grep -q "^trench-headless: no ql.pic or scores.txt in the current folder, $folder: playing on the installed defaults of " \
    "$work/err.txt" || fail "from $folder: $(cat "$work/err.txt")"
done
[ -z "$(ls -A home)" ] || fail "the run wrote in the home folder: $(ls -A home)"
! ls "$TMPDIR" | grep -q '^trench-replay-' || fail "the copy of the defaults was left: $(ls "$TMPDIR")"

status=0
(cd only-scores && "$headless" --tape ../game.txt >out.txt 2>err.txt) || status=$?
[ "$status" = 1 ] && [ "$(tail -n1 only-scores/out.txt)" = "end: error File not found" ] ||
  fail "without ql.pic: status $status, $(cat only-scores/out.txt)"
grep -qx "trench-headless: scores.txt from the current folder" only-scores/err.txt &&
  grep -qx "trench-headless: no ql.pic in the current folder, $work/only-scores" only-scores/err.txt ||
  fail "without ql.pic: $(cat only-scores/err.txt)"

# A first start killed while it copied the defaults; the game's window cannot open here,
# but the folder is made ready first.
mkdir data
echo "part of a pic" >data/.ql.pic.Ab12Cd
touch -d '2 minutes ago' data/.ql.pic.Ab12Cd
echo "a copy under way" >data/.scores.txt.Xy34Zw
SDL_VIDEODRIVER=none_such XDG_CONFIG_HOME=$work/config "$build_dir/trench" --data-dir data \
  >/dev/null 2>&1 || true
[ -f data/ql.pic ] || fail "the folder was not seeded"
[ ! -e data/.ql.pic.Ab12Cd ] || fail "the killed start's temporary is still there"
[ -e data/.scores.txt.Xy34Zw ] || fail "a temporary only seconds old was removed"
echo "PASS (from a seeded folder, from home and from /; a missing file named; a killed seed cleaned)"
