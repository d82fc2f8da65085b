"""Tells what a screenshot of the game's window shows. Usage: play_screens.py KIND IMAGE.ppm
KIND is title, flight or scores; the exit status is 0 when the screenshot is one.
The window's 4:3 picture is sampled at the centre of each of the page's 320 x 200 pixels."""
import sys

PAGE_W, PAGE_H = 320, 200
YELLOW, LIGHT_RED = (0xFF, 0xFF, 0x55), (0xFF, 0x55, 0x55)
BLUE, LIGHT_BLUE = (0x00, 0x00, 0xAA), (0x55, 0x55, 0xFF)
GREEN, LIGHT_GREEN, WHITE = (0x00, 0xAA, 0x00), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)


def page_of(path):
    data = open(path, "rb").read()
    fields = data.split(maxsplit=4)
    w, h, pixels = int(fields[1]), int(fields[2]), fields[4]
    ph = min(h, w * 3 // 4)
    pw = min(w, ph * 4 // 3)
    x0, y0 = (w - pw) // 2, (h - ph) // 2

    def at(x, y):
        wx = x0 + int((x + 0.5) * pw / PAGE_W)
        wy = y0 + int((y + 0.5) * ph / PAGE_H)
        i = 3 * (wy * w + wx)
        return tuple(pixels[i:i + 3])

    return [[at(x, y) for x in range(PAGE_W)] for y in range(PAGE_H)]


def near(c, want):
    return all(abs(a - b) <= 16 for a, b in zip(c, want))


def count(page, want, rows, columns=range(PAGE_W)):
    return sum(near(page[y][x], want) for y in rows for x in columns)


def share(page, want, row, columns):
    return count(page, want, [row], columns) / len(columns)


def is_title(page):
    # The picture's yellow and red title letters and its blue trench; "Name?" in white
    # on text row 24 (page rows 184 to 191), its five characters in the first 40 columns.
    picture = (count(page, YELLOW, range(0, 100)) > 500 and
               count(page, LIGHT_RED, range(0, 100)) > 200 and
               count(page, LIGHT_BLUE, range(100, 184)) > 500)
    prompt = count(page, WHITE, range(184, 192), range(0, 40)) > 40
    print(f"title: picture {picture}, Name? row {prompt}")
    return picture and prompt


def has_shield_bar(page):
    columns = range(3, PAGE_W // 8)  # the bar's right end moves as the shield goes down
    return share(page, GREEN, 0, columns) > 0.9 and share(page, LIGHT_GREEN, 2, columns) > 0.9


def is_flight(page):
    blue, light_blue = count(page, BLUE, range(PAGE_H)), count(page, LIGHT_BLUE, range(PAGE_H))
    bar = has_shield_bar(page)
    print(f"flight: outlines {blue} blue, {light_blue} light blue; shield bar {bar}")
    return blue > 50 and light_blue > 50 and bar


def is_scores(page):
    # The table's text, in the repaint's colour, on text rows 9 to 17 (page rows 64 to
    # 135) from column 5; black elsewhere (no shield bar, no trench, no picture).
    text = sum(page[y][x] != (0, 0, 0) for y in range(64, 136) for x in range(32, PAGE_W))
    elsewhere = sum(page[y][x] != (0, 0, 0) for y in list(range(0, 56)) + list(range(144, 200))
                    for x in range(PAGE_W))
    print(f"scores: {text} text pixels, {elsewhere} lit pixels elsewhere")
    return text > 300 and elsewhere == 0


checks = {"title": is_title, "flight": is_flight, "scores": is_scores}
sys.exit(0 if checks[sys.argv[1]](page_of(sys.argv[2])) else 1)
