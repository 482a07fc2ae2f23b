"""Shared shapes: candy keys, round buttons and the small icons that sit on them."""
import math

from svgkit import OUT, Pen, WHITE, dark, light, mix, num, star_points, rounded_poly_path


def candy(svg, x, y, w, h, col, r=None, sw=5, lip=7, gloss=True):
    """A key: a darker lip below, a body with a soft top-light gradient, a gloss strip."""
    r = min(h, w) * 0.32 if r is None else r
    p = Pen(svg, sw)
    p.rect(x, y + lip, w, h - lip, dark(col, 0.32), r=r)
    g = svg.linear([(0, light(col, 0.22)), (0.55, col), (1, dark(col, 0.06))])
    p.rect(x, y, w, h - lip, g, r=r)
    if gloss:
        bh = (h - lip) * 0.34
        p.rect(x + r * 0.55, y + (h - lip) * 0.09, w - r * 1.1, bh, WHITE, r=bh / 2, stroke=False,
               opacity=0.32)


def round_button(svg, cx, cy, r, col, sw=5, lip=6, gloss=True):
    p = Pen(svg, sw)
    p.circle(cx, cy + lip / 2, r - lip / 2, dark(col, 0.32))
    g = svg.radial([(0, light(col, 0.3)), (0.7, col), (1, dark(col, 0.08))], cx=0.4, cy=0.3, r=0.75)
    p.circle(cx, cy - lip / 2, r - lip / 2, g)
    if gloss:
        rr = r - lip / 2
        p.ellipse(cx - rr * 0.25, cy - lip / 2 - rr * 0.52, rr * 0.5, rr * 0.22, WHITE, stroke=False,
                  opacity=0.35, rot=-18)


class Icon:
    """Draws an icon in a 100-unit box centred on (cx, cy) with the given size."""

    def __init__(self, svg, cx, cy, size, sw=4):
        self.svg = svg
        self.s = size / 100.0
        self.tf = "translate(%s %s) scale(%s)" % (num(cx - size / 2), num(cy - size / 2), num(self.s))
        self.p = Pen(svg, sw, self.s)

    def __enter__(self):
        self.svg.open(transform=self.tf)
        return self.p

    def __exit__(self, *a):
        self.svg.close()


RECEIVER = ("M30,12 Q24,9 19,13 L10,21 Q3,28 6,40 Q16,70 50,92 Q62,98 71,92 L85,82 "
            "Q91,77 88,71 L79,59 Q75,54 69,56 L59,62 Q42,52 36,38 L44,30 Q48,25 44,20 Z")


def receiver(svg, cx, cy, size, col=WHITE, rot=0, sw=4):
    with Icon(svg, cx, cy, size, sw) as p:
        p.svg.open(transform="rotate(%s 50 50)" % num(rot))
        p.path(RECEIVER, col)
        p.svg.close()


def mic_icon(svg, cx, cy, size, col=WHITE, sw=4):
    with Icon(svg, cx, cy, size, sw) as p:
        p.rect(34, 8, 32, 52, col, r=16)
        p.line("M22,44 Q22,72 50,72 Q78,72 78,44", k=1.6)
        p.line("M22,44 Q22,72 50,72 Q78,72 78,44", k=0.9, color=col)
        p.rect(45, 72, 10, 14, col, k=1.0)
        p.rect(30, 84, 40, 9, col, r=4.5)


def note_icon(svg, cx, cy, size, col, sw=4):
    with Icon(svg, cx, cy, size, sw) as p:
        p.path("M36,20 L82,8 L82,66 L74,66 L74,26 L44,34 L44,76 L36,76 Z", col)
        p.ellipse(30, 76, 15, 11, col, rot=-20)
        p.ellipse(68, 66, 15, 11, col, rot=-20)
        p.ellipse(26, 72, 5, 3, WHITE, stroke=False, rot=-20, opacity=0.6)


