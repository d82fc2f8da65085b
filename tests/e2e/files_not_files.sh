#!/usr/bin/env bash
# scores.txt and ql.pic that are no files: a FIFO (or a link to one) that an ordinary
# open would wait on for ever, a folder, a device. Each game ends with "Bad file mode"
# at once, where it opens the file (ql.pic at the title, scores.txt at game over).
source "$(dirname "$0")/work_folder.bash" "$@"
python3 - "$build_dir" "$source_dir" <<'DRIVE'
import os, subprocess, sys, time
sys.path.insert(0, sys.argv[2] + "/tests/e2e")
from high_score_games import *


def make(kind, name):
    if os.path.lexists(name):
        os.remove(name)
    if kind == "FIFO":
        os.mkfifo(name)
    elif kind == "link to a FIFO":
        os.mkfifo(name + ".fifo")
        os.symlink(name + ".fifo", name)
    elif kind == "folder":
        os.mkdir(name)
    elif kind == "device":
        os.symlink("/dev/zero", name)


for name in ("scores.txt", "ql.pic"):
    for kind in ("FIFO", "link to a FIFO", "folder", "device"):
        subprocess.run("rm -rf ./* ./.[!.]*", shell=True, check=True)
        start_folder()
        make(kind, name)
        began = time.monotonic()
        try:
            end, status, err = play("P", timeout=10)
        except subprocess.TimeoutExpired:
            fail(f"{name} as a {kind}: the game still waits after 10 s")
        took = time.monotonic() - began
        if end != "end: error Bad file mode" or status != 1:
            fail(f"{name} as a {kind}: {end!r}, status {status}")
        where = "load_picture" if name == "ql.pic" else "open_file"
        if f"Bad file mode in {where}" not in err:
            fail(f"{name} as a {kind}: reported as {err!r}")
        print(f"{name} as a {kind}: Bad file mode after {took:.2f} s")
DRIVE
echo "ok"
