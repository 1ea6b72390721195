#!/usr/bin/env python3
"""Makes the mask files of the combined filters: selection/009.sel ... 013.sel.

Each file is 1024 x 1024 bytes without header, row after row; a byte is the weight
(0 ... 255) of the second filter's result at that point of the picture.
  009  radial: the second filter in a soft disc at the centre
  010  vignette: the second filter towards the corners, the first in the middle
  011  linear: left (first filter) to right (second filter)
  012  linear: top (first filter) to bottom (second filter)
  013  spotlight: a soft ellipse a little above and left of the centre
"""
import math
import os
import sys

SIZE = 1024


def smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3.0 - 2.0 * t)


def byte(v):
    return max(0, min(255, int(round(v * 255.0))))


def radial(u, v):
    d = math.hypot(u - 0.5, v - 0.5) / 0.5
    return 1.0 - smooth((d - 0.45) / 0.5)


def vignette(u, v):
    d = math.hypot((u - 0.5) / 0.5, (v - 0.5) / 0.5) / math.sqrt(2.0)
    return smooth((d - 0.35) / 0.55)


def horizontal(u, v):
    return smooth((u - 0.15) / 0.7)


def vertical(u, v):
    return smooth((v - 0.15) / 0.7)


def spotlight(u, v):
    d = math.hypot((u - 0.42) / 0.36, (v - 0.40) / 0.28)
    return 1.0 - smooth((d - 0.7) / 0.6)


MASKS = {"009.sel": radial, "010.sel": vignette, "011.sel": horizontal, "012.sel": vertical, "013.sel": spotlight}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, shape in MASKS.items():
        data = bytearray(SIZE * SIZE)
        for y in range(SIZE):
            v = (y + 0.5) / SIZE
            row = y * SIZE
            for x in range(SIZE):
                data[row + x] = byte(shape((x + 0.5) / SIZE, v))
        tmp = os.path.join(out, name + ".tmp")
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, os.path.join(out, name))


if __name__ == "__main__":
    main()
