#!/usr/bin/env python3
"""Draws the interface sheet sys/zt/zt_opt.png from the shapes in tools/sheet/.

Writes the sheet's draw primitives to sys/zt/zt_opt.mvg, then renders them with
ImageMagick into a 1400 x 1335 picture with an alpha channel. Run it after changing a
picture; the build uses the committed PNG and needs neither this script nor ImageMagick.
"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "sheet"))

from cells import LARGE, SMALL, bar_back, bar_fill, seek_bar  # noqa: E402
from draw import mvg  # noqa: E402
from icons import ICONS  # noqa: E402

WIDTH, HEIGHT = 1400, 1335


def large_cell_place(i):
    """Top-left corner of large cell i: 29 in a row at y 1200, the 30th above the
    29th, then 20 in a row at y 1250."""
    if i < 29:
        return 48 * i, 1200
    if i == 29:
        return 1344, 1150
    return 48 * (i - 30), 1250


def sheet_primitives():
    parts = ["viewbox 0 0 %d %d" % (WIDTH, HEIGHT)]
    for index, layers in sorted(ICONS.items()):
        parts.append(mvg(layers, 140 * (index % 10), 140 * (index // 10), 4.0, 7.0))
    for index, layers in sorted(LARGE.items()):
        x, y = large_cell_place(index)
        parts.append(mvg(layers, x, y, 2.0, 2.5))
    for index, layers in sorted(SMALL.items()):
        parts.append(mvg(layers, 24 * index, 1310, 1.1, 1.6))
    parts.append(mvg(bar_fill(), 0, 1120, 1.5, 1.5))
    parts.append(mvg(bar_back(), 280, 1120, 1.5, 1.5))
    parts.append(mvg(seek_bar(), 560, 1120, 2.5, 4.5))
    return "\n".join(parts) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "sys", "zt")
    source = os.path.join(out, "zt_opt.mvg")
    with open(source, "w") as f:
        f.write(sheet_primitives())
    subprocess.run(["convert", "-background", "none", "mvg:" + source, "-strip",
                    "PNG32:" + os.path.join(out, "zt_opt.png")], check=True)


if __name__ == "__main__":
    main()
