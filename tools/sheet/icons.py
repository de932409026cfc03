"""The 140 x 140 button pictures, by their cell (10 x row + column). Each function gives
the layers of one picture; the sheet is a transparent ground, so the shapes stay within
14..126 to leave room for their dark edge."""
from draw import (WHITE, GREY, CYAN, AMBER, RED, GOLD, INK, stroke, fill, poly, circle, rect,
                  arc_points, arc_arrow, mirrored)
from glyphs import centred, text

W = 10.0  # the common stroke


def slash():
    """The mark of an option that is off."""
    return [stroke(poly([(32, 108), (108, 32)], closed=False), 11, RED)]


def off(layers):
    """A picture greyed and struck through."""
    greyed = [[type(s)(s.kind, s.d, s.width, GREY, s.evenodd, s.opacity) for s in layer]
              for layer in layers]
    return greyed + [slash()]


def triangle(tip_x, half_height, base_x, cy=70, colour=WHITE):
    return fill(poly([(tip_x, cy), (base_x, cy - half_height), (base_x, cy + half_height)]),
                colour, 6)


def skip(colour=WHITE):
    """Bar then two triangles pointing left: to the previous item."""
    return [[stroke(poly([(34, 42), (34, 98)], False), 12, colour),
             triangle(44, 27, 76, colour=colour), triangle(76, 27, 108, colour=colour)]]


def restart(colour=WHITE):
    """Bar then one triangle pointing left: back to the start of this item."""
    return [[stroke(poly([(42, 42), (42, 98)], False), 12, colour),
             triangle(54, 30, 98, colour=colour)]]


def play(colour=WHITE, cx=70, cy=70, r=34):
    return fill(poly([(cx - r * 0.55, cy - r), (cx - r * 0.55, cy + r), (cx + r * 1.05, cy)]), colour, 6)


def pause_bars(colour=WHITE, cx=70, cy=70, h=30, gap=18, w=17):
    return [stroke(poly([(cx - gap, cy - h), (cx - gap, cy + h)], False), w, colour),
            stroke(poly([(cx + gap, cy - h), (cx + gap, cy + h)], False), w, colour)]


def jump(forward):
    """An arc turning back (or on) with the 5 inside: 5 seconds back (or forward)."""
    turn = [arc_arrow(70, 72, 40, 575, 272, W, WHITE, 26)]
    if forward:
        turn = mirrored(turn, 140)
    return turn + [centred("5", 70, 74, 34, 7.5, WHITE)]


def gear():
    teeth, outer, inner = 8, 46, 35
    points = []
    for i in range(teeth):
        a = 360.0 / teeth * i
        points += arc_points(70, 70, inner, a - 22.5, a - 12, 3)
        points += arc_points(70, 70, outer, a - 8, a + 8, 3)
        points += arc_points(70, 70, inner, a + 12, a + 22.5, 3)
    return [[fill(poly(points) + " " + circle(70, 70, 14), WHITE, 4, evenodd=True)]]


def folder(colour=WHITE, x0=22, y0=36, x1=118, y1=108):
    tab = x0 + (x1 - x0) * 0.38
    d = poly([(x0, y0), (tab, y0), (tab + 9, y0 + 10), (x1, y0 + 10), (x1, y1), (x0, y1)])
    return fill(d, colour, 5)


def repeat(colour):
    return [[stroke(poly([(28, 86), (28, 58)], False) + " Q 28,42 44,42 L 94,42", W, colour),
             fill(poly([(114, 42), (92, 27), (92, 57)]), colour, 4),
             stroke(poly([(112, 54), (112, 82)], False) + " Q 112,98 96,98 L 46,98", W, colour),
             fill(poly([(26, 98), (48, 83), (48, 113)]), colour, 4)]]


def ordered():
    """Three lines read top to bottom: files in their stored order."""
    layer = [stroke(poly([(38, 34), (38, 98)], False), 9, CYAN),
             fill(poly([(38, 114), (26, 94), (50, 94)]), CYAN, 4)]
    for y, x1 in ((40, 108), (70, 100), (100, 108)):
        layer.append(stroke(poly([(62, y), (x1, y)], False), 10, WHITE))
    return [layer]


def shuffle():
    """Crossing arrows: files in random order."""
    a = [stroke("M 28,44 L 46,44 C 70,44 70,96 94,96 L 100,96", W, AMBER),
         fill(poly([(116, 96), (98, 84), (98, 108)]), AMBER, 4)]
    b = [stroke("M 28,96 L 46,96 C 70,96 70,44 94,44 L 100,44", W, AMBER),
         fill(poly([(116, 44), (98, 32), (98, 56)]), AMBER, 4)]
    return [a, b]


