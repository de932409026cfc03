#!/usr/bin/env python3
"""The client pixel of panel point (U, V) of the top or page panel, placed as the
interface places them for the window's client size.
Usage: panel_point.py U V "$(xwininfo -id WIN)"   prints: X Y"""
import re
import sys

u, v, info = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
w = int(re.search(r'Width: (\d+)', info).group(1))
h = int(re.search(r'Height: (\d+)', info).group(1))
w, h = max(min(w, 1600), 720), max(min(h, 900), 720)
scale = min(max(min(h / 1080, w / 700), 0.3), 1.0)
print(int(w / 2 + (u - 350) * scale), int(v * scale))
