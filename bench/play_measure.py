#!/usr/bin/env python3
"""Runs one player and measures it: the time from its start until the movie shows at
a point of the screen, then CPU seconds (user + system, all threads) over the next
SECONDS of play, and the peak resident memory.

Usage: play_measure.py SECONDS video:X,Y|sound COMMAND...
The movie counts as shown when a 16 x 16 block around (X, Y) holds a coloured pixel
(the test pattern's colour bars), even one still dimmed by a fade-in: a window's first
blank fill and black, white or grey interface pictures do not count. While it plays, the test pattern's frame counter (the top-left 80 x 28 of a window
placed at the screen's top-left) is watched every 2 ms: the times between its changes
are how long each movie frame stayed on the screen.
With HOLDS_FILE set in the environment every hold is also written there, one a line.
Prints one line: "cpu_s rss_kb first_ms hold_p50_ms hold_p99_ms" (-1 where it does
not apply: for sound, whose measurement starts 5 s after the start, once either player's
start-up is over, so that it shows what playing a sound costs).
"""
import ctypes
import os
import signal
import subprocess
import sys
import time


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    def __init__(self):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            sys.exit("play_measure: no display")
        self.root = x.XDefaultRootWindow(self.display)

    def grab(self, x, y, w, h):
        """The raw pixels of a rectangle of the screen."""
        image = self.x.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)
        if not image:
            return b""
        img = image.contents
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        self.x.XFree(img.data)
        self.x.XFree(image)
        return data

    def movie_shown(self, cx, cy, size=16):
        """True when some pixel of the block around (cx, cy) is coloured."""
        image = self.x.XGetImage(self.display, self.root, cx - size // 2, cy - size // 2,
                                 size, size, 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
        if not image:
            return False
        img = image.contents
        shown = False
        for row in range(img.height):
            line = img.data[row * img.bytes_per_line:row * img.bytes_per_line + img.width * 4]
            for i in range(0, len(line), 4):
                if max(line[i:i + 3]) - min(line[i:i + 3]) > 24:
                    shown = True
            if shown:
                break
        self.x.XFree(img.data)
        self.x.XFree(image)
        return shown


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def watch_frames(screen, seconds):
    """Milliseconds between changes of the frame counter, over seconds of play."""
    end = time.monotonic() + seconds
    last, changed, holds = screen.grab(0, 0, 80, 28), None, []
    while time.monotonic() < end:
        time.sleep(0.002)
        now, pixels = time.monotonic(), screen.grab(0, 0, 80, 28)
        if pixels != last:
            if changed is not None:
                holds.append((now - changed) * 1000)
            changed, last = now, pixels
    return holds


def measured(player, watch):
    """CPU seconds and peak resident memory of the player while watch() runs, and what
    watch() returned."""
    cpu0 = cpu_seconds(player.pid)
    seen = watch()
    if player.poll() is not None:
        sys.exit("%s: %s ended early" % (os.path.basename(sys.argv[0]), player.args[0]))
    return cpu_seconds(player.pid) - cpu0, peak_rss_kb(player.pid), seen


def stop(player):
    """Ends the player: asked first, killed after 5 s."""
    if player.poll() is None:
        player.send_signal(signal.SIGTERM)
        try:
            player.wait(5)
        except subprocess.TimeoutExpired:
            player.kill()
            player.wait()


def main():
    seconds, kind, command = float(sys.argv[1]), sys.argv[2], sys.argv[3:]
    screen = None
    if kind.startswith("video:"):
        screen = Screen()
        cx, cy = (int(v) for v in kind[6:].split(","))
    start = time.monotonic()
    player = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first_ms = -1.0
    try:
        if screen:
            while not screen.movie_shown(cx, cy):
                if player.poll() is not None or time.monotonic() - start > 60:
                    sys.exit("play_measure: no picture from " + command[0])
                time.sleep(0.002)
            first_ms = (time.monotonic() - start) * 1000
        else:
            time.sleep(5)
        cpu, rss, holds = measured(player, lambda: watch_frames(screen, seconds) if screen
                                   else time.sleep(seconds) or [])
    finally:
        stop(player)
    if os.environ.get("HOLDS_FILE"):
        with open(os.environ["HOLDS_FILE"], "w") as f:
            f.writelines("%.2f\n" % h for h in holds)
    holds.sort()
    p50 = holds[len(holds) // 2] if holds else -1
    p99 = holds[min(len(holds) - 1, int(len(holds) * 0.99))] if holds else -1
    print("%.2f %d %.0f %.1f %.1f" % (cpu, rss, first_ms, p50, p99))


if __name__ == "__main__":
    main()
