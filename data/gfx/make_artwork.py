#!/usr/bin/env python3
"""Makes the window artwork of gfx/ (top strip and tool panel pictures, BMP),
the start wizard's background gfx/interface/w.b_ (BMP), the canvas cursors of
gfx/cursors/, the 24 x 24 view-mode icons of gfx/views/ and the 16 x 16 zoom
pictures of gfx/zoom/ (PNG with alpha)."""
import math
import os
import struct
import sys
import zlib


def write_bmp(path, w, h, pixel):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - w * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def strip(active, hue):
    def pixel(x, y):
        t = y / 47.0
        base = 190 if active else 160
        shade = int(base - 40 * t)
        glow = int(30 * math.sin(x / 30.0) ** 2) if active else 0
        r, g, b = hue
        return (min(255, shade * r // 255 + glow), min(255, shade * g // 255 + glow), min(255, shade * b // 255 + glow))
    return pixel


# The buttons of the top strip: (left, width) of each shape, Tags 1 to 18.
TOP_BUTTONS = [(0, 42), (40, 42), (84, 42), (134, 42), (178, 42), (220, 42), (272, 57), (336, 42), (378, 42),
               (432, 42), (478, 42), (522, 42), (566, 42), (612, 42), (664, 57), (734, 42), (778, 42), (820, 42)]
TOP_WIDTH, TOP_HEIGHT = 1087, 46


def _seg(x, y, ax, ay, bx, by, w=1.4):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy or 1)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) < w


def _ring(x, y, cx, cy, r, w=1.4):
    return abs(math.hypot(x - cx, y - cy) - r) < w


def _frame(x, y, x0, y0, x1, y1, w=1.4):
    inside = x0 - w < x < x1 + w and y0 - w < y < y1 + w
    return inside and (abs(x - x0) < w or abs(x - x1) < w or abs(y - y0) < w or abs(y - y1) < w)


def _box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def _arrow(x, y, cx, cy, mirror):
    # A half ring with its head at the left end (at the right when mirrored).
    sx = -1 if mirror else 1
    on = _ring(x, y, cx, cy + 4, 8) and y < cy + 4
    hx = cx - 8 * sx
    return on or _seg(x, y, hx, cy + 4, hx - 4 * sx, cy, 1.3) or _seg(x, y, hx, cy + 4, hx + 4 * sx, cy, 1.3)


