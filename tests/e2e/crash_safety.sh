#!/usr/bin/env bash
# The score file survives SIGKILL: trench-headless plays many whole cycles (name,
# flight, high-score screen left with Esc, title again), each game over rewriting
# scores.txt, and is killed at random moments, hundreds of times, each time starting
# from the supplied table. After every kill scores.txt must be one complete table in
# the written form, never empty, partial or mixed; and some kills must have come after
# a rewrite, or the test would prove nothing.
source "$(dirname "$0")/work_folder.bash" "$@"
cp "$build_dir/ql.pic" .
cp "$source_dir/assets/scores.txt" start.txt

# The tape: the generator plays the cycles itself, rewriting its own scores.txt.
cp start.txt scores.txt
"$build_dir/trench-tapegen" --cycles 20 cycles.tape >/dev/null

python3 - "$build_dir/trench-headless" <<'DRIVE'
import glob, os, random, re, shutil, signal, subprocess, sys, time

runner = sys.argv[1]
kills_wanted = 300
start = open("start.txt", "rb").read()

# Ten CR LF lines: a value line (sign, a whole number, one space) then a name line, five
# times, in ascending order of value, as the game writes them.
value_line = re.compile(rb"[ -](\d{1,7}) ")
def table_problem(contents):
    if not contents.endswith(b"\r\n"):
        return "does not end with CR LF"
    lines = contents[:-2].split(b"\r\n")
    if len(lines) != 10:
        return f"{len(lines)} lines"
    if any(b"\r" in line or b"\n" in line for line in lines):
        return "a CR or LF outside a line end"
    values = []
    for line in lines[0::2]:
        match = value_line.fullmatch(line)
        if not match:
            return f"value line {line!r}"
        values.append(int(match.group(1)) * (-1 if line.startswith(b"-") else 1))
    if values != sorted(values):
        return f"values out of order {values}"
    return None

def replay():
    shutil.copyfile("start.txt", "scores.txt")
    for stale in glob.glob(".scores.txt.*"):
        os.remove(stale)  # temporaries of earlier killed runs
    return subprocess.Popen([runner, "--tape", "cycles.tape"], stdout=subprocess.PIPE)

# The whole run three times, to time it and to see it end at the last title.
duration = None
for _ in range(3):
    began = time.monotonic()
    out, _ = replay().communicate()
    took = time.monotonic() - began
    duration = took if duration is None else min(duration, took)
    assert out.decode().splitlines()[-1] == "end: tape-end", out[-200:]
    assert table_problem(open("scores.txt", "rb").read()) is None
    assert open("scores.txt", "rb").read() != start, "the run never changed scores.txt"

rng = random.Random(1986)
killed = changed = during_rewrite = finished = 0
tables = set()
while killed < kills_wanted:
    process = replay()
    time.sleep(rng.uniform(0, duration))
    process.send_signal(signal.SIGKILL)
    process.communicate()
    if process.returncode != -signal.SIGKILL:
        finished += 1  # it ended before the kill
        continue
    killed += 1
    contents = open("scores.txt", "rb").read()
    problem = table_problem(contents)
    if problem:
        sys.exit(f"after kill {killed}, scores.txt is no complete table ({problem}): {contents!r}")
    changed += contents != start
    tables.add(contents)
    # A temporary left behind: the kill came while a new table was being written.
    during_rewrite += bool(glob.glob(".scores.txt.*"))

print(f"whole run {duration:.3f} s; {killed} kills ({finished} runs ended first); "
      f"{changed} left a rewritten table, {during_rewrite} came during a rewrite; "
      f"{len(tables)} different tables seen")
if changed == 0 or changed == killed or during_rewrite == 0:
    sys.exit("the kills did not fall before, during and after rewrites")
DRIVE
echo "ok"
