#!/usr/bin/env python3
"""Checks the wall tones in a recording of the game's sound against a headless trace.

usage: audio_tones.py [--level=A] AUDIO TRACE [FRAME_LOG]

AUDIO holds the raw samples the sound device was given: 48 kHz, signed 16-bit
little-endian, mono. TRACE is trench-headless's trace of the same keys. Every frame
with wall contacts queues its notes at once, so each such frame must be one run of
sound holding as many wall tones as the frame has notes, runs parted by silence. With
the game's FRAME_LOG, what a busy machine does is allowed where the log shows it: frames
shown so close together that the later one's notes came while the earlier one's still
sounded (a late frame and the one that caught up) may be heard as one run holding the
notes of both, and a frame's notes may come apart into several runs where the game
noted a wait during that frame that woke too late to join them:

- a run is a 200.03 Hz square wave (1,193,182 / 5,965 Hz, half periods of 119.98
  samples) of two levels +A and -A, silence being exactly 0;
- its length is its notes' length, 3 timer periods each (3 x 2,048 / 1,193,182 s,
  247.16 samples), to within one sample, whether it is the first tone or the last;
- it starts with a whole half period, every half period but the last is whole
  (two tones of a frame make one wave, no jump where they meet), and the last is the
  part that the exact length leaves, after which the signal is back at 0;
- it has no offset beyond that cut last half period.

The runs must be the trace's frames with contacts, in order, each with the same
number of notes. With --level=A the wave's two levels must be +A and -A (the volume
setting scales them, nothing else); --level=0 wants silence throughout (the sound muted).
"""
import json
import os
import statistics
import sys
from array import array

SAMPLE_RATE_HZ = 48_000
PIT_CLOCK_HZ = 1_193_182
WALL_DIVISOR = 5_965
WALL_PERIODS = 3
TIMER_PERIOD_TICKS = 2_048

HALF_PERIOD_SAMPLES = WALL_DIVISOR / 2 / PIT_CLOCK_HZ * SAMPLE_RATE_HZ  # 119.98
TONE_SAMPLES = WALL_PERIODS * TIMER_PERIOD_TICKS / PIT_CLOCK_HZ * SAMPLE_RATE_HZ  # 247.16
WALL_HZ = PIT_CLOCK_HZ / WALL_DIVISOR
# A note that starts the sound sounds half a 512-sample buffer after it is queued, and
# one queued up to a timer period after the sound's end still joins it.
LEAD_SAMPLES = 256
JOIN_SAMPLES = TIMER_PERIOD_TICKS / PIT_CLOCK_HZ * SAMPLE_RATE_HZ
# Between queueing a frame's notes and showing the frame: its drawing, give or take.
SHOWN_SLACK_NS = 3_000_000
# A note that follows another is queued when that one has a timer period left, so its
# wait may wake this late (the lead, that period and the join's) and still join it.
JOIN_MARGIN_NS = (LEAD_SAMPLES + 2 * JOIN_SAMPLES) / SAMPLE_RATE_HZ * 1e9 - 1_000_000


def read_samples(path):
    samples = array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def runs_of_sound(samples):
    """(start, end) of every maximal run of non-zero samples."""
    runs = []
    start = None
    for i, value in enumerate(samples):
        if value != 0 and start is None:
            start = i
        elif value == 0 and start is not None:
            runs.append((start, i))
            start = None
    if start is not None:
        runs.append((start, len(samples)))
    return runs


def half_periods(samples, start, end):
    """Lengths of the runs of one sign inside a run of sound."""
    lengths = []
    for i in range(start, end):
        if i == start or (samples[i] > 0) != (samples[i - 1] > 0):
            lengths.append(0)
        lengths[-1] += 1
    return lengths


def contact_frames(trace_path):
    """(flight, frame, notes, index) of every frame that queued notes, in order; index
    counts every frame of the trace."""
    frames = []
    index = 0
    with open(trace_path) as f:
        for line in f:
            record = json.loads(line)
            if "tones" not in record:
                continue
            for tone in record["tones"]:
                if tone != [WALL_DIVISOR, WALL_PERIODS]:
                    raise SystemExit(f"trace: a note other than the wall tone: {record}")
            if record["tones"]:
                frames.append((record["flight"], record["frame"], len(record["tones"]), index))
            index += 1
    return frames


