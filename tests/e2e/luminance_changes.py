#!/usr/bin/env python3
"""The largest number of luminance changes in any one second of frame dumps.

usage: luminance_changes.py DIR [FRAMES_PER_S]

DIR holds trench-headless's frame dumps (NNNNNN.bin, 320 x 200 colour numbers), shown at
FRAMES_PER_S (default 30). Colours are the game's default palette; a pixel's brightness
is its relative luminance (sRGB made linear, weighted 0.2126 / 0.7152 / 0.0722). From one
frame to the next, a luminance change is at least AREA pixels (1% of the picture) that
all grow brighter, or all darker, by a tenth of the range or more: the step the usual
flash rules count, over an area no smaller than they count, so a line or the fighter
moving is not one, and neither is the score's digits changing. Prints the largest count
of changes among any FRAMES_PER_S consecutive steps (one second), and the frame where
that second starts.
"""
import collections
import os
import sys

PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
PIXELS = 320 * 200
AREA = PIXELS // 100
STEP = 0.1


def linear(channel):
    c = channel / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


LUMINANCE = [0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b) for r, g, b in PALETTE]
# The pair of colours (before * 16 + after) -> +1 brighter, -1 darker, 0 neither.
STEPS = [0] * 256
for before in range(16):
    for after in range(16):
        change = LUMINANCE[after] - LUMINANCE[before]
        STEPS[before * 16 + after] = 1 if change >= STEP else -1 if change <= -STEP else 0


def is_change(before, after):
    # Colour numbers are below 16, so each byte of before * 16 + after is the pair.
    pairs = (int.from_bytes(before, "big") * 16 + int.from_bytes(after, "big")).to_bytes(PIXELS, "big")
    counts = collections.Counter(pairs)
    brighter = sum(n for pair, n in counts.items() if STEPS[pair] > 0)
    darker = sum(n for pair, n in counts.items() if STEPS[pair] < 0)
    return brighter >= AREA or darker >= AREA


def main():
    folder = sys.argv[1]
    per_s = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    names = sorted(name for name in os.listdir(folder) if name.endswith(".bin"))
    frames = []
    for name in names:
        with open(os.path.join(folder, name), "rb") as dump:
            frames.append(dump.read())
    changes = [is_change(a, b) for a, b in zip(frames, frames[1:])]
    best, start = 0, 0
    for first in range(max(1, len(changes) - per_s + 1)):
        count = sum(changes[first:first + per_s])
        if count > best:
            best, start = count, first
    print(f"{best} {start}")


main()
