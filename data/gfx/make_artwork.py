#!/usr/bin/env python3
"""Makes the window artwork of gfx/ (top strip and tool panel pictures, BMP)
and the canvas cursors of gfx/cursors/ (PNG with alpha)."""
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


def main(out):
    gfx = os.path.join(out, "gfx")
    os.makedirs(os.path.join(gfx, "cursors"), exist_ok=True)
    for name, hue in (("barra", (200, 200, 255)), ("design", (255, 220, 180)), ("planning", (200, 255, 200))):
        write_bmp(os.path.join(gfx, name + "_s.bmp"), 800, 48, strip(False, hue))
        write_bmp(os.path.join(gfx, name + "_a.bmp"), 800, 48, strip(True, hue))
    write_bmp(os.path.join(gfx, "tool_s.bmp"), 200, 32, strip(False, (220, 220, 220)))
    write_bmp(os.path.join(gfx, "tool_a.bmp"), 200, 32, strip(True, (220, 220, 220)))
    for kind in ("SUCCHINO", "MANOAPERTA", "RUOTA", "MOVE"):
        write_png(os.path.join(gfx, "cursors", kind + ".png"), 32, 32, cursor(kind))


if __name__ == "__main__":
    main(sys.argv[1])
