#!/usr/bin/env python3
"""Runs one player and times its start: the milliseconds from starting it until its
first picture is on the screen, then ends it.

Usage: start_measure.py video:X,Y|picture:WIDTH,HEIGHT COMMAND...
video:X,Y: the movie shows once a 16 x 16 block around (X, Y) holds a coloured pixel,
as play_measure.py counts it. picture:WIDTH,HEIGHT: the window (at the screen's
top-left) shows a picture once it is not black, as slide_measure.py counts it. Either
way a picture still dimmed by a fade-in counts: the clock stops at the first that is
not black.
Prints one line: "first_ms".
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_measure import Screen, stop  # noqa: E402
from slide_measure import black  # noqa: E402

kGiveUpSeconds = 60
kPollSeconds = 0.002


def main():
    kind, command = sys.argv[1], sys.argv[2:]
    what, values = kind.split(":")
    a, b = (int(v) for v in values.split(","))
    screen = Screen()
    if what == "video":
        shown = lambda: screen.movie_shown(a, b)  # noqa: E731
    else:
        shown = lambda: not black(screen, a, b)  # noqa: E731
    start = time.monotonic()
    player = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while not shown():
            if player.poll() is not None or time.monotonic() - start > kGiveUpSeconds:
                sys.exit("start_measure: no picture from " + command[0])
            time.sleep(kPollSeconds)
        first_ms = (time.monotonic() - start) * 1000
    finally:
        stop(player)
    print("%.0f" % first_ms)


if __name__ == "__main__":
    main()