def chevron(left):
    points = [(80, 42), (56, 70), (80, 98)] if left else [(60, 42), (84, 70), (60, 98)]
    return [[stroke(poly(points, False), 14, WHITE)]]


def arrow(up):
    if up:
        return [[stroke(poly([(70, 110), (70, 50)], False), 14, WHITE),
                 fill(poly([(70, 26), (104, 66), (36, 66)]), WHITE, 6)]]
    return [[stroke(poly([(70, 30), (70, 90)], False), 14, WHITE),
             fill(poly([(70, 114), (104, 74), (36, 74)]), WHITE, 6)]]


def speaker():
    body = fill(poly([(24, 56), (44, 56), (68, 34), (68, 106), (44, 84), (24, 84)]), WHITE, 5)
    waves = [stroke(poly(arc_points(70, 70, r, -42, 42), False), 8, WHITE) for r in (22, 40)]
    return [[body] + waves]


def landscape(x0, y0, x1, y1, colour=WHITE, sun=True, framed=True):
    """A picture: frame, hills and a sun."""
    w, h = x1 - x0, y1 - y0
    layer = [stroke(rect(x0, y0, x1, y1, 4), 7, colour)] if framed else []
    layer += [fill(poly([(x0 + 0.08 * w, y1 - 0.1 * h), (x0 + 0.36 * w, y0 + 0.42 * h),
                        (x0 + 0.56 * w, y0 + 0.68 * h), (x0 + 0.7 * w, y0 + 0.55 * h),
                        (x1 - 0.08 * w, y1 - 0.1 * h)]), colour, 3)]
    if sun:
        layer.append(fill(circle(x0 + 0.75 * w, y0 + 0.27 * h, 0.1 * min(w, h) + 2), colour, 0))
    return layer


def film(x0, y0, x1, y1, colour=WHITE):
    """A movie: a screen with a play mark."""
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    r = min(x1 - x0, y1 - y0) * 0.24
    return [stroke(rect(x0, y0, x1, y1, 4), 7, colour), play(colour, cx - r * 0.2, cy, r)]


def clock(cx, cy, r):
    return [fill(circle(cx, cy, r), INK, 0), stroke(circle(cx, cy, r), 6, WHITE),
            stroke(poly([(cx, cy - r * 0.6), (cx, cy), (cx + r * 0.45, cy + r * 0.2)], False), 5, WHITE)]


def magnifier(sign=None):
    layer = [stroke(circle(62, 60, 30), 10, WHITE),
             stroke(poly([(84, 82), (110, 108)], False), 16, WHITE)]
    if sign:
        layer += centred(sign, 62, 60, 30, 7, WHITE)
    return [layer]


def font_size():
    small, _ = text("A", 24, 66, 44, 8, WHITE)
    large, _ = text("A", 58, 26, 84, 10, WHITE)
    return [small + large]


def opacity():
    """Half solid, half see-through: the opacity of the captions."""
    layer = [stroke(rect(28, 28, 112, 112, 6), 7, WHITE), fill(rect(28, 28, 70, 112), WHITE, 0)]
    for row in range(3):
        for col in range(2):
            if (row + col) % 2 == 0:
                x, y = 70 + col * 21, 28 + row * 28
                layer.append(fill(rect(x, y, x + 21, y + 28), WHITE, 0, opacity=0.55))
    return [layer]


def text_lines():
    return [[stroke(poly([(70 - w, y), (70 + w, y)], False), 10, WHITE)
             for y, w in ((42, 30), (70, 42), (98, 24))]]


def position():
    """A screen with its subtitle line moving up and down."""
    return [[stroke(rect(22, 26, 118, 114, 6), 7, WHITE),
             stroke(poly([(40, 96), (100, 96)], False), 9, CYAN),
             stroke(poly([(70, 44), (70, 74)], False), 7, WHITE),
             fill(poly([(70, 34), (82, 50), (58, 50)]), WHITE, 3),
             fill(poly([(70, 84), (82, 68), (58, 68)]), WHITE, 3)]]


