#!/usr/bin/env python3
"""Writes the cartoon filter's colour-name table from an X11 colour list.

usage: make_colour_names.py [rgb.txt] [output.cpp | -]

The list is Debian's x11-common /etc/X11/rgb.txt. Names are lower-cased and
written without blanks, spellings that meet are merged, and the rows are sorted.
The numbered grey levels (gray0 .. gray100, grey0 .. grey100), the dark grey
entries and the distribution's own "debianred" are left out. The table is
committed, so the build never reads the list.
"""
import re
import sys

LEFT_OUT = {"darkgray", "darkgrey", "debianred"}
GREY_LEVEL = re.compile(r"gr[ae]y(\d+)")
EXPECTED = 453


def read_colours(path):
    colours = {}
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("!") or not line.strip():
                continue
            fields = line.split()
            if len(fields) < 4:
                raise SystemExit(f"{path}:{number}: not a colour line")
            rgb = tuple(int(v) for v in fields[:3])
            name = "".join(fields[3:]).lower()
            if name in colours and colours[name] != rgb:
                raise SystemExit(f"{path}:{number}: {name} has two values")
            colours[name] = rgb
    return colours


def keep(name):
    level = GREY_LEVEL.fullmatch(name)
    if level and 0 <= int(level.group(1)) <= 100:
        return False
    return name not in LEFT_OUT


def render(colours):
    names = sorted(n for n in colours if keep(n))
    if len(names) != EXPECTED:
        raise SystemExit(f"{len(names)} colours, expected {EXPECTED}")
    out = [
        "// Made by data/colours/make_colour_names.py from the X11 colour list; do not edit.",
        '#include "filters/art/ColourNames.h"',
        "",
        "namespace art {",
        "",
        "const ColourName kColourNames[kColourNameCount] = {",
    ]
    for n in names:
        r, g, b = colours[n]
        out.append(f'    {{"{n}", {r}, {g}, {b}, 0}},')
    out += ["};", "", "}  // namespace art", ""]
    return "\n".join(out)


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/etc/X11/rgb.txt"
    target = sys.argv[2] if len(sys.argv) > 2 else "-"
    text = render(read_colours(source))
    if target == "-":
        sys.stdout.write(text)
    else:
        with open(target, "w", encoding="ascii", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
