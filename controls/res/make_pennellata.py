#!/usr/bin/env python3
"""Writes PENNELLATA.png, the stroke template of the colour-cell grid.

A 16 x 16 grey picture of one brush stroke, slanted from the lower left to the
upper right and thickest in the middle. Its red channel (like the others) holds
three levels: 0 background, 255 the stroke's body, 128 its one-pixel outline.

    python3 make_pennellata.py [OUTPUT]
"""
import math
import struct
import sys
import zlib

SIZE = 16
BACKGROUND, BODY, OUTLINE = 0, 255, 128


def centre(s):
    """Point of the stroke's spine at s in [0, 1], bowed slightly upwards."""
    x = 1.5 + 13.0 * s
    y = 12.5 - 9.5 * s - 2.2 * math.sin(math.pi * s)
    return x, y


def half_width(s):
    return 0.5 + 2.9 * math.sin(math.pi * s) ** 0.8


def inside(px, py):
    cx, cy = px + 0.5, py + 0.5
    for k in range(201):
        s = k / 200.0
        x, y = centre(s)
        if (cx - x) ** 2 + (cy - y) ** 2 <= half_width(s) ** 2:
            return True
    return False


def levels():
    mask = [[inside(x, y) for x in range(SIZE)] for y in range(SIZE)]
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if not mask[y][x]:
                row.append(BACKGROUND)
                continue
            edge = any(not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE) or not mask[y + dy][x + dx]
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            row.append(OUTLINE if edge else BODY)
        rows.append(row)
    return rows


def png(rows):
    raw = b"".join(b"\x00" + bytes(v for v in row for _ in range(3)) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "PENNELLATA.png"
    picture = levels()
    with open(out, "wb") as f:
        f.write(png(picture))
    for row in picture:
        print("".join({BACKGROUND: ".", BODY: "#", OUTLINE: "o"}[v] for v in row))
