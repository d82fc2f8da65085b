#!/usr/bin/env python3
"""Packs the game's files into the browser build: writes a C++ source that holds
"ql.pic" (made from the title picture, an 8-bit indexed PNG in the palette's colours,
as trench-picture to-pic makes it) and the default "scores.txt". Standard library only.

    python3 web/pack_files.py TITLE.png SCORES.txt OUT.cpp
"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
from make_title import PALETTE  # noqa: E402  the game's 16 colours, in colour order

PICTURE_MARKER = ord("T")
PICTURE_BUFFER_BYTES = 31920


def png_colour_numbers(path):
    """The picture's width, height and colour numbers, row by row."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    chunks, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.setdefault(kind, b"")
        chunks[kind] += data[at + 8:at + 8 + length]
        at += 12 + length
    width, height, depth, colour_type = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    if depth != 8 or colour_type != 3 or chunks[b"IHDR"][12] != 0:
        sys.exit(f"{path}: not an 8-bit indexed PNG without interlacing")
    plte = chunks[b"PLTE"]
    colour_of = []
    for i in range(0, len(plte), 3):
        rgb = tuple(plte[i:i + 3])
        if rgb not in PALETTE:
            sys.exit(f"{path}: colour {rgb} is not in the game's palette")
        colour_of.append(PALETTE.index(rgb))
    raw = zlib.decompress(chunks[b"IDAT"])
    rows, previous = [], bytearray(width)
    for y in range(height):
        line = raw[y * (width + 1):(y + 1) * (width + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(width):
            left = row[x - 1] if x else 0
            up, up_left = previous[x], previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(row)
        previous = row
    return width, height, [colour_of[i] for row in rows for i in row]


def picture_file(width, height, colours):
    """The image block (width, height, four plane slices a row) behind the 7-byte header."""
    slice_bytes = (width + 7) // 8
    block = bytearray(struct.pack("<HH", width, height))
    for y in range(height):
        planes = [bytearray(slice_bytes) for _ in range(4)]
        for x in range(width):
            colour = colours[y * width + x]
            for plane in range(4):
                if colour >> plane & 1:
                    planes[plane][x // 8] |= 0x80 >> x % 8
        for plane in planes:
            block += plane
    if len(block) > PICTURE_BUFFER_BYTES:
        sys.exit("the title picture is larger than the game's buffer")
    return bytes([PICTURE_MARKER, 0, 0, 0, 0]) + struct.pack("<H", len(block)) + bytes(block)


def cpp_bytes(name, data):
    lines = [", ".join(str(b) for b in data[i:i + 24]) for i in range(0, len(data), 24)]
    body = ",\n    ".join(lines)
    return f"constexpr unsigned char {name}[] = {{\n    {body}}};\n"


def main():
    title, scores, out = sys.argv[1:4]
    files = {"ql.pic": picture_file(*png_colour_numbers(title)), "scores.txt": open(scores, "rb").read()}
    names = {"ql.pic": "title_picture", "scores.txt": "default_scores"}
    text = "// Made by web/pack_files.py from assets/: the files packed into the browser build.\n"
    text += '#include "platform/web/packed_files.h"\n\nnamespace platform::web {\nnamespace {\n'
    for file, data in files.items():
        text += cpp_bytes(names[file], data)
    text += "}  // namespace\n\n"
    text += "std::optional<std::string_view> packed_file(std::string_view name) {\n"
    for file, data in files.items():
        text += (f'  if (name == "{file}") return std::string_view(reinterpret_cast<const char*>'
                 f"({names[file]}), sizeof {names[file]});\n")
    text += "  return std::nullopt;\n}\n\n}  // namespace platform::web\n"
    with open(out, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
