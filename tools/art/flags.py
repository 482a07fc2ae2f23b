"""Flags of the voice languages, each a flag on a white rounded card (so no clip path is
needed for round corners). Frame order is the language table's."""
import math

from svgkit import OUT, Pen, Svg, WHITE, num, star_points

ORDER = ["en", "es", "ru", "fr", "de", "pt", "ar", "ch", "du", "he", "in", "it", "kr", "pl",
         "th", "tk", "vi"]

X0, Y0, FW, FH = 12, 12, 96, 56


def _rect(s, x, y, w, h, col):
    s.el("rect", x=X0 + x, y=Y0 + y, width=w, height=h, fill=col)


def hstripes(s, cols, weights=None):
    weights = weights or [1] * len(cols)
    tot = float(sum(weights))
    y = 0.0
    for c, wgt in zip(cols, weights):
        h = FH * wgt / tot
        _rect(s, 0, y, FW, h + 0.3, c)
        y += h


def vstripes(s, cols, weights=None):
    weights = weights or [1] * len(cols)
    tot = float(sum(weights))
    x = 0.0
    for c, wgt in zip(cols, weights):
        w = FW * wgt / tot
        _rect(s, x, 0, w + 0.3, FH, c)
        x += w


def _poly(s, pts, col, **kw):
    s.el("polygon", points=" ".join("%s,%s" % (num(X0 + x), num(Y0 + y)) for x, y in pts),
         fill=col, **kw)


def diag_band(t):
    """Corner-to-corner band of half-width t, cut to the flag: two hexagons."""
    L = math.hypot(FW, FH)
    a = t * L / FH
    b = t * L / FW
    d1 = [(0, 0), (a, 0), (FW, FH - b), (FW, FH), (FW - a, FH), (0, b)]
    d2 = [(FW, 0), (FW, b), (a, FH), (0, FH), (0, FH - b), (FW - a, 0)]
    return d1, d2


def en(s):
    _rect(s, 0, 0, FW, FH, "#1f4aa8")
    for d in diag_band(6.5):
        _poly(s, d, WHITE)
    for d in diag_band(2.6):
        _poly(s, d, "#d6283b")
    _rect(s, FW / 2 - 9, 0, 18, FH, WHITE)
    _rect(s, 0, FH / 2 - 9, FW, 18, WHITE)
    _rect(s, FW / 2 - 5, 0, 10, FH, "#d6283b")
    _rect(s, 0, FH / 2 - 5, FW, 10, "#d6283b")


def star(s, cx, cy, r, col, rot=-90):
    _poly(s, star_points(cx, cy, r, 0.4, rot=rot), col)


def pt(s):
    vstripes(s, ["#0b8f3a", "#e0262b"], [2, 3])
    p = Pen(s, 1.6)
    p.circle(X0 + FW * 0.4, Y0 + FH / 2, 12, None, stroke="#ffd43b", k=2.2)
    p.path("M%s,%s h12 v9 q0,7 -6,8 q-6,-1 -6,-8 Z" % (num(X0 + FW * 0.4 - 6), num(Y0 + FH / 2 - 8)),
           WHITE, stroke="#e0262b", k=1.0)
    p.rect(X0 + FW * 0.4 - 2.5, Y0 + FH / 2 - 4, 5, 7, "#1f4aa8", stroke=False)


def ar(s):
    hstripes(s, ["#00843d", WHITE, "#1b1b1b"])
    _rect(s, 0, 0, FW * 0.26, FH, "#e0262b")


def ch(s):
    _rect(s, 0, 0, FW, FH, "#de2910")
    star(s, 17, 15, 9.5, "#ffde00")
    for x, y, r in ((32, 6, 0), (37, 12, 0), (37, 20, 0), (32, 26, 0)):
        ang = math.degrees(math.atan2(15 - y, 17 - x))
        star(s, x, y, 3.4, "#ffde00", rot=ang)


def he(s):
    _rect(s, 0, 0, FW, FH, WHITE)
    _rect(s, 0, 6, FW, 7, "#1c50b4")
    _rect(s, 0, FH - 13, FW, 7, "#1c50b4")
    cx, cy, r = FW / 2, FH / 2, 12
    p = Pen(s, 2.8)
    for rot in (-90, 90):
        pts = [(X0 + cx + r * math.cos(math.radians(rot + k * 120)),
                Y0 + cy + r * math.sin(math.radians(rot + k * 120))) for k in range(3)]
        p.poly(pts, None, stroke="#1c50b4", k=1.0, stroke_linejoin="miter")


