#!/usr/bin/env python3
"""Lays committed golden images side by side in a labelled contact sheet.

usage: make_contact_sheet.py OUTPUT.png NAME... [--width 256] [--columns 7]

Each NAME is a golden image (B, G, R, A bytes, zlib-compressed) found under
tests/filters/art/golden/ or tests/filters/registry/golden/ as NAME.bgra.z;
the sheet is drawn by ImageMagick's montage with the name under each tile.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["tests/filters/art/golden", "tests/filters/registry/golden"]


def find(name):
    for folder in FOLDERS:
        path = os.path.join(ROOT, folder, name + ".bgra.z")
        if os.path.exists(path):
            return path
    raise SystemExit(f"no golden image named {name}")


def write_ppm(golden, width, target):
    with open(golden, "rb") as f:
        bgra = zlib.decompress(f.read())
    if len(bgra) % (4 * width):
        raise SystemExit(f"{golden}: not {width} pixels wide")
    height = len(bgra) // (4 * width)
    rgb = bytearray(width * height * 3)
    rgb[0::3] = bgra[2::4]
    rgb[1::3] = bgra[1::4]
    rgb[2::3] = bgra[0::4]
    with open(target, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(rgb)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("names", nargs="+")
    parser.add_argument("--width", type=int, default=256)
    parser.add_argument("--columns", type=int, default=7)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        tiles = []
        for name in args.names:
            tile = os.path.join(work, name + ".ppm")
            write_ppm(find(name), args.width, tile)
            tiles += ["-label", name, tile]
        command = ["montage", *tiles, "-tile", f"{args.columns}x", "-geometry", "+3+3", args.output]
        sys.exit(subprocess.call(command))


if __name__ == "__main__":
    main()
