#!/usr/bin/env python3
"""Writes one of the page's icons: SIDE x SIDE colour numbers (as page-icon makes them) as
an 8-bit indexed PNG in the game's palette. Standard library only.

    python3 web/write_icon.py COLOURS SIDE OUT.png
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
from make_title import write_png  # noqa: E402  the title picture's PNG writer

colours, side, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
data = open(colours, "rb").read()
if len(data) != side * side:
    sys.exit(f"{colours}: {len(data)} colour numbers, not {side} x {side}")
write_png(out, [list(data[row * side:(row + 1) * side]) for row in range(side)])
