"""The small cells of the sheet: large digits and signs (48 x 50), small digits and
signs (24 x 25), and the value and seek bars."""
from draw import (WHITE, GREY, CYAN, AMBER, RED, GREEN, PINK, stroke, fill, poly, circle, rect)
from glyphs import centred

INTERVAL_MINUTES = [0, 1, 2, 3, 5, 10, 20, 30, 60]  # segment lengths 99999 (off), 60 .. 3600 s


def large_digit(ch):
    return [centred(ch, 24, 25, 33, 6, WHITE)]


def interval(minutes):
    """A clock ring holding the segment length in minutes; struck through when off."""
    if minutes == 0:
        return [[stroke(circle(24, 25, 17), 3.5, GREY)],
                [stroke(poly([(13, 36), (35, 14)], False), 4, RED)]]
    label = str(minutes)
    return [[stroke(circle(24, 25, 18), 3, CYAN)],
            centred(label, 24, 25, 19 if len(label) == 1 else 16, 3.5, WHITE)]


PIPS = {1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
        4: [(-1, -1), (1, -1), (-1, 1), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)]}


def rarity(level):
    """A die: the more pips, the rarer the folder is picked."""
    layer = [fill(rect(7, 8, 41, 42, 6), "#000000", 0, opacity=0.6),
             stroke(rect(7, 8, 41, 42, 6), 3.5, AMBER if level else GREY)]
    for px, py in PIPS.get(level, []):
        layer.append(fill(circle(24 + 10 * px, 25 + 10 * py, 3.6), WHITE, 0))
    return [layer]


def volume_offset(offset):
    if offset == 0:
        return [centred("0", 24, 25, 24, 4.5, WHITE)]
    colour = GREEN if offset > 0 else PINK
    return [centred(("+" if offset > 0 else "-") + str(abs(offset)), 24, 25, 23, 4.5, colour)]


def knob():
    return [[fill(circle(24, 25, 13), WHITE, 0), fill(circle(24, 25, 6), CYAN, 0)]]


def marker():
    return [[fill(circle(24, 25, 7), AMBER, 0)]]


LARGE = {i: large_digit(str(i)) for i in range(10)}
LARGE[10] = [centred(":", 24, 25, 33, 6, WHITE)]
LARGE.update({11 + i: interval(m) for i, m in enumerate(INTERVAL_MINUTES)})
LARGE[21] = knob()
LARGE[22] = marker()
LARGE.update({24 + level: rarity(level) for level in range(6)})
LARGE.update({39 + offset: volume_offset(offset) for offset in range(-9, 10)})


def media_sign():
    return [[fill(poly([(8, 6), (8, 19), (19, 12.5)]), WHITE, 1.5)]]


def image_sign():
    return [[stroke(rect(5, 6, 19, 19, 1.5), 2, WHITE),
             fill(poly([(7, 17.5), (10.5, 12), (13, 15), (15, 13), (17.5, 17.5)]), WHITE, 1)]]


SMALL = {i: [centred(str(i), 12, 12.5, 16, 2.8, WHITE)] for i in range(10)}
SMALL[10] = media_sign()
SMALL[11] = image_sign()


def bar_fill():
    """Stretched across the bar from its left edge, so both ends are square; the margins
    keep it inside the back's frame at any length."""
    return [[fill(rect(8, 24, 272, 46), CYAN, 0), fill(rect(8, 26, 272, 33), WHITE, 0, opacity=0.35)]]


def bar_back():
    return [[fill(rect(5, 19, 275, 51, 5), "#000000", 3, opacity=0.45),
             stroke(rect(5, 19, 275, 51, 5), 3, WHITE)]]


def seek_bar():
    """The track under the knob: 608 long from x 45, at the knob's height."""
    layer = [stroke(poly([(45, 52), (653, 52)], False), 8, WHITE)]
    for k in range(5):
        x = 45 + 152 * k
        layer.append(stroke(poly([(x, 38), (x, 44)], False), 3, WHITE))
    return [layer]