def _glyph(tag, x, y, c):
    """True where the picture of the button with this Tag is drawn; c is the button's centre x."""
    m = 21  # centre y
    if tag == 1:  # new: a page with a folded corner
        return _frame(x, y, c - 8, m - 12, c + 8, m + 12) and not (x > c + 3 and y < m - 7) or _seg(x, y, c + 3, m - 12, c + 8, m - 7)
    if tag == 2:  # open: a folder
        return _frame(x, y, c - 11, m - 6, c + 11, m + 9) or _box(x, y, c - 11, m - 10, c - 2, m - 6)
    if tag == 3:  # add layer: two sheets and a plus
        return (_frame(x, y, c - 11, m - 3, c + 3, m + 10) or _seg(x, y, c - 7, m - 7, c + 7, m - 7) or
                _seg(x, y, c + 7, m - 7, c + 7, m + 6) or _seg(x, y, c + 8, m - 13, c + 8, m - 3, 1.2) or
                _seg(x, y, c + 3, m - 8, c + 13, m - 8, 1.2))
    if tag == 4:  # print: a printer with its sheet
        return _frame(x, y, c - 12, m - 3, c + 12, m + 7) or _frame(x, y, c - 7, m - 11, c + 7, m - 3) or _box(x, y, c - 7, m + 7, c + 7, m + 11)
    if tag == 5:  # save: a disk
        return _frame(x, y, c - 11, m - 11, c + 11, m + 11) or _box(x, y, c - 6, m - 11, c + 6, m - 4) or _frame(x, y, c - 7, m + 2, c + 7, m + 11)
    if tag == 6:  # pdf: a page with lines of text
        return _frame(x, y, c - 9, m - 12, c + 9, m + 12) or any(_seg(x, y, c - 5, m + d, c + 5, m + d, 1.0) for d in (-6, -1, 4))
    if tag == 7:  # share: three connected dots
        pts = ((c - 10, m), (c + 9, m - 9), (c + 9, m + 9))
        return any(math.hypot(x - px, y - py) < 4 for px, py in pts) or _seg(x, y, *pts[0], *pts[1]) or _seg(x, y, *pts[0], *pts[2])
    if tag in (8, 9):  # undo, redo
        return _arrow(x, y, c, m - 2, tag == 9)
    if tag == 10:  # guides: a crosshair
        return _seg(x, y, c - 13, m, c + 13, m, 1.0) or _seg(x, y, c, m - 13, c, m + 13, 1.0) or _ring(x, y, c, m, 6)
    if tag == 11:  # fit: four corners
        return any(_seg(x, y, c + sx * 12, m + sy * 12, c + sx * 6, m + sy * 12) or _seg(x, y, c + sx * 12, m + sy * 12, c + sx * 12, m + sy * 6)
                   for sx in (-1, 1) for sy in (-1, 1))
    if tag in (12, 13):  # zoom in and out: a magnifier with a plus or a minus
        lens = _ring(x, y, c - 3, m - 3, 8) or _seg(x, y, c + 3, m + 3, c + 11, m + 11, 2.2)
        sign = _seg(x, y, c - 7, m - 3, c + 1, m - 3, 1.2) or (tag == 12 and _seg(x, y, c - 3, m - 7, c - 3, m + 1, 1.2))
        return lens or sign
    if tag == 14:  # pan: four arrows
        arms = _seg(x, y, c - 12, m, c + 12, m, 1.2) or _seg(x, y, c, m - 12, c, m + 12, 1.2)
        heads = any(_seg(x, y, c + ax * 12, m + ay * 12, c + ax * 8 + ay * 4, m + ay * 8 + ax * 4, 1.2) or
                    _seg(x, y, c + ax * 12, m + ay * 12, c + ax * 8 - ay * 4, m + ay * 8 - ax * 4, 1.2)
                    for ax, ay in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return arms or heads
    if tag == 15:  # tools: a wrench
        return (_ring(x, y, c - 6, m - 6, 6, 2.0) and not (x > c - 6 and y < m - 6)) or _seg(x, y, c - 2, m - 2, c + 11, m + 11, 2.4)
    if tag == 16:  # language: a globe
        return _ring(x, y, c, m, 11) or _seg(x, y, c - 11, m, c + 11, m, 1.0) or (abs(((x - c) / 5.0) ** 2 + ((y - m) / 11.0) ** 2 - 1) < 0.25)
    if tag == 17:  # manual: an open book
        return _frame(x, y, c - 12, m - 9, c, m + 10) or _frame(x, y, c, m - 9, c + 12, m + 10)
    if tag == 18:  # about: an i in a ring
        return _ring(x, y, c, m, 12) or math.hypot(x - c, y - m + 6) < 2.2 or _box(x, y, c - 1.5, m - 2, c + 1.5, m + 7)
    return False


def top_strip(active, hue):
    """The strip of the top command frame: its background and, at each shape's place, a button."""
    background = strip(active, hue)
    r0, g0, b0 = hue

    def pixel(x, y):
        for tag, (left, width) in enumerate(TOP_BUTTONS, start=1):
            if not (left + 2 <= x < left + width - 2 and 2 <= y < 42):
                continue
            # A bevelled tile, lit when active.
            top = 235 if active else 205
            v = int(top - 50 * (y - 2) / 40.0)
            edge = x in (left + 2, left + width - 3) or y in (2, 41)
            if edge:
                v = 255 if active else 120
            colour = (min(255, v * (r0 + 255) // 510), min(255, v * (g0 + 255) // 510), min(255, v * (b0 + 255) // 510))
            if _glyph(tag, x + 0.5, y + 0.5, left + width / 2.0):
                return (20, 30, 70) if active else (40, 40, 50)
            return colour
        return background(x, y)
    return pixel


def cursor(kind):
    def pixel(x, y):
        cx, cy = x - 15.5, y - 15.5
        d = math.hypot(cx, cy)
        on = False
        if kind == "SUCCHINO":  # dropper: a slanted tube ending at the hot spot
            on = abs(cx + cy) < 2.5 and -14 < cx < 2 or math.hypot(cx + 10, cy + 10) < 4
        elif kind == "MANOAPERTA":  # open hand: palm and four fingers
            on = math.hypot(cx, cy - 4) < 8 or any(abs(cx - f) < 1.6 and -12 < cy < 0 for f in (-6, -2, 2, 6))
        elif kind == "RUOTA":  # rotation: a ring with a gap
            on = 9 < d < 12 and not (cx > 0 and abs(cy) < 3)
        elif kind == "MOVE":  # four arrows
            on = (abs(cx) < 1.5 and abs(cy) < 13) or (abs(cy) < 1.5 and abs(cx) < 13)
        if not on:
            return (0, 0, 0, 0)
        return (0, 0, 0, 255)
    return pixel


# View-mode buttons by Tag: browser, drawing, tools, share, planner, design pages.
VIEW_ICONS = ["browser", "drawing", "tools", "share", "planner", "pages"]
ZOOM_PICTURES = ["zoom_in", "zoom_out", "zoom_100", "zoom_fit", "pan"]


def view_icon(kind):
    """White line pictures on a clear ground, 24 x 24."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        on = False
        if kind == "browser":  # a folder with two picture tiles
            on = _frame(px, py, 3, 7, 21, 19) or _box(px, py, 3, 5, 10, 7) or _box(px, py, 6, 10, 11, 16) \
                or _box(px, py, 13, 10, 18, 16)
        elif kind == "drawing":  # a brush over a stroke
            on = _seg(px, py, 18, 3, 9, 14, 2.2) or _ring(px, py, 7, 16, 2.5) or _seg(px, py, 3, 21, 21, 21, 1.2)
        elif kind == "tools":  # a spanner
            on = _ring(px, py, 8, 8, 4) or _seg(px, py, 11, 11, 20, 20, 2.0)
        elif kind == "share":  # three linked dots
            on = _ring(px, py, 6, 12, 2.5) or _ring(px, py, 18, 6, 2.5) or _ring(px, py, 18, 18, 2.5) \
                or _seg(px, py, 8, 11, 16, 7) or _seg(px, py, 8, 13, 16, 17)
        elif kind == "planner":  # a calendar page
            on = _frame(px, py, 3, 5, 21, 21) or _box(px, py, 3, 5, 21, 9) or _box(px, py, 7, 2, 9, 6) \
                or _box(px, py, 15, 2, 17, 6) or any(_box(px, py, 6 + 5 * i, 12, 8 + 5 * i, 14) for i in range(3))
        elif kind == "pages":  # two facing pages
            on = _frame(px, py, 2, 4, 12, 20) or _frame(px, py, 12, 4, 22, 20) or _seg(px, py, 5, 9, 9, 9, 1) \
                or _seg(px, py, 15, 9, 19, 9, 1) or _seg(px, py, 5, 13, 9, 13, 1) or _seg(px, py, 15, 13, 19, 13, 1)
        return (255, 255, 255, 255) if on else (0, 0, 0, 0)
    return pixel


def zoom_picture(kind):
    """Dark pictures on a clear ground, 16 x 16."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        lens = _ring(px, py, 7, 7, 4.5, 1.3) or _seg(px, py, 10.5, 10.5, 14.5, 14.5, 1.8)
        on = False
        if kind == "zoom_in":
            on = lens or _seg(px, py, 5, 7, 9, 7, 0.8) or _seg(px, py, 7, 5, 7, 9, 0.8)
        elif kind == "zoom_out":
            on = lens or _seg(px, py, 5, 7, 9, 7, 0.8)
        elif kind == "zoom_100":  # "1:1"
            on = _seg(px, py, 4, 3, 4, 13, 0.8) or _seg(px, py, 12, 3, 12, 13, 0.8) \
                or _box(px, py, 7.5, 5, 8.5, 6) or _box(px, py, 7.5, 10, 8.5, 11)
        elif kind == "zoom_fit":  # four corners
            on = any(_seg(px, py, ax, ay, bx, by, 0.8) for ax, ay, bx, by in (
                (2, 2, 6, 2), (2, 2, 2, 6), (14, 2, 10, 2), (14, 2, 14, 6),
                (2, 14, 6, 14), (2, 14, 2, 10), (14, 14, 10, 14), (14, 14, 14, 10)))
        elif kind == "pan":  # an open hand
            on = math.hypot(px - 8, py - 10.5) < 3.6 or any(abs(px - f) < 0.8 and 2.5 < py < 9 for f in (5, 7, 9, 11))
        return (40, 40, 40, 255) if on else (0, 0, 0, 0)
    return pixel


# The brush strip of the drawing section: (left, width) of each brush place, Tags 0 to 9.
BRUSH_PLACES = [(2, 25), (26, 42), (67, 26), (92, 28), (119, 26), (144, 28), (171, 34), (204, 34), (237, 28), (264, 41)]
BRUSH_WIDTH, BRUSH_HEIGHT = 306, 88


def _brush_tip(tag, x, y, c):
    """True where the tip of the brush with this Tag is drawn; c is its place's centre x."""
    if tag == 0:  # pencil: a slanted stick with a point
        return _seg(x, y, c - 4, 12, c + 4, 60, 3.0) or _seg(x, y, c + 4, 60, c + 5, 70, 1.2)
    if tag == 1:  # fan brush: bristles spread from the handle
        return _seg(x, y, c, 12, c, 46, 2.2) or any(_seg(x, y, c, 46, c + d, 72, 0.9) for d in (-16, -8, 0, 8, 16))
    if tag == 2:  # chalk: a thick block
        return _box(x, y, c - 6, 24, c + 6, 66) and not (y > 60 and x > c + 2)
    if tag == 3:  # ink: a drop under a dropper
        return _seg(x, y, c, 12, c, 40, 2.0) or math.hypot(x - c, y - 60) < 7 or (abs(x - c) < (y - 44) * 0.4 and 44 < y < 60)
    if tag == 4:  # pen: a nib
        return (abs(x - c) < (70 - y) * 0.25 and 30 < y < 70 and not (abs(x - c) < 0.8 and y > 48)) or _seg(x, y, c, 12, c, 30, 2.4)
    if tag == 5:  # round brush
        return _seg(x, y, c, 12, c, 40, 2.2) or (((x - c) / 6.0) ** 2 + ((y - 56) / 14.0) ** 2 < 1)
    if tag == 6:  # flat brush
        return _seg(x, y, c, 12, c, 40, 2.2) or _box(x, y, c - 10, 42, c + 10, 70)
    if tag == 7:  # zigzag brush: its stroke
        return any(_seg(x, y, c - 12 + 6 * i, 30 + 20 * (i % 2), c - 6 + 6 * i, 30 + 20 * ((i + 1) % 2), 1.6) for i in range(4))
    if tag == 8:  # spatula: a blade on a handle
        return _seg(x, y, c, 12, c, 36, 2.2) or (((x - c) / 8.0) ** 2 + ((y - 56) / 16.0) ** 2 < 1)
    if tag == 9:  # airbrush: a nozzle and its spray
        spray = x > c - 2 and ((x * 7 + y * 13) % 11 == 0) and abs(y - 44) < (x - c + 2) * 0.9
        return _box(x, y, c - 16, 38, c - 4, 50) or _seg(x, y, c - 10, 50, c - 10, 70, 2.0) or spray
    return False


def brush_strip(selected):
    """The ten brush tips side by side; the selected picture is lighter with a frame at every place."""
    def pixel(x, y):
        for tag, (left, width) in enumerate(BRUSH_PLACES):
            left -= 2  # the places are given in the section; the strip starts 2 to the right
            if left <= x < left + width:
                if _brush_tip(tag, x + 0.5, y + 0.5, left + width / 2.0):
                    return (20, 20, 60) if selected else (40, 40, 40)
                if selected and (x in (left, left + width - 1) or y in (1, BRUSH_HEIGHT - 2)):
                    return (70, 110, 200)
                break
        shade = 245 - y // 8 if selected else 214 - y // 6
        return (shade - 10, shade, 255) if selected else (shade, shade, shade)
    return pixel


WIZARD_WIDTH, WIZARD_HEIGHT = 668, 523


def wizard_background(x, y):
    """Silver with a dark title band, a panel behind the six links and a lighter
    field where the close circle sits."""
    if y < 70:
        t = x / float(WIZARD_WIDTH)
        base = (int(40 + 30 * t), int(44 + 30 * t), int(70 + 50 * t))
        if math.hypot(x - 632.5, y - 34.5) < 24:
            return (210, 210, 215)
        return base
    if 40 <= x <= 336 and 112 <= y <= 456:
        edge = x in (40, 336) or y in (112, 456)
        return (150, 150, 156) if edge else (232, 232, 228)
    shade = 192 + int(16 * math.sin((x + y) / 90.0))
    return (shade, shade, min(255, shade + 4))


def main(out):
    gfx = os.path.join(out, "gfx")
    os.makedirs(os.path.join(gfx, "cursors"), exist_ok=True)
    for name, hue in (("barra", (200, 200, 255)), ("design", (255, 220, 180)), ("planning", (200, 255, 200))):
        write_bmp(os.path.join(gfx, name + "_s.bmp"), TOP_WIDTH, TOP_HEIGHT, top_strip(False, hue))
        write_bmp(os.path.join(gfx, name + "_a.bmp"), TOP_WIDTH, TOP_HEIGHT, top_strip(True, hue))
    os.makedirs(os.path.join(gfx, "interface"), exist_ok=True)
    write_bmp(os.path.join(gfx, "interface", "w.b_"), WIZARD_WIDTH, WIZARD_HEIGHT, wizard_background)
    write_bmp(os.path.join(gfx, "tool_s.bmp"), BRUSH_WIDTH, BRUSH_HEIGHT, brush_strip(False))
    write_bmp(os.path.join(gfx, "tool_a.bmp"), BRUSH_WIDTH, BRUSH_HEIGHT, brush_strip(True))
    for kind in ("SUCCHINO", "MANOAPERTA", "RUOTA", "MOVE"):
        write_png(os.path.join(gfx, "cursors", kind + ".png"), 32, 32, cursor(kind))
    os.makedirs(os.path.join(gfx, "views"), exist_ok=True)
    os.makedirs(os.path.join(gfx, "zoom"), exist_ok=True)
    for kind in VIEW_ICONS:
        write_png(os.path.join(gfx, "views", kind + ".png"), 24, 24, view_icon(kind))
    for kind in ZOOM_PICTURES:
        write_png(os.path.join(gfx, "zoom", kind + ".png"), 16, 16, zoom_picture(kind))


if __name__ == "__main__":
    main(sys.argv[1])
