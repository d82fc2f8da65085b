#!/usr/bin/env bash
# Tapes that cannot be played are refused before anything runs, with a message and
# status 2: a folder, a device, a FIFO, a file larger or with more keys than the reader
# accepts. The largest tape accepted, as many keys as it may hold in one long quoted text
# (the costliest kind) and as long as it may be, stays within 256 MB.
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

# The limits from the messages: the file's size, and the keys it may hold.
limit = int(run("huge.tape").stderr.split("larger than ")[1].split()[0])
open("many.tape", "w").write('0 "' + "A" * (limit - 5) + '"\n')
done = run("many.tape")
if done.returncode != 2 or "more than " not in done.stderr:
    fail(f"a tape of too many keys: status {done.returncode}, {done.stderr!r}")
keys = int(done.stderr.split("more than ")[1].split()[0])


# A tape of `count` keys in one long quoted text, filled up with a comment to `size` bytes.
def write_tape(name, count, size):
    text = '0 "' + "A" * count + '"\n'
    text += "#" * (size - len(text) - 1) + "\n"
    open(name, "w").write(text)
    assert os.path.getsize(name) == size


write_tape("largest.tape", keys, limit)
done = run("largest.tape", "--flight-only", "--max-reads", "1")
if done.stdout.splitlines()[-1:] != ["end: read-limit"]:
    fail(f"the largest tape is refused: {done.stdout!r} {done.stderr!r}")
write_tape("larger.tape", keys, limit + 1)
if run("larger.tape").returncode != 2:
    fail("a tape one byte above the limit is accepted")
write_tape("more.tape", keys + 1, limit)
if run("more.tape").returncode != 2:
    fail("a tape of one key more than the limit is accepted")
peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"largest tape {limit} bytes, {keys} keys; peak memory of any run {peak_mb:.0f} MB")
if not sanitized and peak_mb > 256:
    fail(f"the largest tape took {peak_mb:.0f} MB")
DRIVE
echo "ok"
