# scripts/bench's table: every measure runs once a round, the rounds interleaved, and a
# ratio is the median of the rounds' own ratios, so a disturbance from other work on the
# machine moves both sides of a ratio alike.
#   python3 bench/rounds.py BUILD_DIR WORK_DIR [COMMIT=FLIGHT_BENCH ...]
# WORK_DIR holds long.tape (trench-tapegen --frames N); each COMMIT=FLIGHT_BENCH is an
# older commit's flight_bench, whose frame the table compares with today's.
#
# To add a figure: a function under @measure that returns it by name (it runs once a
# round), and a row in ROWS that shows it, or a ratio of two figures of the same round.
import json
import os
import resource
import statistics
import subprocess
import sys

build, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
references = [argument.split("=", 1) for argument in sys.argv[3:]]
frames = int(os.environ.get("TRENCH_BENCH_FRAMES", "100000"))
rounds = int(os.environ.get("TRENCH_BENCH_ROUNDS", "9"))
runner = f"{build}/trench-headless"

MEASURES = []


def measure(function):
    MEASURES.append(function)
    return function


def google_benchmark(program, *extra):
    """One pass of a Google Benchmark program: nanoseconds of processor time an
    iteration, and the counters, by benchmark name."""
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=0.1", *extra],
                         capture_output=True, text=True, check=True).stdout
    results = {}
    for b in json.loads(out)["benchmarks"]:
        if "error_message" in b:
            sys.exit(f"{b['name']}: {b['error_message']}")
        assert b["time_unit"] == "ns", b["time_unit"]
        results[b["name"]] = b
    return results


@measure
def flight_frames():
    b = google_benchmark(f"{build}/bench/flight_bench")
    figures = {
        "frame": b["BM_FlightFrame"]["cpu_time"],
        "contacts": b["BM_FlightFrame"].get("contacts_per_frame", 0),
        "floor": b["BM_PageClearAndCopy"]["cpu_time"],
        "store bound": b["BM_StoreBoundFrame"]["cpu_time"],
        "straightforward": b["BM_StraightforwardFrame"]["cpu_time"],
        "trench": b["BM_DrawTrench"]["cpu_time"],
        "fighter": b["BM_DrawFighter"]["cpu_time"],
        "advance": b["BM_AdvanceTrench"]["cpu_time"],
    }
    for commit, program in references:
        old = google_benchmark(program, "--benchmark_filter=^BM_FlightFrame$")
        figures[f"frame at {commit}"] = old["BM_FlightFrame"]["cpu_time"]
    return figures


def cpu_seconds():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


def replay(*extra):
    """Seconds of processor time (user and system) for the whole process to replay the
    tape: unlike the time on the clock, it hardly grows when other work shares the machine."""
    began = cpu_seconds()
    done = subprocess.run([runner, "--flight-only", "--tape", f"{work}/long.tape", *extra],
                          cwd=work, capture_output=True, text=True)
    took = cpu_seconds() - began
    if done.stdout.splitlines()[-1:] != ["end: esc"]:
        sys.exit(f"the replay did not end with Esc: {done.stdout[-200:]!r} {done.stderr[-200:]!r}")
    return took


@measure
def replays():
    plain = replay()
    # A fresh file each time: the cost measured is the trace's, not that of dropping the last.
    trace = f"{work}/trace.jsonl"
    if os.path.exists(trace):
        os.remove(trace)
    traced = replay("--trace", trace)
    os.remove(trace)
    return {"replay": plain, "traced": traced}


# ---- The WebAssembly runner and the replay's memory ----
# The same replay by the WebAssembly runner under node (TRENCH_BENCH_WEB_RUNNER, its
# trench-headless.js; unset: left out), and the replay's peak memory on the long tape
# against a short one, a stroke of tape.
web_runner = os.environ.get("TRENCH_BENCH_WEB_RUNNER")
short_tape = f"{work}/short.tape"
subprocess.run([f"{build}/trench-tapegen", "--frames", "1000", short_tape], check=True,
               capture_output=True)


def strokes(tape):
    """The strokes of a tape: one a token, one a character of a quoted text."""
    count = 0
    for line in open(tape):
        for token in line.split("#")[0].split()[1:]:
            count += len(token) - 2 if token.startswith('"') else 1
    return count


def peak_kib(*command):
    """The largest the process grew, in KiB, as GNU time reports it: a child of this
    Python would count Python's own size, which it had before its exec, as its peak."""
    report = f"{work}/peak.txt"
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, *command], cwd=work, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return int(open(report).read().split()[-1])


