#!/usr/bin/env python3
"""Runs one slideshow and measures it: once a picture shows, the CPU seconds (user +
system, all threads) over the next SECONDS, the peak resident memory, and every time
the window went black between two pictures.

Usage: slide_measure.py SECONDS WIDTH,HEIGHT COMMAND...
The window is expected at the screen's top-left. Three rows across it (at a quarter,
half and three quarters of its height) are read every 4 ms; the window counts as black
when no pixel of them has a channel above 16.
Prints one line: "cpu_s rss_kb black_count black_median_ms black_max_ms".
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_measure import Screen, measured, stop  # noqa: E402


def black(screen, w, h):
    for y in (h // 4, h // 2, 3 * h // 4):
        row = screen.grab(0, y, w, 1)
        if not row or max(max(row[0::4]), max(row[1::4]), max(row[2::4])) > 16:
            return False
    return True


def watch_blacks(screen, w, h, seconds):
    """How long each time the window was black lasted, in ms, over seconds."""
    end = time.monotonic() + seconds
    blacks, went_black = [], None
    while time.monotonic() < end:
        time.sleep(0.004)
        now, dark = time.monotonic(), black(screen, w, h)
        if dark and went_black is None:
            went_black = now
        elif not dark and went_black is not None:
            blacks.append((now - went_black) * 1000)
            went_black = None
    return blacks


def main():
    seconds, size, command = float(sys.argv[1]), sys.argv[2], sys.argv[3:]
    w, h = (int(v) for v in size.split(","))
    screen = Screen()
    start = time.monotonic()
    player = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while black(screen, w, h):
            if player.poll() is not None or time.monotonic() - start > 60:
                sys.exit("slide_measure: no picture from " + command[0])
            time.sleep(0.004)
        cpu, rss, blacks = measured(player, lambda: watch_blacks(screen, w, h, seconds))
    finally:
        stop(player)
    median = statistics.median(blacks) if blacks else 0
    print("%.2f %d %d %.0f %.0f" % (cpu, rss, len(blacks), median, max(blacks, default=0)))


if __name__ == "__main__":
    main()
