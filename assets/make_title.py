#!/usr/bin/env python3
"""Draws the title picture, assets/title.png: 320 x 199 pixels in the 16 colours of the
default palette, as an 8-bit indexed PNG. Standard library only.

The scene: a starfield, the word TRENCH in large shaded letters, and a metal trench seen
from just above its rim, receding to the horizon, with the fighter flying down its middle:
the game's own sprite, read from src/flight/fighter_picture.h and drawn at twice its size.
The bottom rows stay black so that the name prompt on text row 24 (pixel rows 184-191)
reads well.

    python3 assets/make_title.py [OUT.png]
"""

import os
import re
import struct
import sys
import zlib

WIDTH, HEIGHT = 320, 199

PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE = range(8, 16)

# Camera and trench geometry (world units: the trench is 2 wide and 1 deep).
HORIZON_Y = 92        # screen row of the horizon
FOCAL = 150.0         # pixels per unit at distance 1
CAMERA_HEIGHT = 1.45  # above the trench floor; the rim is at height 1
FOG_DISTANCE = 34.0   # beyond this everything fades to black
DARK_FROM_Y = 172     # the picture fades to black from here down...
BLACK_FROM_Y = 181    # ...and is black from here on (the prompt's row and below)

# 4 x 4 ordered dither thresholds, for shading with few colours.
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]

# Shading ramps, dark to light.
WALL_RAMP = [BLACK, BLUE, LIGHT_BLUE, LIGHT_CYAN]
FLOOR_RAMP = [BLACK, BLUE, DARK_GREY, GREY]
RIM_RAMP = [BLACK, DARK_GREY, GREY, WHITE]


def shade(ramp, level, x, y):
    """Picks a colour of the ramp for a level 0..1, dithered between neighbours."""
    level = max(0.0, min(1.0, level)) * (len(ramp) - 1)
    low = int(level)
    if low >= len(ramp) - 1:
        return ramp[-1]
    return ramp[low + 1] if (level - low) * 16 > BAYER[y % 4][x % 4] + 0.5 else ramp[low]


def near_line(value, step, width):
    """True where value lies within width of a multiple of step (a panel seam)."""
    phase = value / step
    return abs(phase - round(phase)) * step < width


def trench_pixel(x, y):
    """Casts the ray through pixel (x, y) into the trench scene and shades what it hits."""
    if y <= HORIZON_Y:
        return BLACK
    dx = (x + 0.5 - WIDTH / 2) / FOCAL
    dy = (y + 0.5 - HORIZON_Y) / FOCAL  # downward slope of the ray
    footprint = 1.0 / FOCAL              # a pixel's width at distance 1
    rim_distance = (CAMERA_HEIGHT - 1.0) / dy
    rim_x = dx * rim_distance
    if abs(rim_x) >= 1.0:
        # The metal surface beside the trench: plates of varied shade with dark seams.
        z = rim_distance
        across = abs(rim_x) - 1.0
        seam = near_line(z, 3.0, footprint * z * z * 1.5 / CAMERA_HEIGHT) or near_line(
            across, 1.5, footprint * z * 1.5)
        edge = across < footprint * z * 2.5
        plate = (int(z / 3.0) * 7919 + int(across / 1.5) * 104729 + (rim_x > 0) * 31) % 5
        level = 0.95 if edge else (0.05 if seam else 0.22 + 0.07 * plate)
        ramp = RIM_RAMP
    else:
        floor_distance = CAMERA_HEIGHT / dy
        floor_x = dx * floor_distance
        if abs(floor_x) <= 1.0:
            z = floor_distance
            seam = near_line(z, 2.0, footprint * z * z * 1.2 / CAMERA_HEIGHT)
            stripe = abs(floor_x) < footprint * z * 1.0
            level = 0.9 if stripe else (0.25 if seam else 0.55)
            ramp = FLOOR_RAMP
        else:
            # A side wall: x = +-1, hit where the ray crosses it.
            z = 1.0 / abs(dx)
            height = CAMERA_HEIGHT - dy * z
            seam = near_line(z, 2.0, footprint * z * z * 1.5 / abs(1.0)) or near_line(
                height, 0.34, footprint * z * 1.3)
            level = 0.35 if seam else 0.75
            ramp = WALL_RAMP
    fog = max(0.0, 1.0 - z / FOG_DISTANCE) ** 1.3
    if y >= DARK_FROM_Y:
        fog *= max(0.0, (BLACK_FROM_Y - y) / (BLACK_FROM_Y - DARK_FROM_Y))
    return shade(ramp, level * fog, x, y)


