"""Our own stroke lettering for the sheet: digits and the few signs it needs, drawn as
round-capped centre lines in a box 60 wide and 100 high (y grows downward)."""
from draw import stroke, fill, circle, transform

GLYPHS = {
    "0": ["M 30,0 C 8,0 2,24 2,50 C 2,76 8,100 30,100 C 52,100 58,76 58,50 C 58,24 52,0 30,0 Z"],
    "1": ["M 12,20 L 34,2 L 34,100"],
    "2": ["M 4,24 C 4,9 15,0 30,0 C 46,0 56,10 56,26 C 56,46 38,60 4,100 L 58,100"],
    "3": ["M 5,12 C 11,4 19,0 30,0 C 45,0 54,10 54,24 C 54,39 44,47 26,47 "
          "C 46,47 58,57 58,73 C 58,90 46,100 30,100 C 17,100 8,95 2,86"],
    "4": ["M 44,100 L 44,2 L 2,70 L 60,70"],
    "5": ["M 54,2 L 12,2 L 8,46 C 14,41 21,38 30,38 C 47,38 58,50 58,68 "
          "C 58,88 46,100 30,100 C 17,100 8,95 2,86"],
    "6": ["M 52,6 C 46,2 39,0 32,0 C 13,0 3,22 3,56 C 3,86 15,100 31,100 "
          "C 47,100 58,88 58,71 C 58,54 47,42 31,42 C 17,42 6,51 3,62"],
    "7": ["M 2,2 L 58,2 L 22,100"],
    "8": ["M 30,46 C 16,46 7,38 7,24 C 7,9 17,0 30,0 C 43,0 53,9 53,24 C 53,38 44,46 30,46 "
          "C 14,46 3,56 3,73 C 3,90 15,100 30,100 C 45,100 57,90 57,73 C 57,56 46,46 30,46 Z"],
    "9": ["M 8,94 C 14,98 21,100 28,100 C 47,100 57,78 57,44 C 57,14 45,0 29,0 "
          "C 13,0 2,12 2,29 C 2,46 13,58 29,58 C 43,58 54,49 57,38"],
    "+": ["M 6,50 L 54,50", "M 30,26 L 30,74"],
    "-": ["M 8,50 L 52,50"],
    "x": ["M 12,52 L 48,88", "M 48,52 L 12,88"],
    "A": ["M 2,100 L 30,0 L 58,100", "M 13,64 L 47,64"],
}
DOTS = {":": [(20, 30), (20, 82)], ".": [(18, 94)]}
ADVANCE = {".": 36, ":": 40, "1": 50}


def text(s, x, y, height, width, colour, gap=0.18):
    """Shapes of s with its first glyph box's top-left at (x, y), `height` tall and strokes
    `width` thick; returns (shapes, advance)."""
    k = height / 100.0
    shapes, pen = [], x
    for ch in s:
        if ch in DOTS:
            for cx, cy in DOTS[ch]:
                shapes.append(fill(circle(pen + cx * k, y + cy * k, width * 0.62), colour, 0.0))
            pen += ADVANCE[ch] * k
            continue
        for d in GLYPHS[ch]:
            shapes.append(stroke(transform(d, k, pen, y), width, colour))
        pen += (ADVANCE.get(ch, 60) + gap * 100) * k
    return shapes, pen - x - gap * 100 * k


def centred(s, cx, cy, height, width, colour):
    """Shapes of s centred on (cx, cy)."""
    _, w = text(s, 0, 0, height, width, colour)
    shapes, _ = text(s, cx - w / 2.0, cy - height / 2.0, height, width, colour)
    return shapes
