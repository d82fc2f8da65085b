#!/usr/bin/env bash
# Tapes that cannot be played are refused before anything runs, with a message and
# status 2: a folder, a device, a FIFO, a file larger than the reader accepts. The
# largest tape accepted, one long quoted text (the costliest kind), stays within 256 MB.
source "$(dirname "$0")/work_folder.bash" "$@"
python3 - "$build_dir" <<'DRIVE'
import os, resource, subprocess, sys

runner = os.path.join(sys.argv[1], "trench-headless")
sanitized = "TRENCH_SANITIZE:STRING=address-undefined" in open(
    os.path.join(sys.argv[1], "CMakeCache.txt")).read()


def fail(message):
    sys.exit(f"FAIL: {message}")


def run(tape, *more):
    return subprocess.run([runner, "--tape", tape, *more], capture_output=True, text=True,
                          timeout=60)


os.mkdir("folder")
os.mkfifo("fifo")
open("huge.tape", "w").write("#" * (64 << 20))
refused = {"folder": "folder", "/dev/zero": "device", "fifo": "FIFO", "huge.tape": "too large"}
if os.geteuid() != 0:  # root reads every file
    open("unreadable.tape", "w").write("0 esc\n")
    os.chmod("unreadable.tape", 0)
    refused["unreadable.tape"] = "unreadable"
for tape, what in refused.items():
    done = run(tape)
    if done.returncode != 2 or "end:" in done.stdout or tape not in done.stderr:
        fail(f"a {what} tape: status {done.returncode}, {done.stdout!r} {done.stderr!r}")
    print(f"a {what} tape: {done.stderr.strip()}")

# The limit from the message, and a tape of exactly that size.
limit = int(run("huge.tape").stderr.split("larger than ")[1].split()[0])
open("largest.tape", "w").write('0 "' + "A" * (limit - 5) + '"\n')
assert os.path.getsize("largest.tape") == limit
done = run("largest.tape", "--flight-only", "--max-reads", "1")
if done.stdout.splitlines()[-1:] != ["end: read-limit"]:
    fail(f"the largest tape is refused: {done.stdout!r} {done.stderr!r}")
open("larger.tape", "w").write('0 "' + "A" * (limit - 4) + '"\n')
if run("larger.tape").returncode != 2:
    fail("a tape one byte above the limit is accepted")
peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"largest tape {limit} bytes; peak memory of any run {peak_mb:.0f} MB")
if not sanitized and peak_mb > 256:
    fail(f"the largest tape took {peak_mb:.0f} MB")
DRIVE
echo "ok"