# The letters of the title, 7 columns x 9 rows each.
LETTERS = {
    "T": ["#######", "#######", "...#...", "...#...", "...#...", "...#...", "...#...",
          "...#...", "...#..."],
    "R": ["######.", "#######", "##...##", "##...##", "######.", "#####..", "##.###.",
          "##..###", "##...##"],
    "E": ["#######", "#######", "##.....", "##.....", "######.", "##.....", "##.....",
          "#######", "#######"],
    "N": ["##...##", "###..##", "####.##", "##.####", "##..###", "##...##", "##...##",
          "##...##", "##...##"],
    "C": [".######", "#######", "##.....", "##.....", "##.....", "##.....", "##.....",
          "#######", ".######"],
    "H": ["##...##", "##...##", "##...##", "#######", "#######", "##...##", "##...##",
          "##...##", "##...##"],
}
LETTER_SCALE_X, LETTER_SCALE_Y = 5, 5
LETTER_GAP = 8
TITLE_TOP = 14
EXTRUDE_STEPS = 4  # depth of the letters' shadow, in pixels down and right
FACE_BANDS = [WHITE, YELLOW, YELLOW, YELLOW, YELLOW, YELLOW, LIGHT_RED, LIGHT_RED, RED]


def title_mask(text):
    """The pixels of the title, as a set of (x, y), and the row band of each pixel."""
    letter_width = 7 * LETTER_SCALE_X
    total = len(text) * letter_width + (len(text) - 1) * LETTER_GAP
    left = (WIDTH - total) // 2
    pixels = {}
    for index, char in enumerate(text):
        x0 = left + index * (letter_width + LETTER_GAP)
        for row, bits in enumerate(LETTERS[char]):
            for col, bit in enumerate(bits):
                if bit != "#":
                    continue
                for sy in range(LETTER_SCALE_Y):
                    for sx in range(LETTER_SCALE_X):
                        pixels[(x0 + col * LETTER_SCALE_X + sx,
                                TITLE_TOP + row * LETTER_SCALE_Y + sy)] = row
    return pixels


def draw_title(picture):
    mask = title_mask("TRENCH")
    for step in range(EXTRUDE_STEPS, 0, -1):
        colour = BROWN if step < EXTRUDE_STEPS else RED
        for (x, y) in mask:
            picture[y + step][x + step] = colour
    for (x, y), row in mask.items():
        band = FACE_BANDS[row]
        # A glint across the top of each letter, a darker edge along its bottom.
        if (x, y - 1) not in mask:
            band = WHITE
        elif (x, y + 1) not in mask:
            band = BROWN if row < 8 else RED
        picture[y][x] = band
    underline_y = TITLE_TOP + 9 * LETTER_SCALE_Y + EXTRUDE_STEPS + 5
    for x in range(40, WIDTH - 40):
        picture[underline_y][x] = LIGHT_BLUE if (x // 2) % 2 == 0 else BLUE
        picture[underline_y + 2][x] = BLUE


def draw_stars(picture):
    state = 12345
    for _ in range(140):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x = state % WIDTH
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        y = state % (HORIZON_Y - 4)
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        brightness = state % 10
        if picture[y][x] == BLACK:
            picture[y][x] = WHITE if brightness == 0 else (GREY if brightness < 4 else DARK_GREY)


SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIGHTER_HEADER = os.path.join(SOURCE_DIR, "src", "flight", "fighter_picture.h")
FIGHTER_SCALE = 2     # each sprite cell becomes a 2 x 2 block
FIGHTER_TOP = 95      # screen row of the fighter's top, just below the horizon


def read_fighter(path=FIGHTER_HEADER):
    """The game's own fighter sprite: its rows of symbols and the colour of each symbol."""
    with open(path) as header:
        text = header.read()
    empty = re.search(r"fighter_empty\s*=\s*'(.)'", text).group(1)
    inks = {symbol: int(colour)
            for symbol, colour in re.findall(r"\{'(.)',\s*(\d+)\}", text)}
    columns = int(re.search(r"fighter_columns\s*=\s*(\d+)", text).group(1))
    rows_count = int(re.search(r"fighter_rows\s*=\s*(\d+)", text).group(1))
    body = text[text.index("fighter_picture = {{"):]
    body = body[:body.index("}};")]
    rows = re.findall(r'"([^"]*)"', body)
    if len(rows) != rows_count or any(len(row) != columns for row in rows):
        raise ValueError(f"{path}: fighter picture is not {columns} x {rows_count}")
    for row in rows:
        for symbol in row:
            if symbol != empty and symbol not in inks:
                raise ValueError(f"{path}: unknown fighter symbol {symbol!r}")
    return rows, inks, empty


def draw_fighter(picture, centre_x, top, scale):
    """Paints the flight sprite enlarged by a whole factor; its empty cells stay see-through."""
    rows, inks, empty = read_fighter()
    left = centre_x - len(rows[0]) * scale // 2
    for row, symbols in enumerate(rows):
        for column, symbol in enumerate(symbols):
            if symbol == empty:
                continue
            for sy in range(scale):
                for sx in range(scale):
                    picture[top + row * scale + sy][left + column * scale + sx] = inks[symbol]


def render():
    picture = [[trench_pixel(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    draw_stars(picture)
    draw_title(picture)
    draw_fighter(picture, WIDTH // 2, FIGHTER_TOP, FIGHTER_SCALE)
    return picture


def write_png(path, picture):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in picture)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", len(picture[0]), len(picture), 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(rgb) for rgb in PALETTE))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    write_png(sys.argv[1] if len(sys.argv) > 1 else "assets/title.png", render())
