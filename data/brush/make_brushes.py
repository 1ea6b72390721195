#!/usr/bin/env python3
"""Makes the brush tips brush/001_a.bmp ... brush/012_d.bmp: twelve brushes of
four sizes each, grey coverage images (white paints, black does not)."""
import math
import os
import random
import struct
import sys

SIZES = (9, 17, 33, 65)  # tips a to d


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v)


def radial(n, profile):
    c = (n - 1) / 2.0
    r = n / 2.0
    return [[clamp(255 * profile(math.hypot(x - c, y - c) / r, x - c, y - c, r)) for x in range(n)]
            for y in range(n)]


def hard(d, *_):
    return 1.0 if d <= 0.85 else max(0.0, (1.0 - d) / 0.15)


def soft(d, *_):
    return max(0.0, 1.0 - d) ** 1.5


def airbrush(d, *_):
    return math.exp(-4.5 * d * d) if d < 1 else 0.0


def textured(seed, base, density):
    def profile(d, dx, dy, r):
        rnd = random.Random(seed * 1000003 + int(dx * 7919 + dy * 104729 + r))
        return base(d) * (1.0 if rnd.random() < density else 0.25)
    return profile


def bristle(seed, count):
    def make(n):
        rnd = random.Random(seed + n)
        c = (n - 1) / 2.0
        hairs = [(c + rnd.uniform(-0.4, 0.4) * n, c + rnd.uniform(-0.4, 0.4) * n, max(1.0, n * rnd.uniform(0.04, 0.09)))
                 for _ in range(count)]
        rows = []
        for y in range(n):
            row = []
            for x in range(n):
                v = 0.0
                for hx, hy, hr in hairs:
                    v = max(v, 1.0 - math.hypot(x - hx, y - hy) / hr)
                row.append(clamp(255 * v))
            rows.append(row)
        return rows
    return make


def flat(aspect, profile):
    def make(n):
        c = (n - 1) / 2.0
        r = n / 2.0
        return [[clamp(255 * profile(math.hypot((x - c) / r, (y - c) / (r * aspect)))) for x in range(n)]
                for y in range(n)]
    return make


def square(n):
    m = max(1, n // 8)
    return [[255 if m <= x < n - m and m <= y < n - m else 0 for x in range(n)] for y in range(n)]


BRUSHES = [
    lambda n: radial(n, hard),                                   # 1 hard round
    lambda n: radial(n, soft),                                   # 2 soft round
    lambda n: radial(n, airbrush),                               # 3 airbrush
    lambda n: radial(n, textured(4, soft, 0.55)),                # 4 chalk
    lambda n: radial(n, textured(5, hard, 0.35)),                # 5 dry brush
    lambda n: radial(n, lambda d, *_: 1.0 if d <= 1.0 else 0.0),  # 6 pen
    flat(0.35, lambda d: 1.0 if d <= 1.0 else 0.0),              # 7 calligraphy
    bristle(8, 14),                                              # 8 bristles
    bristle(9, 28),                                              # 9 dense bristles
    lambda n: radial(n, textured(10, airbrush, 0.45)),          # 10 sponge
    square,                                                      # 11 square
    flat(0.6, lambda d: max(0.0, 1.0 - d) ** 0.7),               # 12 marker
]


def write_bmp(path, rows):
    h = len(rows)
    w = len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for v in row:
            line += bytes((v, v, v))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(header + info + data)
    os.replace(tmp, path)


def main(out):
    os.makedirs(out, exist_ok=True)
    for i, make in enumerate(BRUSHES):
        for t, size in enumerate(SIZES):
            write_bmp(os.path.join(out, "%03d_%c.bmp" % (i + 1, "abcd"[t])), make(size))


if __name__ == "__main__":
    main(sys.argv[1])
