#!/usr/bin/env bash
# Kills the runner (SIGKILL) at random moments of a run of many game overs, each of
# which rewrites scores.txt. Whenever it dies, scores.txt must be a complete table:
# the one before some game over or after it, never empty, partial or mixed.
source "$(dirname "$0")/work_folder.bash" "$@"
cp "$build_dir/ql.pic" .

python3 - "$build_dir/trench-headless" <<'DRIVE'
import json, os, random, signal, subprocess, sys, time

runner = sys.argv[1]
cycles = 30
start = [(10, "A"), (20, "B"), (30, "C"), (40, "D"), (50, "E")]

def file_bytes(table):
    return b"".join(b" %d \r\n%s\r\n" % (v, n.encode()) for v, n in table)

def enter(table, score, name):
    table = list(table)
    if score > table[0][0]:
        table[0] = (score, name)
    for j in range(1, 5):
        if table[j][0] < table[j - 1][0]:
            table[j - 1], table[j] = table[j], table[j - 1]
    return table

def tape_text(escapes, last_title_named):
    # Name strokes are taken by the title's waiting reads; each Esc is released at the
    # read of the first repaint of its high-score screen, the next name with it.
    # Without a name for the last title, the run ends there (tape-end).
    lines = ['0 "P0" enter']
    lines += [f'{read} esc "P{i + 1}" enter' for i, read in enumerate(escapes)]
    if escapes and not last_title_named:
        lines[-1] = f"{escapes[-1]} esc"
    return "\n".join(lines) + "\n"

# Learn, cycle by cycle, the read at which each high-score screen starts: the read
# after the last one of the flight before it, whose ending frame reads nothing.
# Each screen is left only after some repaints, while the new table is being written,
# so that many kills land in that stretch.
repaints = 400
escapes = []
scores = []
for i in range(cycles):
    open("scores.txt", "wb").write(file_bytes(start))
    open("tape.txt", "w").write(tape_text(escapes, True))
    limit = (escapes[-1] if escapes else 0) + 2000 + repaints
    subprocess.run([runner, "--tape", "tape.txt", "--trace", "trace.jsonl",
                    "--max-reads", str(limit)], stdout=subprocess.DEVNULL, check=False)
    lines = open("trace.jsonl").read().splitlines()
    ending, before = json.loads(lines[-2]), json.loads(lines[-3])
    assert ending["flight"] == i and ending["read"] is None, f"flight {i} did not end"
    escapes.append(before["read"] + repaints)
    scores.append(ending["score"])

# Every table the file may hold: before the first game over and after each one.
valid = [file_bytes(start)]
table = start
for i, score in enumerate(scores):
    table = enter(table, score, f"P{i}")
    valid.append(file_bytes(table))

# The whole run once, to time it and to check where it ends.
open("tape.txt", "w").write(tape_text(escapes, False))
open("scores.txt", "wb").write(file_bytes(start))
began = time.monotonic()
done = subprocess.run([runner, "--tape", "tape.txt"], capture_output=True, text=True)
duration = time.monotonic() - began
assert done.stdout.splitlines()[-1] == "end: tape-end", done.stdout[-200:]
assert open("scores.txt", "rb").read() == valid[-1], "the full run's final table is wrong"

rng = random.Random(2024)
reached = set()
for attempt in range(60):
    open("scores.txt", "wb").write(file_bytes(start))
    process = subprocess.Popen([runner, "--tape", "tape.txt"], stdout=subprocess.DEVNULL)
    time.sleep(rng.uniform(0, duration))
    process.send_signal(signal.SIGKILL)
    process.wait()
    contents = open("scores.txt", "rb").read()
    if contents not in valid:
        sys.exit(f"after a kill, scores.txt holds {contents!r}")
    reached.add(valid.index(contents))
print(f"run of {cycles} game overs in {duration:.3f} s; kills left tables {sorted(reached)}")
DRIVE
echo "ok"
