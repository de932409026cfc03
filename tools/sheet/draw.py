"""Shapes of the interface sheet and how they become ImageMagick draw primitives (MVG).

Every picture is a list of layers; a layer is a list of shapes. Each layer is drawn
three times: a soft dark halo, a firm dark edge, then the light face, so a light
stroke reads on a bright picture as well as on a dark one.
"""
import math

WHITE = "#f6f6f2"
GREY = "#b4b4b4"
CYAN = "#52cdff"
AMBER = "#ffc53d"
RED = "#ff5a4c"
GREEN = "#66e38f"
PINK = "#ff8a7a"
GOLD = "#d9a441"
INK = "#1a1208"
EDGE = "#000000"


class Shape:
    """A stroked or filled path. A fill is rounded by a stroke of its own colour."""

    def __init__(self, kind, d, width, colour, evenodd=False, opacity=1.0):
        self.kind, self.d, self.width, self.colour = kind, d, width, colour
        self.evenodd, self.opacity = evenodd, opacity


def stroke(d, width, colour=WHITE):
    return Shape("stroke", d, width, colour)


def fill(d, colour=WHITE, round_by=3.0, evenodd=False, opacity=1.0):
    return Shape("fill", d, round_by, colour, evenodd, opacity)


def pts(points):
    return " ".join("%.2f,%.2f" % p for p in points)


def poly(points, closed=True):
    """Path through points."""
    d = "M " + pts(points[:1]) + " L " + pts(points[1:])
    return d + (" Z" if closed else "")


def circle(cx, cy, r):
    return ("M %.2f,%.2f A %.2f,%.2f 0 1,0 %.2f,%.2f A %.2f,%.2f 0 1,0 %.2f,%.2f Z"
            % (cx - r, cy, r, r, cx + r, cy, r, r, cx - r, cy))


def rect(x0, y0, x1, y1, r=0.0):
    if r <= 0:
        return poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])
    return ("M %.2f,%.2f H %.2f Q %.2f,%.2f %.2f,%.2f V %.2f Q %.2f,%.2f %.2f,%.2f H %.2f "
            "Q %.2f,%.2f %.2f,%.2f V %.2f Q %.2f,%.2f %.2f,%.2f Z"
            % (x0 + r, y0, x1 - r, x1, y0, x1, y0 + r, y1 - r, x1, y1, x1 - r, y1, x0 + r,
               x0, y1, x0, y1 - r, y0 + r, x0, y0, x0 + r, y0))


def arc_points(cx, cy, r, a0, a1, step=4.0):
    """Points on a circle from angle a0 to a1 in degrees; y grows downward, so growing
    angles turn clockwise on screen."""
    n = max(2, int(abs(a1 - a0) / step) + 1)
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / (n - 1))),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / (n - 1)))) for i in range(n)]


def arrow_head(tip_at, direction, length, half_width):
    """A filled head whose tip lies `length` ahead of tip_at along direction."""
    x, y = tip_at
    dx, dy = direction
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    tip = (x + dx * length * 0.6, y + dy * length * 0.6)
    back = (x - dx * length * 0.4, y - dy * length * 0.4)
    return poly([tip, (back[0] - dy * half_width, back[1] + dx * half_width),
                 (back[0] + dy * half_width, back[1] - dx * half_width)])


def arc_arrow(cx, cy, r, a0, a1, width, colour, head=22.0):
    """An arc from a0 to a1 with a head at a1 pointing along the travel."""
    points = arc_points(cx, cy, r, a0, a1)
    a = math.radians(a1)
    sign = 1 if a1 > a0 else -1
    direction = (-math.sin(a) * sign, math.cos(a) * sign)
    return [stroke(poly(points, closed=False), width, colour),
            fill(arrow_head(points[-1], direction, head, head * 0.62), colour)]


def transform(d, scale, dx, dy, mirror_about=None):
    """Scales and moves an absolute path (M L H V C Q A Z); mirror_about flips x about
    that vertical line after the move."""
    tokens = d.replace(",", " ").split()
    out, i, cmd = [], 0, None
    flip = (lambda x: 2 * mirror_about - x) if mirror_about is not None else (lambda x: x)
    while i < len(tokens):
        t = tokens[i]
        if t.isalpha():
            cmd = t
            out.append(t)
            i += 1
            continue
        if cmd in "MLCQ":
            out.append("%.2f,%.2f" % (flip(float(t) * scale + dx), float(tokens[i + 1]) * scale + dy))
            i += 2
        elif cmd == "H":
            out.append("%.2f" % flip(float(t) * scale + dx))
            i += 1
        elif cmd == "V":
            out.append("%.2f" % (float(t) * scale + dy))
            i += 1
        elif cmd == "A":
            rx, ry, rot, large, sweep, x, y = tokens[i:i + 7]
            if mirror_about is not None:
                sweep = "1" if sweep == "0" else "0"
            out.append("%.2f,%.2f %s %s,%s %.2f,%.2f" % (
                float(rx) * scale, float(ry) * scale, rot, large, sweep,
                flip(float(x) * scale + dx), float(y) * scale + dy))
            i += 7
        else:
            raise ValueError("path command %r" % cmd)
    return " ".join(out)


def mirrored(layers, width):
    """The layers flipped left to right within a cell of that width."""
    return [[Shape(s.kind, transform(s.d, 1.0, 0.0, 0.0, width / 2.0), s.width, s.colour,
                   s.evenodd, s.opacity) for s in layer] for layer in layers]


def mvg(layers, x, y, edge, halo):
    """The draw primitives of one picture whose top-left corner is (x, y)."""
    out = ["push graphic-context", "translate %d,%d" % (x, y),
           "stroke-linecap round", "stroke-linejoin round"]
    for layer in layers:
        for grow, opacity in ((halo, 0.38), (edge, 0.92)):
            for s in layer:
                o = opacity * s.opacity
                out += ["fill-rule %s" % ("evenodd" if s.evenodd else "nonzero"),
                        "stroke '%s'" % EDGE, "stroke-opacity %.2f" % o,
                        "stroke-width %.2f" % (s.width + 2 * grow)]
                out += (["fill '%s'" % EDGE, "fill-opacity %.2f" % o]
                        if s.kind == "fill" else ["fill none", "fill-opacity 0"])
                out.append("path '%s'" % s.d)
        for s in layer:
            out += ["fill-rule %s" % ("evenodd" if s.evenodd else "nonzero"),
                    "stroke '%s'" % s.colour, "stroke-opacity %.2f" % s.opacity,
                    "stroke-width %.2f" % s.width]
            out += (["fill '%s'" % s.colour, "fill-opacity %.2f" % s.opacity]
                    if s.kind == "fill" else ["fill none", "fill-opacity 0"])
            out.append("path '%s'" % s.d)
    out.append("pop graphic-context")
    return "\n".join(out)
