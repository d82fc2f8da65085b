"""Tells whether a capture of the game's window shows a page whole, scaled into the
window's centred 4:3 area, black around it. Usage:
  window_matches_page.py CAPTURE.ppm PAGE.ppm [X,Y,W,H]
  window_matches_page.py --lit CAPTURE.ppm PAGE.ppm X,Y,W,H
PAGE is the page as a screenshot saved it (one pixel per page pixel). Each captured pixel
must be the page pixel under it, or, where two page pixels meet, a blend of the page
pixels around it (sharp scaling blends the rows where its whole copies are filtered to
the final size). The optional rectangle (page pixels) is left out: the insertion point
blinks there. The exit status is 0 when the capture matches. With --lit the capture is
looked at only there: the status is 0 when the bottom quarter of that rectangle (an
overtype insertion point) shows white."""
import sys


def read_ppm(path):
    data = open(path, "rb").read()
    fields = data.split(maxsplit=4)
    w, h = int(fields[1]), int(fields[2])
    return w, h, fields[4]


def picture_area(w, h):
    ph = min(h, w * 3 // 4)
    pw = min(w, ph * 4 // 3)
    return (w - pw) // 2, (h - ph) // 2, pw, ph


def underline_lit(capture, page, cell):
    w, h, shot = read_ppm(capture)
    page_w, page_h, _ = read_ppm(page)
    x0, y0, pw, ph = picture_area(w, h)
    x, y, cw, ch = cell
    # Window pixels whose centres fall in the cell's bottom quarter.
    xs = [i for i in range(x0, x0 + pw) if x <= (i - x0 + 0.5) * page_w / pw < x + cw]
    ys = [j for j in range(y0, y0 + ph) if y + ch * 3 / 4 <= (j - y0 + 0.5) * page_h / ph < y + ch]
    white = sum(shot[3 * (j * w + i):3 * (j * w + i) + 3] == b"\xff\xff\xff" for i in xs for j in ys)
    return white > 0.8 * len(xs) * len(ys)


def main():
    if sys.argv[1] == "--lit":
        return underline_lit(sys.argv[2], sys.argv[3], [int(v) for v in sys.argv[4].split(",")])
    w, h, shot = read_ppm(sys.argv[1])
    page_w, page_h, page = read_ppm(sys.argv[2])
    skip = [int(v) for v in sys.argv[3].split(",")] if len(sys.argv) > 3 else [0, 0, 0, 0]
    x0, y0, pw, ph = picture_area(w, h)

    def page_at(x, y):
        i = 3 * (y * page_w + x)
        return page[i:i + 3]

    # Per window column: the page column under its centre and the ones either side.
    def near(i, size, page_size):
        at = (i + 0.5) * page_size / size - 0.5
        lo = max(0, min(page_size - 1, int(at // 1)))
        return int((i + 0.5) * page_size / size), lo, min(page_size - 1, lo + 1)

    # A pixel blended from one in the left out rectangle is left out too.
    def skipped(px, py):
        return skip[0] <= px < skip[0] + skip[2] and skip[1] <= py < skip[1] + skip[3]

    columns = [near(x, pw, page_w) for x in range(pw)]
    lit_outside = wrong = exact = 0
    first_wrong = None
    for y in range(h):
        row = shot[3 * y * w:3 * (y + 1) * w]
        if y < y0 or y >= y0 + ph:
            lit_outside += sum(1 for v in row if v) > 0
            continue
        if any(row[:3 * x0]) or any(row[3 * (x0 + pw):]):
            lit_outside += 1
        py, py_lo, py_hi = near(y - y0, ph, page_h)
        for x, (px, px_lo, px_hi) in enumerate(columns):
            if any(skipped(a, b) for a in (px_lo, px_hi, px) for b in (py_lo, py_hi, py)):
                continue
            got = row[3 * (x0 + x):3 * (x0 + x) + 3]
            if got == page_at(px, py):
                exact += 1
                continue
            around = [page_at(a, b) for a in (px_lo, px_hi) for b in (py_lo, py_hi)]
            if all(min(c[k] for c in around) - 1 <= got[k] <= max(c[k] for c in around) + 1
                   for k in range(3)):
                continue
            wrong += 1
            if first_wrong is None:
                first_wrong = (x0 + x, y, tuple(got), tuple(page_at(px, py)))
    blended = pw * ph - exact - wrong
    print(f"{w} x {h}: picture {pw} x {ph} at {x0}, {y0}; {exact} pixels exact, {blended} "
          f"blended, {wrong} wrong (first: {first_wrong}); {lit_outside} rows lit outside it")
    return wrong == 0 and lit_outside == 0 and exact > blended


sys.exit(0 if main() else 1)
