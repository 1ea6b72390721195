#!/usr/bin/env python3
"""Writes the 31 halftone screen tiles ret_001.pnx ... ret_031.pnx (PNG, black
ink whose alpha is the screen) into the folder given. Every tile repeats
seamlessly: its sides are whole multiples of the screen's pitch."""
import math
import struct
import sys
import zlib
from pathlib import Path

SAMPLES = 4  # sub-pixel samples a side for the edges of dots and lines


def png(width, height, alpha_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in alpha_rows:
        raw.append(0)  # no filter
        for a in row:
            raw += bytes((0, 0, 0, a))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def coverage(side, inside):
    """A side x side tile whose alpha is the share of each pixel's samples
    where inside(x, y) holds, x and y in pixels."""
    rows = []
    step = 1.0 / SAMPLES
    for py in range(side):
        row = []
        for px in range(side):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if inside(px + (sx + 0.5) * step, py + (sy + 0.5) * step):
                        hits += 1
            row.append(round(255 * hits / (SAMPLES * SAMPLES)))
        rows.append(row)
    return rows


def dots(pitch, radius, staggered=False):
    def inside(x, y):
        row = math.floor(y / pitch)
        shift = pitch / 2 if staggered and row % 2 else 0
        cx = (x - shift) % pitch - pitch / 2
        cy = y % pitch - pitch / 2
        return cx * cx + cy * cy <= radius * radius
    return inside


def lines(pitch, width, direction):
    # direction: "h" rows, "v" columns, "d" falling diagonal, "a" rising diagonal
    def inside(x, y):
        v = {"h": y, "v": x, "d": x + y, "a": x - y}[direction]
        return v % pitch < width
    return inside


def hatch(pitch, width, directions):
    parts = [lines(pitch, width, d) for d in directions]
    return lambda x, y: any(p(x, y) for p in parts)


def grain(side, density, seed, soft=False):
    """Scattered single-pixel grain from a fixed linear congruential sequence."""
    state = seed
    rows = []
    for _ in range(side):
        row = []
        for _ in range(side):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            r = (state >> 8) / float(1 << 23)
            if soft:
                row.append(round(255 * r ** (1.0 / density - 1.0)) if r < 1 else 255)
            else:
                row.append(255 if r < density else 0)
        rows.append(row)
    return rows


def tile_side(pitch, at_least=48):
    n = max(1, math.ceil(at_least / pitch))
    return pitch * n


def screens():
    out = []
    # Round dots on a square grid, pitch 4 to 16, about a third covered.
    for pitch in (4, 6, 8, 10, 12, 16):
        side = tile_side(pitch)
        out.append((side, coverage(side, dots(pitch, pitch * 0.33))))
    # Staggered dots (every other row moved half a pitch); the side holds an even row count.
    for pitch in (6, 8, 12):
        side = tile_side(2 * pitch)
        out.append((side, coverage(side, dots(pitch, pitch * 0.35, staggered=True))))
    # Light and dark tones of one dot screen.
    for radius in (1.2, 2.2, 3.4, 4.4):
        side = tile_side(10)
        out.append((side, coverage(side, dots(10, radius))))
    # Horizontal lines.
    for pitch in (4, 6, 8, 12):
        side = tile_side(pitch)
        out.append((side, coverage(side, lines(pitch, pitch / 2, "h"))))
    # Vertical lines.
    for pitch in (4, 8):
        side = tile_side(pitch)
        out.append((side, coverage(side, lines(pitch, pitch / 2, "v"))))
    # Diagonal lines.
    for pitch in (6, 8, 12):
        side = tile_side(pitch)
        out.append((side, coverage(side, lines(pitch, pitch / 3, "d"))))
    # Cross-hatch of rows and columns.
    for pitch in (6, 8, 12):
        side = tile_side(pitch)
        out.append((side, coverage(side, hatch(pitch, pitch / 4, "hv"))))
    # Diagonal cross-hatch.
    for pitch in (8, 12):
        side = tile_side(pitch)
        out.append((side, coverage(side, hatch(pitch, pitch / 4, "da"))))
    # Grain: sparse, medium and dense, and a soft one.
    for density, seed in ((0.10, 11), (0.25, 23), (0.40, 37)):
        out.append((128, grain(128, density, seed)))
    out.append((128, grain(128, 0.5, 51, soft=True)))
    return out


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    made = screens()
    assert len(made) == 31, len(made)
    for number, (side, rows) in enumerate(made, start=1):
        (folder / ("ret_%03d.pnx" % number)).write_bytes(png(side, side, rows))


if __name__ == "__main__":
    main()