def hourglass():
    return [[stroke(poly([(38, 28), (102, 28)], False), 9, WHITE),
             stroke(poly([(38, 112), (102, 112)], False), 9, WHITE),
             stroke(poly([(46, 28), (46, 40), (70, 70), (46, 100), (46, 112)], False) + " " +
                    poly([(94, 28), (94, 40), (70, 70), (94, 100), (94, 112)], False), 7, WHITE),
             fill(poly([(52, 106), (70, 84), (88, 106)]), AMBER, 3),
             fill(poly([(58, 44), (82, 44), (70, 58)]), AMBER, 3)]]


def cross():
    return [[stroke(poly([(42, 42), (98, 98)], False), 15, WHITE),
             stroke(poly([(98, 42), (42, 98)], False), 15, WHITE)]]


def sign(plus):
    layer = [stroke(poly([(38, 70), (102, 70)], False), 15, WHITE)]
    if plus:
        layer.append(stroke(poly([(70, 38), (70, 102)], False), 15, WHITE))
    return [layer]


def subtitles(colour):
    return [[stroke(rect(22, 32, 118, 108, 10), 8, WHITE),
             stroke(poly([(40, 74), (72, 74)], False) + " " + poly([(84, 74), (100, 74)], False), 9, colour),
             stroke(poly([(40, 92), (56, 92)], False) + " " + poly([(68, 92), (100, 92)], False), 9, colour)]]


def speed(label, colour):
    shapes = centred(label, 60, 70, 46, 9, colour)
    shapes += centred("x", 111, 78, 44, 8, colour)
    return [shapes]


def trash(colour, lid_open):
    lid = ([(30, 46), (102, 30)] if lid_open else [(32, 42), (108, 42)])
    handle = ([(52, 39), (50, 30), (74, 25), (76, 34)] if lid_open else [(58, 42), (58, 32), (82, 32), (82, 42)])
    return [[stroke(poly(lid, False), 9, colour), stroke(poly(handle, False), 7, colour),
             stroke(poly([(42, 54), (48, 110), (92, 110), (98, 54)], False), 9, colour),
             stroke(poly([(60, 64), (62, 98)], False) + " " + poly([(80, 64), (78, 98)], False), 6, colour)]]


def resume(colour):
    """Play from a marked point on the time line."""
    return [[stroke(poly([(24, 100), (116, 100)], False), 8, WHITE),
             stroke(poly([(24, 100), (76, 100)], False), 8, colour),
             fill(circle(76, 100, 10), colour, 0),
             play(colour, 72, 52, 26)]]


def warning():
    return [[fill(poly([(70, 24), (118, 110), (22, 110)]), AMBER, 10),
             stroke(poly([(70, 54), (70, 82)], False), 11, INK),
             fill(circle(70, 97, 6.5), INK, 0)]]


def pin(colour):
    return [[fill(rect(50, 24, 90, 36, 3), colour, 4),
             fill(poly([(57, 36), (83, 36), (88, 68), (52, 68)]), colour, 4),
             stroke(poly([(38, 70), (102, 70)], False), 9, colour),
             stroke(poly([(70, 72), (70, 114)], False), 7, colour)]]


def refresh():
    return [arc_arrow(70, 70, 38, 205, 330, W, WHITE, 26) + arc_arrow(70, 70, 38, 25, 150, W, WHITE, 26)]


def depth(levels):
    """A folder and its sub-folders down to `levels`, with the number."""
    layer = []
    for k in range(levels + 1):
        x, y = 26 + 26 * k, 26 + 32 * k
        if k:
            layer.append(stroke(poly([(x - 16, y - 10), (x - 16, y + 12), (x - 4, y + 12)], False), 6, WHITE))
        layer.append(folder(WHITE, x, y, x + 34, y + 22))
    return [layer, centred(str(levels), 36, 98, 32, 8, AMBER)]


def picture_with(mark_layer):
    return [landscape(24, 30, 116, 104)] + [mark_layer]


def pencil():
    """Pencil low in the cell: the marks of changed settings go above it."""
    return [[fill(poly([(44, 118), (50, 98), (96, 52), (110, 66), (64, 112)]), WHITE, 4),
             fill(poly([(44, 118), (50, 98), (64, 112)]), AMBER, 2),
             stroke(poly([(88, 60), (102, 74)], False), 4, INK)]]


def placeholder():
    """Nothing to show: a dash near the top, where the info page hangs it."""
    return [[stroke(poly([(44, 26), (96, 26)], False), 8, GREY)]]


def info():
    return [[stroke(circle(70, 70, 44), 8, WHITE), fill(circle(70, 46, 7.5), WHITE, 0),
             stroke(poly([(70, 64), (70, 98)], False), 13, WHITE)]]


