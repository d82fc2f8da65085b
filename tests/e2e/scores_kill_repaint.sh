#!/usr/bin/env bash
# A game killed (SIGKILL) while its high-score screen repaints keeps its score: the new
# table is in scores.txt before the screen first shows, and no temporary file remains.
source "$(dirname "$0")/work_folder.bash" "$@"
python3 - "$build_dir" "$source_dir" <<'DRIVE'
import signal, sys
sys.path.insert(0, sys.argv[2] + "/tests/e2e")
from high_score_games import *

start_folder()
before = scores()
game = start_repainting("KILLED", repaints=20_000)
game.send_signal(signal.SIGKILL)
game.wait()
after = scores()
if b"\r\nKILLED\r\n" not in after:
    fail(f"the killed game's score is lost: {after!r}")
# The score replaced the lowest entry, and the rest is the old table.
if after.replace(b" 350 \r\nKILLED\r\n", b"") != before.replace(b" 100 \r\nRookie\r\n", b""):
    fail(f"the table is not the old one with the new score: {after!r}")
if leftovers():
    fail(f"temporary files remain: {leftovers()}")
DRIVE
echo "ok"