def speaker_icon(svg, cx, cy, size, col, sw=4):
    with Icon(svg, cx, cy, size, sw) as p:
        p.path("M10,38 L28,38 L50,18 L50,82 L28,62 L10,62 Z", col)
        p.line("M62,36 Q70,50 62,64", k=1.2)
        p.line("M74,26 Q88,50 74,74", k=1.2)
        p.line("M86,16 Q104,50 86,84", k=1.2)


def bubble_icon(svg, cx, cy, size, col, sw=4):
    with Icon(svg, cx, cy, size, sw) as p:
        p.path("M50,10 Q92,10 92,44 Q92,76 54,76 L30,92 L34,72 Q8,66 8,44 Q8,10 50,10 Z", col)
        for x in (30, 50, 70):
            p.circle(x, 44, 6.5, WHITE, k=0.6)


def envelope_icon(svg, cx, cy, size, col=WHITE, flap=None, sw=4):
    with Icon(svg, cx, cy, size, sw) as p:
        p.rect(6, 20, 88, 62, col, r=9)
        p.line("M10,26 L50,56 L90,26", k=1.0)
        p.line("M10,78 L38,52 M90,78 L62,52", k=0.8)
        if flap:
            p.path("M50,66 Q46,62 43,59 Q40,55 44,52 Q48,50 50,54 Q52,50 56,52 Q60,55 57,59 "
                   "Q54,62 50,66 Z", flap, k=0.6)


def apps_icon(svg, cx, cy, size, sw=4):
    cols = ["#ff7a59", "#ffc93c", "#6cc644", "#9b7bff"]
    with Icon(svg, cx, cy, size, sw) as p:
        for i, c in enumerate(cols):
            x = 10 + (i % 2) * 44
            y = 10 + (i // 2) * 44
            p.rect(x, y, 36, 36, c, r=10)
            p.rect(x + 6, y + 5, 24, 8, WHITE, r=4, stroke=False, opacity=0.4)


def star(svg, cx, cy, r, col="#ffc93c", sw=3, hollow=False):
    p = Pen(svg, sw)
    d = rounded_poly_path(star_points(cx, cy, r, 0.5), r * 0.12)
    p.path(d, WHITE if hollow else col)
    if not hollow:
        p.path(rounded_poly_path(star_points(cx - r * 0.12, cy - r * 0.15, r * 0.42, 0.5), r * 0.05),
               WHITE, stroke=False, opacity=0.45)


def arrow_back(svg, cx, cy, size, col=WHITE, sw=4):
    with Icon(svg, cx, cy, size, sw) as p:
        p.path("M8,50 L44,16 L44,36 Q70,36 82,48 Q94,62 90,86 Q80,66 60,64 L44,64 L44,84 Z", col)


def padlock_icon(svg, cx, cy, size, col=WHITE, sw=4):
    with Icon(svg, cx, cy, size, sw) as p:
        p.path("M30,46 L30,32 Q30,10 50,10 Q70,10 70,32 L70,46 L60,46 L60,32 Q60,20 50,20 "
               "Q40,20 40,32 L40,46 Z", "#d9d4ee")
        p.rect(18, 42, 64, 50, col, r=12)
        p.circle(50, 62, 7, OUT, stroke=False)
        p.path("M46.5,64 L53.5,64 L55,80 L45,80 Z", OUT, stroke=False)
        p.rect(24, 47, 10, 30, WHITE, r=5, stroke=False, opacity=0.45)


def check_icon(svg, cx, cy, size, col="#45c04a", sw=4):
    with Icon(svg, cx, cy, size, sw) as p:
        p.circle(50, 50, 44, col)
        p.path("M26,52 L42,68 L74,34", None, stroke=OUT, k=3.2)
        p.path("M26,52 L42,68 L74,34", None, stroke=WHITE, k=1.6)


def down_icon(svg, cx, cy, size, col="#4fb3ff", sw=4):
    with Icon(svg, cx, cy, size, sw) as p:
        p.circle(50, 50, 44, col)
        p.path("M40,20 L60,20 L60,48 L74,48 L50,76 L26,48 L40,48 Z", WHITE, k=0.9)