stroke_difference = strokes(f"{work}/long.tape") - strokes(short_tape)


@measure
def replay_memory():
    longer = peak_kib(runner, "--flight-only", "--tape", f"{work}/long.tape")
    shorter = peak_kib(runner, "--flight-only", "--tape", short_tape)
    return {"bytes a stroke": (longer - shorter) * 1024 / stroke_difference}


@measure
def web_replay():
    if not web_runner:
        return {}
    began = cpu_seconds()
    done = subprocess.run(["node", web_runner, "--flight-only", "--tape", f"{work}/long.tape"],
                          cwd=work, capture_output=True, text=True)
    took = cpu_seconds() - began
    if done.stdout.splitlines()[-1:] != ["end: esc"]:
        sys.exit(f"the WebAssembly replay did not end with Esc: {done.stderr[-200:]!r}")
    return {"web replay": took}


# A row: its name, its value from one round's figures (the median of the rounds is
# shown), the value's format, and whether the rounds' range is shown beside it.
def us(ns):
    return f"{ns / 1000:.2f} us"


def times(x):
    return f"{x:.2f}"


def percent(x):
    return f"{x * 100:.1f} %"


def frame_ns(seconds):
    return seconds * 1e9 / frames


ROWS = [
    ("flight frame, all steps (pilot steering)", lambda f: f["frame"], us, False),
    ("store-bound limit: its pictures, one clear and their runs", lambda f: f["store bound"], us,
     False),
    ("frame / store-bound limit", lambda f: f["frame"] / f["store bound"], times, True),
    ("floor: page clear + page copy", lambda f: f["floor"], us, False),
    ("frame / floor", lambda f: f["frame"] / f["floor"], times, True),
    ("straightforward frame", lambda f: f["straightforward"], us, False),
    ("frame / straightforward frame", lambda f: f["frame"] / f["straightforward"], times, True),
    ("  draw_trench", lambda f: f["trench"], us, False),
    ("  draw_fighter", lambda f: f["fighter"], us, False),
    ("  advance_trench", lambda f: f["advance"], lambda ns: f"{ns / 1000:.3f} us", False),
    ("  wall contacts per frame", lambda f: f["contacts"], lambda x: f"{x:.5f}", False),
    (f"replay of {frames} frames, whole process", lambda f: f["replay"],
     lambda s: f"{s * 1000:.0f} ms", False),
    ("replay speed", lambda f: frames / f["replay"], lambda x: f"{x:,.0f} frames/s", False),
    ("replay's cost beyond its frames", lambda f: frame_ns(f["replay"]) / f["frame"] - 1, percent,
     True),
    ("replay with --trace", lambda f: f["traced"], lambda s: f"{s * 1000:.0f} ms", False),
    ("replay with --trace, speed", lambda f: frames / f["traced"],
     lambda x: f"{x:,.0f} frames/s", False),
    ("  cost beyond its frames", lambda f: frame_ns(f["traced"]) / f["frame"] - 1, percent, False),
    ("  --trace adds to the replay", lambda f: f["traced"] / f["replay"] - 1, percent, True),
]
ROWS += [
    ("replay memory a stroke of tape (long tape's peak - short's)", lambda f: f["bytes a stroke"],
     lambda x: f"{x:.1f} bytes", False),
]
if web_runner:
    ROWS += [
        ("WebAssembly replay under node, whole process", lambda f: f["web replay"],
         lambda s: f"{s * 1000:.0f} ms", False),
        ("WebAssembly replay / native replay", lambda f: f["web replay"] / f["replay"], times, True),
    ]
for commit, _ in reversed(references):
    at = f"frame at {commit}"
    ROWS[7:7] = [
        (at, lambda f, at=at: f[at], us, False),
        (f"frame / {at}", lambda f, at=at: f["frame"] / f[at], times, True),
        (f"{at} / store-bound limit", lambda f, at=at: f[at] / f["store bound"], times, True),
    ]

samples = []
for _ in range(rounds):
    figures = {}
    for m in MEASURES:
        figures.update(m())
    samples.append(figures)

table = []
for name, value, show, with_range in ROWS:
    values = [value(s) for s in samples]
    shown_range = f"{show(min(values))} .. {show(max(values))}" if with_range else ""
    table.append((name, show(statistics.median(values)), shown_range))
width = max(len(name) for name, _, _ in table)
print(f"processor times, medians of {rounds} interleaved rounds (ratios: median of each "
      "round's own ratio, with the rounds' range)")
for name, value, shown_range in table:
    print(f"{name:<{width}}  {value:>18}  {shown_range}")
