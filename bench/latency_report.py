#!/usr/bin/env python3
"""The reporting half of bench/latency.sh (standard library only).

  latency_report.py SENT FRAME_LOG KEY_STRING

SENT holds the presses that tests/e2e/x_keys.py sent (press and release times, ns on the
monotonic clock), FRAME_LOG the game's log of the same run. Each press is matched with the
first key read at or after it that took the stroke KEY_STRING (its bytes in decimal
joined by colons: 120 is x); its latency runs from the press to the end of presenting
the picture drawn after that read, the first that can show the key.
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import frame_log  # noqa: E402

TARGET_MEDIAN_MS = 20
TARGET_P99_MS = 40


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    with open(sys.argv[1]) as f:
        presses = [int(line.split()[0]) for line in f if line.strip()]
    stroke = tuple(int(b) for b in sys.argv[3].split(":"))
    # Every read that took the stroke, with the picture drawn after it, in order.
    taken = [(p.read_ns, p.shown_ns) for p in frame_log.pictures(sys.argv[2])
             for s in p.strokes if s == stroke]
    waits, totals = [], []
    next_taken = 0
    for pressed in presses:
        while next_taken < len(taken) and taken[next_taken][0] < pressed:
            next_taken += 1
        if next_taken == len(taken):
            break  # sent after the last picture
        read_ns, shown_ns = taken[next_taken]
        next_taken += 1
        waits.append((read_ns - pressed) / 1e6)
        totals.append((shown_ns - pressed) / 1e6)
    if len(totals) < 20 or len(taken) > len(presses) or len(totals) < len(presses) - 2:
        raise SystemExit(f"{len(presses)} presses sent, {len(taken)} strokes read, "
                         f"{len(totals)} matched: the log does not account for the presses")
    median, p99 = statistics.median(totals), percentile(totals, 0.99)
    verdict = "within" if median <= TARGET_MEDIAN_MS and p99 <= TARGET_P99_MS else "OUTSIDE"
    print(f"key to picture, {len(totals)} presses at random moments: median {median:.2f} ms, "
          f"99th percentile {p99:.2f} ms, max {max(totals):.2f} "
          f"({verdict} the targets {TARGET_MEDIAN_MS} and {TARGET_P99_MS} ms)")
    reads = [t - w for t, w in zip(totals, waits)]
    print(f"  of which waiting for the key read: median {statistics.median(waits):.2f} ms, "
          f"max {max(waits):.2f}; from the read to the picture shown: median "
          f"{statistics.median(reads):.2f} ms, 99th percentile {percentile(reads, 0.99):.2f} ms")


if __name__ == "__main__":
    main()