def india(s):
    hstripes(s, ["#ff9933", WHITE, "#138808"])
    cx, cy = X0 + FW / 2, Y0 + FH / 2
    p = Pen(s, 1.5)
    p.circle(cx, cy, 7.5, None, stroke="#000080", k=1.0)
    for k in range(12):
        a = math.radians(k * 30)
        p.line("M%s,%s L%s,%s" % (num(cx), num(cy), num(cx + 7 * math.cos(a)), num(cy + 7 * math.sin(a))),
               k=0.6, color="#000080")


def kr(s):
    _rect(s, 0, 0, FW, FH, WHITE)
    cx, cy, r = X0 + FW / 2, Y0 + FH / 2, 13
    rot = 33.7
    s.open(transform="rotate(%s %s %s)" % (num(rot), num(cx), num(cy)))
    s.el("circle", cx=cx, cy=cy, r=r, fill="#0047a0")
    s.el("path", fill="#cd2e3a", d="M%s,%s A%s,%s 0 0 1 %s,%s A%s,%s 0 0 1 %s,%s A%s,%s 0 0 0 %s,%s Z" % (
        num(cx - r), num(cy), r, r, num(cx + r), num(cy), r / 2, r / 2, num(cx), num(cy), r / 2, r / 2,
        num(cx - r), num(cy)))
    s.close()
    # four trigrams, drawn as three bars each
    for k, (dx, dy) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1))):
        ang = math.degrees(math.atan2(dy * FH, dx * FW))
        tx, ty = cx + dx * 28, cy + dy * 17
        s.open(transform="rotate(%s %s %s)" % (num(ang + 90), num(tx), num(ty)))
        for j in range(3):
            s.el("rect", x=tx - 7, y=ty - 5 + j * 3.6, width=14, height=2.4, fill="#1b1b1b")
        s.close()


def th(s):
    hstripes(s, ["#a51931", WHITE, "#2d2a4a", WHITE, "#a51931"], [1, 1, 2, 1, 1])


def tk(s):
    _rect(s, 0, 0, FW, FH, "#e30a17")
    s.el("circle", cx=X0 + 36, cy=Y0 + FH / 2, r=14, fill=WHITE)
    s.el("circle", cx=X0 + 40, cy=Y0 + FH / 2, r=11.2, fill="#e30a17")
    star(s, 55, FH / 2, 6.5, WHITE, rot=180)


def vi(s):
    _rect(s, 0, 0, FW, FH, "#da251d")
    star(s, FW / 2, FH / 2 + 1, 15, "#ffcd00")


def es(s):
    hstripes(s, ["#c60b1e", "#ffc400", "#c60b1e"], [1, 2, 1])
    s.el("rect", x=X0 + 22, y=Y0 + 20, width=9, height=14, rx=3, fill="#c60b1e", opacity=0.75)


DRAW = {
    "en": en,
    "es": es,
    "ru": lambda s: hstripes(s, [WHITE, "#0039a6", "#d52b1e"]),
    "fr": lambda s: vstripes(s, ["#0055a4", WHITE, "#ef4135"]),
    "de": lambda s: hstripes(s, ["#1b1b1b", "#dd0000", "#ffce00"]),
    "pt": pt,
    "ar": ar,
    "ch": ch,
    "du": lambda s: hstripes(s, ["#ae1c28", WHITE, "#21468b"]),
    "he": he,
    "in": india,
    "it": lambda s: vstripes(s, ["#009246", WHITE, "#ce2b37"]),
    "kr": kr,
    "pl": lambda s: hstripes(s, [WHITE, "#dc143c"]),
    "th": th,
    "tk": tk,
    "vi": vi,
}


def flag(code):
    s = Svg(120, 80)
    p = Pen(s, 4)
    p.rect(2, 4, 116, 74, "#d8cfc2", r=14)
    p.rect(2, 2, 116, 72, WHITE, r=14)
    DRAW[code](s)
    p.rect(X0, Y0, FW, FH, None, k=0.6)
    s.el("polygon", points="%s,%s %s,%s %s,%s %s,%s" % (X0, Y0, X0 + 30, Y0, X0 + 12, Y0 + FH, X0, Y0 + FH),
         fill=WHITE, opacity=0.16)
    return s