def frame_log_times(frame_log_path):
    """When the window showed each flight frame, in order (the trace's frames), and the
    waits noted as waking late: (how late, when), in nanoseconds."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import frame_log
    shown = [p.present_ns for p in frame_log.pictures(frame_log_path) if p.kind == "frame"]
    late = [(int(text), at) for text, at in frame_log.notes(frame_log_path, "late wake ")]
    return shown, late


def woke_late(frame, shown, late_wakes):
    """How late the latest wait between the frames either side of this one woke, if later
    than a note that follows another may come and still join it."""
    index = frame[3]
    if shown is None or not 0 < index < len(shown) - 1:
        return None
    during = [late for late, at in late_wakes if shown[index - 1] < at <= shown[index + 1]]
    return max(during) if during and max(during) > JOIN_MARGIN_NS else None


def joined(earlier, later, shown):
    """Whether the later frame's notes came while the earlier one's could still be joined."""
    if shown is None or later[3] >= len(shown):
        return False
    sounding_samples = LEAD_SAMPLES + earlier[2] * TONE_SAMPLES + JOIN_SAMPLES
    gap_ns = shown[later[3]] - shown[earlier[3]]
    return gap_ns <= sounding_samples / SAMPLE_RATE_HZ * 1e9 + SHOWN_SLACK_NS


def check_run(samples, start, end, problems):
    """Checks one run's shape; returns its number of notes and its whole half periods."""
    where = f"run at {start / SAMPLE_RATE_HZ:.4f} s"
    length = end - start
    notes = max(1, round(length / TONE_SAMPLES))
    if abs(length - notes * TONE_SAMPLES) > 1:
        problems.append(f"{where}: {length} samples, not {notes} x {TONE_SAMPLES:.2f} +- 1")
    halves = half_periods(samples, start, end)
    whole, last = halves[:-1], halves[-1]
    if not whole or any(abs(h - HALF_PERIOD_SAMPLES) >= 1 for h in whole):
        problems.append(f"{where}: half periods {halves}, expected whole ones of "
                        f"{HALF_PERIOD_SAMPLES:.2f} samples and a shorter last one")
    if last > HALF_PERIOD_SAMPLES + 1:
        problems.append(f"{where}: the last half period is {last} samples long")
    if samples[start] <= 0:
        problems.append(f"{where}: does not start on the high half")
    mean = sum(samples[start:end]) / length
    amplitude = abs(samples[start])
    if abs(mean) > amplitude * (last + 1) / length:
        problems.append(f"{where}: mean {mean:.1f}, more than its cut last half period and one "
                        "sample give")
    return notes, whole


def main():
    args = sys.argv[1:]
    level = None
    if args and args[0].startswith("--level="):
        level = int(args.pop(0)[len("--level="):])
    if len(args) not in (2, 3):
        raise SystemExit(__doc__)
    samples = read_samples(args[0])
    expected = contact_frames(args[1])
    shown, late_wakes = frame_log_times(args[2]) if len(args) == 3 else (None, [])
    problems = []

    levels = set(samples) - {0}
    print(f"levels {sorted(levels)} in {len(samples)} samples")
    if level == 0:
        if levels or not samples:
            print(f"problem: {len(samples)} samples, levels {sorted(levels)}: expected silence")
            return 1
        return 0
    if level is not None and levels != {level, -level}:
        problems.append(f"levels {sorted(levels)}: expected {-level} and {level}")
    if len(levels) != 2 or sum(levels) != 0:
        problems.append(f"levels {sorted(levels)}: expected one level +A and -A besides 0")

    runs = runs_of_sound(samples)
    if runs and runs[-1][1] == len(samples):
        problems.append("the recording ends in the middle of a tone")
    notes = []
    all_halves = []
    for start, end in runs:
        count, whole = check_run(samples, start, end, problems)
        notes.append(count)
        all_halves += whole

    expected_notes = [n for _, _, n, _ in expected]
    # Each run against the next frames with contacts: one, several joined, or a part of
    # one that came apart.
    next_run = next_frame = 0
    allowed = []
    while next_run < len(notes) and next_frame < len(expected):
        heard, parts = notes[next_run], 1
        first = last = next_frame
        count = expected[first][2]
        while heard > count and last + 1 < len(expected) and \
                joined(expected[last], expected[last + 1], shown):
            last += 1
            count += expected[last][2]
        late = woke_late(expected[first], shown, late_wakes) if heard < count else None
        while heard < count and late is not None and next_run + parts < len(notes):
            heard += notes[next_run + parts]
            parts += 1
        flight, frame = expected[first][:2]
        if heard != count:
            problems.append(f"flight {flight} frame {frame} queued {count} notes; run "
                            f"{next_run} at {runs[next_run][0] / SAMPLE_RATE_HZ:.4f} s holds "
                            f"{notes[next_run]}")
            break
        if last > first:
            gap_ms = (shown[expected[last][3]] - shown[expected[first][3]]) / 1e6
            allowed.append(f"flight {flight} frames {frame} to {expected[last][1]} as one run "
                           f"(shown {gap_ms:.1f} ms apart)")
        if parts > 1:
            allowed.append(f"flight {flight} frame {frame} in {parts} runs (a wait woke "
                           f"{late / 1e6:.1f} ms late)")
        next_run += parts
        next_frame = last + 1
    if not problems and (next_frame != len(expected) or next_run != len(runs)):
        problems.append(f"{len(runs)} runs of sound, but the trace has {len(expected)} "
                        f"frames with contacts")
    for what in allowed:
        print("allowed on a busy machine:", what)

    if all_halves:
        measured_hz = SAMPLE_RATE_HZ / (2 * statistics.fmean(all_halves))
        if abs(measured_hz - WALL_HZ) > 0.002 * WALL_HZ:
            problems.append(f"measured {measured_hz:.3f} Hz, expected {WALL_HZ:.3f} Hz")
    else:
        measured_hz = 0.0
    lengths = [end - start for start, end in runs]
    # Frames are 1/30 s apart, but one shown late is followed by the next on time, so
    # the silence between frames is reported, not judged (the pacing tool measures it).
    silences = [b[0] - a[1] for a, b in zip(runs, runs[1:])]
    print(f"{len(runs)} runs ({sum(notes)} tones; the trace: {len(expected)} frames, "
          f"{sum(expected_notes)} notes); {measured_hz:.3f} Hz from {len(all_halves)} half "
          f"periods; lengths {sorted(set(lengths))} samples; shortest silence "
          f"{min(silences, default=0) / SAMPLE_RATE_HZ * 1000:.1f} ms; last run at "
          f"{runs[-1][0] / SAMPLE_RATE_HZ if runs else 0:.3f} s of "
          f"{len(samples) / SAMPLE_RATE_HZ:.3f} s")
    for problem in problems[:20]:
        print("problem:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