def screen(inner):
    return [[stroke(rect(18, 30, 122, 110, 5), 7, WHITE)], inner]


def frame_mode(mode):
    pic = landscape(44, 46, 96, 94, WHITE, sun=False)
    if mode == 0:
        return [pic]
    layers = [[stroke(rect(26, 28, 114, 112, 3), 14, GOLD)]]
    if mode == 2:
        layers[0].append(stroke(rect(26, 28, 114, 112, 3), 4, WHITE))
        layers[0].append(stroke(rect(36, 38, 104, 102, 2), 3, WHITE))
    return layers + [pic]


def fit_mode(mode):
    """A square picture in a wide window: whole inside it, between, or filling it with
    the cut-off parts shown faint."""
    x0, y0, x1, y1 = 18, 42, 122, 98
    half = (y1 - y0) / 2.0 + mode * ((x1 - x0) - (y1 - y0)) / 4.0
    square = (70 - half, 70 - half, 70 + half, 70 + half)
    inside = (square[0], max(square[1], y0), square[2], min(square[3], y1))
    return [[fill(rect(*square), CYAN, 0, opacity=0.45)],
            [fill(rect(*inside), CYAN, 0)],
            [stroke(rect(x0, y0, x1, y1, 3), 7, WHITE)]]


def caption_mode(mode):
    bar = [stroke(rect(24, 88, 116, 116, 6), 6, WHITE),
           stroke(poly([(38, 102), (102, 102)], False), 6, CYAN)]
    if mode == 0:
        return off([bar])
    above = {1: [film(32, 24, 108, 78)], 2: [landscape(32, 24, 108, 78)],
             3: [film(18, 30, 66, 72), landscape(74, 30, 122, 72)]}[mode]
    return above + [bar]


def images_only(on):
    layers = [landscape(22, 26, 90, 82), film(60, 70, 118, 114)]
    if on:
        layers.append([stroke(poly([(58, 118), (120, 66)], False), 9, RED)])
    return layers


ICONS = {
    0: skip(), 1: jump(False), 2: [[play()]], 3: jump(True), 4: mirrored(skip(), 140),
    6: [pause_bars()], 9: gear(), 10: [[folder()]],
    11: off(repeat(WHITE)), 12: repeat(CYAN),
    13: off([[folder(WHITE, 30, 40, 110, 100)]]), 14: ordered(), 15: shuffle(),
    16: chevron(True), 17: chevron(False), 18: arrow(True), 19: arrow(False),
    21: speaker(), 22: [landscape(18, 24, 106, 92), clock(98, 96, 22)], 23: magnifier(),
    24: font_size(), 25: opacity(), 26: text_lines(), 27: position(), 28: cross(), 29: hourglass(),
    30: sign(False), 31: sign(True), 32: sign(False), 33: sign(True),
    34: magnifier("-"), 35: magnifier("+"), 36: sign(False), 37: sign(True),
    38: subtitles(CYAN), 39: off(subtitles(WHITE)),
    40: speed("1.0", WHITE), 41: speed("1.5", CYAN), 42: speed("2.0", AMBER),
    43: trash(WHITE, False), 44: trash(RED, True),
    45: off(resume(WHITE)), 46: resume(CYAN), 47: warning(),
    48: off(pin(WHITE)), 49: pin(CYAN), 50: refresh(),
    51: depth(0), 52: depth(1), 74: depth(2),
    53: picture_with(pause_bars(WHITE, 94, 90, 16, 10, 11)),
    54: picture_with([play(AMBER, 92, 88, 20)]),
    55: restart(AMBER), 56: mirrored(skip(AMBER), 140),
    57: pencil(), 58: placeholder(), 59: info(),
    60: screen([play(WHITE, 72, 70, 24)]), 61: screen(landscape(24, 36, 116, 104, framed=False)),
    62: [[stroke(rect(18, 30, 122, 110, 5), 7, WHITE)], landscape(34, 42, 108, 100),
         [fill(rect(24, 36, 66, 66, 3), CYAN, 3), play(INK, 43, 51, 9)]],
    63: frame_mode(0), 64: frame_mode(1), 65: frame_mode(2),
    66: fit_mode(0), 67: fit_mode(1), 68: fit_mode(2),
    70: caption_mode(0), 71: caption_mode(1), 72: caption_mode(2), 73: caption_mode(3),
    75: images_only(False), 76: images_only(True),
}
