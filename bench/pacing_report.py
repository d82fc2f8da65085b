#!/usr/bin/env python3
"""The measuring half of bench/pacing.sh (standard library only).

  pacing_report.py sample GAME_PID XSERVER_PID SECONDS OUT.json
      sleeps SECONDS and writes the CPU time that each thread of the game and the X
      server used meanwhile, with the monotonic clock's times of the start and the end;
  pacing_report.py report SAMPLE.json FRAME_LOG
      the frame intervals and the cost of each step of a frame within the sample, from
      the log the game writes with TRENCH_FRAME_LOG (one line per shown picture: wall and
      thread CPU ns at the start of drawing, its end, the start of presenting, its end,
      then what the picture showed and the key read it followed; lines starting with #
      say how the pictures are shown).
"""
import json
import os
import statistics
import sys
import time

CLOCK_TICKS_PER_S = os.sysconf("SC_CLK_TCK")
TARGET_INTERVAL_MS = 1000 / 30


def thread_cpu_s(pid):
    """{thread name: CPU seconds} of every thread of a process (threads of one name summed)."""
    threads = {}
    task_dir = f"/proc/{pid}/task"
    for tid in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{tid}/stat") as f:
                stat = f.read()
        except OSError:
            continue  # the thread ended
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        user, system = int(fields[11]), int(fields[12])  # utime, stime
        threads[name] = threads.get(name, 0.0) + (user + system) / CLOCK_TICKS_PER_S
    return threads


def sample(game_pid, x_pid, seconds, out_path):
    before = {"game": thread_cpu_s(game_pid), "x": thread_cpu_s(x_pid)}
    start = time.monotonic()
    time.sleep(seconds)
    after = {"game": thread_cpu_s(game_pid), "x": thread_cpu_s(x_pid)}
    end = time.monotonic()
    used = {who: {name: cpu - before[who].get(name, 0.0) for name, cpu in after[who].items()}
            for who in after}
    with open(out_path, "w") as f:
        json.dump({"start_s": start, "end_s": end, "cpu_s": used}, f)


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def report(sample_path, log_path):
    with open(sample_path) as f:
        measured = json.load(f)
    start_ns, end_ns = measured["start_s"] * 1e9, measured["end_s"] * 1e9
    seconds = measured["end_s"] - measured["start_s"]
    with open(log_path) as f:
        lines = [line.strip() for line in f if line.strip()]
    notes = [line[1:].strip() for line in lines if line.startswith("#")]
    # The eight times of each line, then the wall and CPU time of the key read the
    # picture follows (None when it follows none).
    frames = []
    for line in lines:
        if line.startswith("#"):
            continue
        fields = line.split()
        read = [int(v) for v in fields[11:13]] if fields[11] != "-" else [None, None]
        frames.append([int(v) for v in fields[:8]] + read)
    # Each frame with the one before it, so that the game's own work between them counts.
    pairs = [(a, b) for a, b in zip(frames, frames[1:]) if start_ns <= b[6] <= end_ns]
    # A picture that follows no read: its wait for the read took nothing.
    for a, b in pairs:
        if b[8] is None:
            b[8:10] = a[6:8]
    if len(pairs) < 2:
        raise SystemExit(f"only {len(pairs)} pictures shown in the {seconds:.1f} s measured")

    def interval_ms(index):
        return [(b[index] - a[index]) / 1e6 for a, b in pairs]

    print(f"{'; '.join(notes)}: {len(pairs)} pictures in {seconds:.2f} s, "
          f"{len(pairs) / seconds:.2f} a second")
    for what, index in (("slot (presenting starts)", 4), ("shown (presenting ends)", 6)):
        values = interval_ms(index)
        p99 = percentile(values, 0.99)
        print(f"  interval at {what}: median {statistics.median(values):.2f} ms, "
              f"99th percentile {p99:.2f} ms (target {TARGET_INTERVAL_MS:.2f} + 2), "
              f"min {min(values):.2f}, max {max(values):.2f}")

    # step: (name, from column, to column, from the frame before?)
    steps = (("waiting for the key read", 6, 8, True),
             ("game (after the read: drawing the page)", 8, 0, False),
             ("upload and render", 0, 2, False),
             ("waiting for the slot", 2, 4, False),
             ("presenting", 4, 6, False))
    print("  per picture, mean wall ms / main thread CPU ms / share of one core:")
    for name, first, last, from_before in steps:
        wall = [(b[last] - (a if from_before else b)[first]) / 1e6 for a, b in pairs]
        cpu = [(b[last + 1] - (a if from_before else b)[first + 1]) / 1e6 for a, b in pairs]
        share = sum(cpu) / 1e3 / seconds * 100
        print(f"    {name:40} {statistics.fmean(wall):7.3f} {statistics.fmean(cpu):7.3f}"
              f" {share:6.2f} %")

    for who, label in (("game", "the game"), ("x", "the X server")):
        threads = measured["cpu_s"][who]
        total = sum(threads.values()) / seconds * 100
        top = sorted(threads.items(), key=lambda item: -item[1])[:4]
        detail = ", ".join(f"{name} {cpu / seconds * 100:.1f} %" for name, cpu in top if cpu > 0)
        print(f"  CPU of {label}: {total:.1f} % of one core ({detail})")


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "sample":
        sample(int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), sys.argv[5])
    elif len(sys.argv) == 4 and sys.argv[1] == "report":
        report(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
