#!/usr/bin/env bash
# What trench-headless writes where the player asks (--trace, --frames, --png), and the
# other tools' outputs (trench-tapegen's tape, trench-picture's and trench-font-sheet's
# pictures), are kept as the game's frame log is, in a game folder: the game's files, a
# FIFO, a link and a file of other contents are refused at once (status 2, trench-picture's
# 1) and left as they were; an earlier trace, dump, tape or title picture is written over.
# Under a file size limit ("ulimit -f") no tool is killed (SIGXFSZ): each ends with its
# status and "File too large", the trace holding whole lines only.
source "$(dirname "$0")/work_folder.bash" "$@"
headless=$build_dir/trench-headless
cp "$build_dir/share/trench/ql.pic" "$build_dir/share/trench/scores.txt" .
"$build_dir/trench-tapegen" --frames 300 flight.tape >/dev/null
fail() {
  echo "FAIL: $*"
  exit 1
}
mkdir outside frames pngs
echo private >outside/private.txt
mkfifo fifo
ln -s outside/private.txt link.json
ln -s ../outside/private.txt frames/000000.bin
ln -s ../outside/private.txt pngs/000000.png
echo "my notes" >notes.txt
md5sum ql.pic scores.txt outside/private.txt notes.txt >before.md5

# Each refused, at once, naming the file and why.
refused() {
  local why=$1
  shift
  local status=0
  timeout 10 "$headless" --flight-only --tape flight.tape "$@" >out.txt 2>err.txt || status=$?
  [ "$status" = 2 ] || fail "$*: status $status, not 2 ($(cat err.txt))"
  grep -q "$why" err.txt || fail "$*: \"$(cat err.txt)\" does not say \"$why\""
}
refused "cannot write the trace scores.txt: it is the game's scores.txt" --trace scores.txt
refused "cannot write the trace ql.pic: it is the game's ql.pic" --trace ql.pic
refused "cannot write the trace scores.txt.lock: it is the game's scores.txt" --trace scores.txt.lock
refused "cannot write the trace fifo: it is not a regular file" --trace fifo
refused "cannot write the trace link.json: it is a symbolic link, which is not followed" \
  --trace link.json
refused "cannot write the trace notes.txt: it holds something other than the trace" \
  --trace notes.txt
refused "cannot write the frame frames/000000.bin: it is a symbolic link" --frames frames
refused "cannot write the frame pngs/000000.png: it is a symbolic link" --png pngs
# The other tools' outputs, the same: refused with their status, naming the file and why.
tool_refused() {
  local expected=$1 why=$2
  shift 2
  local status=0
  timeout 10 "$@" >out.txt 2>err.txt || status=$?
  [ "$status" = "$expected" ] || fail "$*: status $status, not $expected ($(cat err.txt))"
  grep -q "$why" err.txt || fail "$*: \"$(cat err.txt)\" does not say \"$why\""
}
"$build_dir/trench-picture" to-png ql.pic title.png || fail "to-png: the title picture"
tool_refused 2 "cannot write the tape scores.txt: it is the game's scores.txt" \
  "$build_dir/trench-tapegen" --frames 10 scores.txt
tool_refused 2 "cannot write the tape fifo: it is not a regular file" \
  "$build_dir/trench-tapegen" --frames 10 fifo
tool_refused 2 "cannot write the tape notes.txt: it holds something other than the tape" \
  "$build_dir/trench-tapegen" --frames 10 notes.txt
tool_refused 1 "cannot write the picture scores.txt.lock: it is the game's scores.txt.lock" \
  "$build_dir/trench-picture" to-png ql.pic scores.txt.lock
tool_refused 1 "cannot write the title picture scores.txt: it is the game's scores.txt" \
  "$build_dir/trench-picture" to-pic title.png scores.txt
tool_refused 1 "cannot write the title picture notes.txt: it holds something other than the title picture" \
  "$build_dir/trench-picture" to-pic title.png notes.txt
tool_refused 1 "cannot write the picture link.json: it is a symbolic link" \
  "$build_dir/trench-font-sheet" link.json
md5sum -c --quiet before.md5 || fail "a refused output changed a file"
# A title picture is made over the game's own (what to-pic is for), a tape over a tape.
"$build_dir/trench-picture" to-pic title.png ql.pic || fail "to-pic over ql.pic"
"$build_dir/trench-tapegen" --frames 10 flight.tape >/dev/null || fail "a tape over a tape"
"$build_dir/trench-tapegen" --frames 300 flight.tape >/dev/null

# An earlier trace and earlier dumps are written over, the same again.
rm frames/000000.bin pngs/000000.png
for round in 1 2; do
  "$headless" --flight-only --tape flight.tape --trace trace.json --frames frames --png pngs \
    >out.txt 2>err.txt || fail "round $round: $(cat err.txt)"
  md5sum trace.json frames/000299.bin pngs/000299.png >"round$round.md5"
done
cmp -s round1.md5 round2.md5 || fail "the second run wrote other outputs"

# A file size limit of 16 blocks (8 KiB): no SIGXFSZ, whole lines only.
status=0
(
  ulimit -f 16
  exec "$headless" --flight-only --tape flight.tape --trace limited.json >out.txt 2>err.txt
) || status=$?
[ "$status" = 2 ] || fail "under a file size limit: status $status, not 2 ($(cat err.txt))"
grep -q "cannot write the trace limited.json: File too large" err.txt ||
  fail "under a file size limit: $(cat err.txt)"
[ ! -s limited.json ] || [ "$(tail -c 1 limited.json | od -An -c | tr -d ' ')" = '\n' ] ||
  fail "the trace ends in part of a line"
# The other tools under a limit of one block: each says so and ends with its status.
limited() {
  local expected=$1 why=$2
  shift 2
  local status=0
  (
    ulimit -f 1
    exec "$@" >out.txt 2>err.txt
  ) || status=$?
  [ "$status" = "$expected" ] || fail "$* under a file size limit: status $status, not $expected"
  grep -q "$why: File too large" err.txt || fail "$* under a file size limit: $(cat err.txt)"
}
limited 2 "cannot write the tape big.tape" "$build_dir/trench-tapegen" --frames 300 big.tape
limited 1 "cannot write the picture big.png" "$build_dir/trench-picture" to-png ql.pic big.png
limited 1 "cannot write the title picture big.pic" "$build_dir/trench-picture" to-pic title.png big.pic
limited 1 "cannot write the picture sheet.png" "$build_dir/trench-font-sheet" sheet.png
echo "PASS (refused by every tool: the game's files, a FIFO, links, another file; a file size limit ends the run with whole lines)"
