#!/usr/bin/env python3
"""Reads the game's frame log (TRENCH_FRAME_LOG), for the window tests and the benchmarks.
Standard library only.

  frame_log.py digests LOG           the digest of every frame's page, one a line
  frame_log.py strokes-after LOG NS  the strokes read at or after monotonic time NS, one a line
"""
import sys
from dataclasses import dataclass, field


@dataclass
class Picture:
    present_ns: int          # presenting starts
    shown_ns: int            # presenting ends
    kind: str                # frame, scroll or now
    digest: str              # the page's CRC-32 in hex
    read: int | None = None  # the key read the picture follows, its time and what it took
    read_ns: int | None = None
    strokes: list = field(default_factory=list)  # key strings as tuples of byte values


def pictures(path):
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#") or len(fields) < 14:
                continue  # a note, or the line a running game is still writing
            picture = Picture(int(fields[4]), int(fields[6]), fields[8], fields[9])
            if fields[10] != "-":
                picture.read, picture.read_ns = int(fields[10]), int(fields[11])
                if fields[13] != "-":
                    picture.strokes = [tuple(int(b) for b in s.split(":"))
                                       for s in fields[13].split(",")]
            yield picture


def repeated_strokes(read_ns, pressed_ns, released_ns, delay_ms, per_s):
    """The strokes that a key held from pressed_ns to released_ns gives at the reads made
    at the times read_ns, by the game's own repeat: one at the first read of the hold, then
    one at each read that finds a repeat due: the first after the delay, the next a period
    on, or after a late read half a period on at the earliest. A machine too busy to read
    on time gets fewer strokes; this counts those it should get at the reads it made."""
    period_ns = 1e9 / per_s
    reads = sorted(t for t in read_ns if pressed_ns <= t <= released_ns)
    if not reads:
        return 0
    count, due_ns = 1, reads[0] + delay_ms * 1e6
    for t in reads[1:]:
        if t >= due_ns:
            count += 1
            due_ns = max(due_ns + period_ns, t + period_ns / 2)
    return count


def notes(path, prefix):
    """The notes that start with prefix and end with "at NS": (the text between, NS)."""
    found = []
    with open(path) as f:
        for line in f:
            if line.startswith("# " + prefix):
                text, _, ns = line[2 + len(prefix):].rstrip("\n").rpartition(" at ")
                found.append((text, int(ns)))
    return found


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "digests":
        for picture in pictures(sys.argv[2]):
            if picture.kind == "frame":
                print(picture.digest)
    elif len(sys.argv) == 4 and sys.argv[1] == "strokes-after":
        since = int(sys.argv[3])
        for picture in pictures(sys.argv[2]):
            if picture.read_ns is not None and picture.read_ns >= since:
                for stroke in picture.strokes:
                    print(picture.read, ":".join(map(str, stroke)))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
