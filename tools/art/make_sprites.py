#!/usr/bin/python3
"""Makes every picture of Dialbee: assets/sprites/<name>/<frame>.svg and assets/sprites.json.

Run from anywhere:  /usr/bin/python3 tools/art/make_sprites.py
Needs at build time only (the SVGs are committed):  apt-get install python3-fonttools fonts-comfortaa
  fonts-dejavu-core fonts-droid-fallback fonts-nanum fonts-tlwg-umpush-ttf (the languages' own names)
Sizes, frame counts and origins follow docs/assets.md; the behaviour code relies on them.
"""
import json
import math
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from svgkit import (OUT, SKY, GRASS, SUN, CORAL, BERRY, LILAC, CREAM, WHITE, RED, GREEN, Svg, Pen,
                    dark, light, mix, num, star_points, rounded_poly_path)
from lettering import Lettering
from faces import CHARACTERS, face
import widgets as W
import flags as F

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SPRITES = os.path.join(ROOT, "assets", "sprites")
MANIFEST = os.path.join(ROOT, "assets", "sprites.json")

LT = Lettering()
manifest = {}


def sprite(name, w, h, frames, xo=None, yo=None, **extra):
    d = os.path.join(SPRITES, name)
    if os.path.isdir(d):
        shutil.rmtree(d)
    os.makedirs(d)
    for i, svg in enumerate(frames):
        assert svg.w == w and svg.h == h, name
        with open(os.path.join(d, "%d.svg" % i), "w", encoding="utf-8") as f:
            f.write(svg.render())
    e = {"w": w, "h": h, "xo": w / 2 if xo is None else xo, "yo": h / 2 if yo is None else yo,
         "frames": len(frames)}
    for k in ("xo", "yo"):
        if e[k] == int(e[k]):
            e[k] = int(e[k])
    e.update(extra)
    manifest[name] = e


def words(svg, text, cx, cy, size, max_w, fill=WHITE, outline=OUT, line_gap=1.12, lines=None):
    """Centred words; splits into two lines when one line would have to shrink a lot."""
    if lines is None:
        lines = [text]
        if LT.measure(text, size) > max_w * 1.08 and " " in text:
            best = None
            parts = text.split(" ")
            for i in range(1, len(parts)):
                a, b = " ".join(parts[:i]), " ".join(parts[i:])
                m = max(LT.measure(a, size), LT.measure(b, size))
                if best is None or m < best[0]:
                    best = (m, [a, b])
            lines = best[1]
    n = len(lines)
    step = size * line_gap
    y0 = cy - step * (n - 1) / 2
    for i, t in enumerate(lines):
        LT.draw(svg, t, cx, y0 + i * step, size, fill=fill, outline=outline, max_w=max_w)


# --- key colours: each number key has its own colour --------------------------------------
KEY_COLS = {1: "#ff6b57", 2: "#ffc93c", 3: "#6cc644", 4: "#4fb3ff", 5: "#9b7bff", 6: "#e0457b",
            7: "#ff9a3c", 8: "#26c6b0", 9: "#ff8cc6", 0: "#a7d930"}


# --- backgrounds and covers -------------------------------------------------------------------
def hexagons(svg, x0, y0, x1, y1, r, **style):
    p = Pen(svg, style.pop("sw", 3))
    dx = r * math.sqrt(3)
    row = 0
    y = y0
    while y < y1 + r:
        x = x0 + (dx / 2 if row % 2 else 0)
        while x < x1 + dx:
            pts = [(x + r * math.cos(math.radians(a)), y + r * math.sin(math.radians(a)))
                   for a in range(30, 390, 60)]
            p.poly(pts, None, **style)
            x += dx
        y += r * 1.5
        row += 1


# The backgrounds and covers repeat, mirrored, past their sides on a wide view: their left
# and right edges carry the same things, and the honeycombs are symmetric about both edges
# (hexagon centres on them, ten hexagons to the 776 units), so every seam is invisible.
BG_HEX_R = 776 / 10 / math.sqrt(3)


# The backgrounds reach this much past their 1224 units at the top and the bottom, in their
# end colours, for a phone taller than the view's narrowest shape.
BG_REACH = 100
BG_H = 1224 + 2 * BG_REACH


def reach(s, top, bottom):
    """The bands past a background's 1224 units; the picture itself is drawn below them,
    shifted down by BG_REACH."""
    s.el("rect", x=0, y=0, width=776, height=BG_REACH + 1, fill=top)
    s.el("rect", x=0, y=BG_H - BG_REACH - 1, width=776, height=BG_REACH + 1, fill=bottom)
    s.open(transform="translate(0 %s)" % BG_REACH)


def bg_main():
    s = Svg(776, BG_H)
    reach(s, "#fff9e8", "#ffe4a8")
    g = s.linear([(0, "#fff9e8"), (0.5, "#fff1cf"), (1, "#ffe4a8")])
    s.el("rect", x=0, y=0, width=776, height=1224, fill=g)
    # two rows more each way keep the rows where they were
    more = 2 * 1.5 * BG_HEX_R
    hexagons(s, -BG_HEX_R * math.sqrt(3), -20 - more, 800, 1240 + more, BG_HEX_R,
             stroke="#ffffff", sw=5, opacity=0.55)
    s.close()
    return s


def sky(s):
    """The call screens' sky: it changes from top to bottom only, so it runs on past the sides."""
    g = s.linear([(0, "#56b6ff"), (0.45, "#a9ddff"), (0.8, "#8fd2ff"), (1, "#6fc3ff")])
    s.el("rect", x=0, y=0, width=776, height=1224, fill=g)


def sparkle(p, x, y, r):
    d = "M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
        num(x), num(y - r), num(x + r * 0.18), num(y - r * 0.18), num(x + r), num(y),
        num(x + r * 0.18), num(y + r * 0.18), num(x), num(y + r), num(x - r * 0.18),
        num(y + r * 0.18), num(x - r), num(y), num(x - r * 0.18), num(y - r * 0.18), num(x),
        num(y - r))
    p.path(d, "#fff6c8", k=0.7)


# The same cloud stands on both edges of the call background and of its sides.
EDGE_CLOUDS = ((0, 1135, 1.3), (776, 1135, 1.3))


def bg_call():
    s = Svg(776, BG_H)
    reach(s, "#56b6ff", "#6fc3ff")
    sky(s)
    cx, cy = 388, 590
    # the glow and the rays fade out before the sides, which then are plain sky
    glow = s.ellipse_glow([(0, "#f6fcff", 1), (0.35, "#d3eeff", 0.85), (0.7, "#bfe6ff", 0.35),
                           (1, "#bfe6ff", 0)], cx, cy, 330, 720)
    s.el("rect", x=0, y=0, width=776, height=1224, fill=glow)
    fade = s.ellipse_glow([(0, WHITE, 0.2), (0.55, WHITE, 0.16), (1, WHITE, 0)], cx, cy, 340, 900)
    n = 18
    for i in range(n):
        # a ray straight up and one straight down: the sunburst is symmetric
        a0 = math.radians(i * 360 / n - 5 - 90)
        a1 = math.radians(i * 360 / n + 5 - 90)
        R = 1100
        pts = [(cx, cy), (cx + R * math.cos(a0), cy + R * math.sin(a0)),
               (cx + R * math.cos(a1), cy + R * math.sin(a1))]
        s.el("polygon", points=" ".join("%s,%s" % (num(x), num(y)) for x, y in pts), fill=fade)
    p = Pen(s, 5)
    for x, y, r in ((150, 260, 16), (640, 300, 12), (120, 760, 11), (640, 830, 15),
                    (560, 170, 9), (230, 140, 10)):
        sparkle(p, x, y, r)
    for (x, y, sc) in EDGE_CLOUDS + ((300, 1150, 1.5), (560, 1092, 1.2), (150, 1085, 0.9)):
        cloud(s, x, y, sc)
    for (x, y, sc) in ((120, 420, 0.55), (660, 560, 0.5)):
        cloud(s, x, y, sc, opacity=0.85)
    s.close()
    return s


def bg_call_sides():
    """What the call background shows past its sides: the sky, clouds, a few sparkles."""
    s = Svg(776, BG_H)
    reach(s, "#56b6ff", "#6fc3ff")
    sky(s)
    p = Pen(s, 5)
    for x, y, r in ((200, 210, 12), (560, 330, 10), (330, 700, 9), (620, 880, 13), (120, 600, 8)):
        sparkle(p, x, y, r)
    for (x, y, sc) in EDGE_CLOUDS + ((250, 1110, 1.2), (520, 1150, 1.4)):
        cloud(s, x, y, sc)
    for (x, y, sc) in ((420, 480, 0.6),):
        cloud(s, x, y, sc, opacity=0.85)
    s.close()
    return s


NIGHT_STARS = ((90, 120, 7), (210, 260, 5), (330, 90, 6), (470, 190, 8), (610, 110, 5),
               (690, 300, 6), (150, 460, 5), (640, 520, 7), (120, 760, 6), (660, 800, 5),
               (300, 980, 5), (520, 1040, 6), (80, 1080, 5), (700, 1120, 6))


def bg_night():
    """The sleeping phone: a deep, quiet night. It changes from top to bottom only, with the
    honeycomb of the phone's background faint in it and a few soft stars away from the sides."""
    s = Svg(776, BG_H)
    reach(s, "#161d3f", "#2d3c72")
    g = s.linear([(0, "#161d3f"), (0.55, "#223063"), (1, "#2d3c72")])
    s.el("rect", x=0, y=0, width=776, height=1224, fill=g)
    more = 2 * 1.5 * BG_HEX_R
    hexagons(s, -BG_HEX_R * math.sqrt(3), -20 - more, 800, 1240 + more, BG_HEX_R,
             stroke="#ffffff", sw=4, opacity=0.05)
    for x, y, r in NIGHT_STARS:
        s.el("circle", cx=x, cy=y, r=r * 2.2, fill="#fff6c8", opacity=0.08)
        s.el("circle", cx=x, cy=y, r=r * 0.55, fill="#fff6c8", opacity=0.7)
    s.close()
    return s


def sleeping_moon():
    """A round moon asleep in a night cap on a cloud, with its Zzz: what the sleeping phone
    shows. Soft and dim, so nothing calls a child's finger."""
    s = Svg(440, 400)
    p = Pen(s, 5)
    moon = s.radial([(0, "#fff3c4"), (0.75, "#f2d98a"), (1, "#d9bd6a")], cx=0.4, cy=0.35, r=0.7)
    s.el("circle", cx=200, cy=210, r=170, fill="#fff3c4", opacity=0.06)
    p.circle(200, 210, 130, moon)
    for x, y, r in ((150, 150, 14), (262, 178, 10), (240, 290, 12)):
        p.circle(x, y, r, "#e6c97a", k=0.5, opacity=0.8)
    # closed eyes, a small smile, cheeks
    p.line("M140,214 Q158,230 176,214", k=1.2)
    p.line("M216,214 Q234,230 252,214", k=1.2)
    p.line("M182,252 Q196,262 210,252", k=1.0)
    p.ellipse(132, 244, 15, 9, CORAL, stroke=False, opacity=0.35)
    p.ellipse(262, 244, 15, 9, CORAL, stroke=False, opacity=0.35)
    # the night cap, its tip falling to the right, a pompom at the end
    cap = "M92,150 Q118,52 214,58 Q300,64 344,150 Q360,190 336,214 Q320,166 292,130 Q252,98 208,104 Q140,112 112,170 Z"
    p.path(cap, s.linear([(0, "#8c76e6"), (1, "#6a55c4")]))
    p.path("M84,160 Q200,96 318,150 L310,176 Q200,126 94,186 Z", "#d9d2f6", k=0.9)
    p.circle(344, 228, 22, "#f1eefc")
    # the cloud it rests on
    s.open(transform="translate(200 356)")
    pc = Pen(s, 5)
    blobs = [(-120, 4, 30), (-70, -16, 40), (-10, -24, 46), (52, -14, 40), (108, 2, 30), (0, 10, 40)]
    for bx, by, r in blobs:
        pc.circle(bx, by, r, "#c9d3f2")
    for bx, by, r in blobs:
        pc.circle(bx, by, r - 2.5, "#c9d3f2", stroke=False)
    pc.ellipse(-6, 16, 140, 24, "#c9d3f2", stroke=False)
    s.close()
    for ch, x, y, size in (("z", 360, 96, 30), ("z", 388, 58, 38), ("Z", 414, 20, 46)):
        LT.draw(s, ch, x, y + size / 2, size, fill="#d9d2f6", outline=OUT, max_w=60)
    return s


def segment(on):
    """One choice of a row of choices in the parents' corner: cream, or green when chosen."""
    s = Svg(120, 64)
    p = Pen(s, 4)
    col = GRASS if on else CREAM
    p.rect(4, 9, 112, 51, dark(col, 0.3), r=20)
    p.rect(4, 4, 112, 51, s.linear([(0, light(col, 0.25)), (1, col)]), r=20)
    p.rect(18, 8, 84, 7, WHITE, r=3.5, stroke=False, opacity=0.3)
    return s


# --- the family's voice -------------------------------------------------------------------------
def heart_path(cx, cy, r):
    return ("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        num(cx), num(cy + r * 0.95),
        num(cx - r * 0.35), num(cy + r * 0.6), num(cx - r), num(cy + r * 0.2), num(cx - r), num(cy - r * 0.25),
        num(cx - r), num(cy - r * 0.8), num(cx - r * 0.2), num(cy - r), num(cx), num(cy - r * 0.45),
        num(cx + r * 0.2), num(cy - r), num(cx + r), num(cy - r * 0.8), num(cx + r), num(cy - r * 0.25),
        num(cx + r), num(cy + r * 0.2), num(cx + r * 0.35), num(cy + r * 0.6), num(cx), num(cy + r * 0.95)))


def our_voice():
    """The family's voice in the language grid, where the others have flags: a warm card
    with a heart and a small microphone."""
    s = Svg(120, 80)
    p = Pen(s, 4)
    p.rect(2, 4, 116, 74, "#d8cfc2", r=14)
    p.rect(2, 2, 116, 72, WHITE, r=14)
    s.el("rect", x=12, y=12, width=96, height=56, fill=s.linear([(0, "#ffd86b"), (1, "#ff9a5c")]))
    s.el("rect", x=12, y=12, width=96, height=56, fill="none", stroke=OUT, stroke_width=2.4)
    p.path(heart_path(46, 40, 19), CORAL, k=0.8)
    p.ellipse(39, 31, 6, 3.5, WHITE, stroke=False, opacity=0.5, rot=-30)
    W.mic_icon(s, 82, 40, 40, WHITE, sw=2.6)
    return s


def our_name(ru):
    s = Svg(200, 40)
    LT.draw(s, "Наш голос" if ru else "Our voice", 100, 20, 24, fill=WHITE, outline=OUT, max_w=194)
    return s


def our_button(ru):
    def icon(s):
        W.round_button(s, 62, 54, 36, CORAL, sw=4, lip=4)
        W.mic_icon(s, 62, 51, 44, WHITE, sw=3)
    return pill_button(SUN, "Наш голос" if ru else "Our voice", icon, text_col=WHITE)


def voice_card(recording):
    """The family recorder's card, behind the digit: lilac, coral while it records."""
    s = Svg(340, 220)
    p = Pen(s, 6)
    col = CORAL if recording else LILAC
    p.rect(6, 16, 328, 198, dark(col, 0.3), r=40)
    p.rect(6, 6, 328, 198, s.linear([(0, light(col, 0.2)), (1, col)]), r=40)
    p.rect(30, 16, 280, 20, WHITE, r=10, stroke=False, opacity=0.25)
    return s


def voice_count():
    s = Svg(84, 84)
    p = Pen(s, 5)
    p.circle(42, 45, 36, dark(SUN, 0.3))
    p.circle(42, 40, 36, s.radial([(0, light(SUN, 0.4)), (1, SUN)], cx=0.4, cy=0.35, r=0.7))
    return s


def voice_key(frame):
    """A digit's key on the recorder: 0 not recorded, 1 recorded (a tick), 2 the ring round
    the one on the card."""
    s = Svg(96, 86)
    p = Pen(s, 4)
    if frame == 2:
        p.rect(3, 3, 90, 80, None, r=22, stroke=SKY, k=1.7)
        return s
    col = GRASS if frame else CREAM
    p.rect(8, 13, 80, 66, dark(col, 0.3), r=18)
    p.rect(8, 8, 80, 66, s.linear([(0, light(col, 0.25)), (1, col)]), r=18)
    if frame:
        W.check_icon(s, 76, 18, 24, "#45c04a", sw=2.5)
    else:
        s.el("circle", cx=76, cy=18, r=7, fill="#d8c7ae")
    return s


def voice_button(frame):
    """0 record, 1 record again, 2 listen; greyed while they cannot act: 3 record, 4 listen."""
    s = Svg(130, 130)
    col = (CORAL, CORAL, SKY, "#c9bcae", "#c9bcae")[frame]
    W.round_button(s, 65, 65, 60, col, sw=5, lip=7)
    if frame in (2, 4):
        W.speaker_icon(s, 65, 62, 64, WHITE, sw=3.5)
    else:
        W.mic_icon(s, 65, 61, 66, WHITE, sw=3.5)
    if frame == 1:
        p = Pen(s, 4)
        p.circle(102, 28, 20, WHITE)
        p.line("M94,22 Q102,12 110,22 Q114,32 104,36", k=1.0)
        p.path("M90,16 L95,26 L100,18 Z", OUT, stroke=False)
    return s


def voice_pill(frame):
    """The file's buttons: 0 save (a down arrow), 1 open (a folder), 2 not now."""
    s = Svg(200, 70)
    col = (GRASS, SKY, "#c9bcae")[frame]
    W.candy(s, 4, 4, 192, 62, col, r=26, sw=4, lip=7)
    if frame == 0:
        p = Pen(s, 3.5)
        p.path("M26,14 L38,14 L38,30 L46,30 L32,46 L18,30 L26,30 Z", WHITE)
    elif frame == 1:
        p = Pen(s, 3.5)
        p.path("M16,20 L28,20 L32,25 L48,25 L48,46 L16,46 Z", WHITE)
    return s


def cloud(s, x, y, sc, opacity=1.0):
    p = Pen(s, 5)
    blobs = [(-70, 10, 42), (-30, -20, 52), (25, -30, 58), (75, -5, 45), (100, 20, 34),
             (0, 20, 50), (-95, 28, 28)]
    s.open(transform="translate(%s %s) scale(%s)" % (num(x), num(y), num(sc)), opacity=opacity)
    p2 = Pen(s, 5, sc)
    for bx, by, r in blobs:
        p2.circle(bx, by, r, WHITE)
    for bx, by, r in blobs:
        p2.circle(bx, by, r - 5 / sc * 0.5, WHITE, stroke=False)
    p2.ellipse(10, 30, 110, 28, WHITE, stroke=False)
    s.close()


# How far the covers reach past the layout's top and bottom: a phone taller than the view's
# narrowest shape shows that much more above and below it.
COVER_REACH = 200


def cover_top():
    s = Svg(776, 90 + COVER_REACH)
    p = Pen(s, 5)
    s.open(transform="translate(0 %s)" % COVER_REACH)
    pts = []
    d = ["M-40,-10 L816,-10 L816,36"]
    # the drips on the edges are centred on them and alike, so a mirrored copy meets them
    drips = [(776, 60), (700, 40), (640, 72), (575, 44), (515, 62), (450, 40), (388, 78),
             (325, 44), (262, 64), (200, 40), (140, 70), (76, 46), (0, 60)]
    for cxd, depth in drips:
        w = 20
        d.append("L%s,36 Q%s,36 %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,36 %s,36" % (
            num(cxd + w + 8), num(cxd + w), num(cxd + w - 2), num(depth - 12), num(cxd + w - 2),
            num(depth + 2), num(cxd), num(depth + 2), num(cxd - w + 2), num(depth + 2),
            num(cxd - w + 2), num(depth - 12), num(cxd - w), num(cxd - w - 8)))
    d.append("L-40,36 Z")
    path = " ".join(d)
    g = s.linear([(0, "#ffe07a"), (0.6, "#ffc93c"), (1, "#f7a81b")])
    p.path(path, g, k=1.1)
    hexagons(s, 0, 0, 776, 30, 776 / 30 / math.sqrt(3), stroke=WHITE, sw=3, opacity=0.35)
    for cxd, depth in drips:
        p.ellipse(cxd - 7, depth - 10, 3.5, 7, WHITE, stroke=False, opacity=0.55)
    p.rect(0, 8, 776, 6, WHITE, stroke=False, opacity=0.3)
    s.close()
    # Over the honey's outline above the layout's top, which used to lie outside the picture.
    p.rect(0, 0, 776, COVER_REACH, "#ffe07a", stroke=False)
    return s


def cover_bottom():
    s = Svg(776, 110 + COVER_REACH)
    p = Pen(s, 5)

    def hill(top_at, col, k):
        pts = []
        for i in range(0, 80):
            x = -10 + i * 10
            # level for the last 40 units to each edge, so a mirrored copy meets it smoothly
            pts.append((x, top_at(min(736, max(40, x)))))
        d = "M-10,130 L" + " L".join("%s,%s" % (num(x), num(y)) for x, y in pts) + " L786,130 Z"
        p.path(d, col, k=k)

    def back(x):
        lx = x - 100
        base = 60 - 10 * math.sin(lx / 55.0)
        side = max(0.0, (60 - lx) / 160.0) * 40 + max(0.0, (lx - 520) / 160.0) * 40
        return max(18, min(84, base - side))

    def front(x):
        lx = x - 100
        base = 74 - 6 * math.sin(lx / 33.0 + 1)
        side = max(0.0, (40 - lx) / 140.0) * 46 + max(0.0, (lx - 545) / 140.0) * 46
        return max(24, min(92, base - side))

    hill(back, "#4fae3a", 1.0)
    g = s.linear([(0, "#8ddc5a"), (1, "#5fbb3d")])
    hill(front, g, 1.0)
    for x in range(12, 776, 24):
        y = front(min(736, max(40, x)))
        p.line("M%s,%s Q%s,%s %s,%s" % (num(x), num(y + 10), num(x + 2), num(y + 2), num(x + 6),
                                        num(y - 2)), k=0.5, color="#3f9a2e")
    flowers = [(30, 30, CORAL), (78, 52, WHITE), (150, 80, SUN), (610, 84, BERRY), (690, 46, WHITE),
               (740, 34, SUN), (300, 92, LILAC), (470, 90, WHITE)]
    for x, y, c in flowers:
        for i in range(5):
            a = math.radians(i * 72 - 90)
            p.circle(x + 7 * math.cos(a), y + 7 * math.sin(a), 5.5, c, k=0.6)
        p.circle(x, y, 4.5, SUN if c != SUN else CORAL, k=0.6)
    # Over the hills' outline below the layout's bottom, which used to lie outside the picture.
    p.rect(0, 110, 776, COVER_REACH, "#5fbb3d", stroke=False)
    return s


# --- digit fonts ------------------------------------------------------------------------------
def digit_font(fw, fh, size, pad):
    frames, widths = [], []
    # the widest digit decides the size, so every glyph fits its frame
    while max(LT.measure(d, size, size * 0.085, size * 0.06) for d in "0123456789") > fw - 1 - pad:
        size -= 0.5
    ow, bold = size * 0.085, size * 0.06
    for dgt in "0123456789":
        s = Svg(fw, fh)
        w = LT.measure(dgt, size, ow, bold)
        LT.draw(s, dgt, 0, fh / 2, size, fill=WHITE, outline=OUT, ow=ow, bold=bold, align="start")
        assert w <= fw + 0.01, (dgt, w, fw)
        frames.append(s)
        widths.append(round(w + pad, 1))
    return frames, widths


# --- phone screen -----------------------------------------------------------------------------
def display():
    # The glass reaches from 64 above the origin to 86 below it: the digits are drawn centred
    # 40 below the origin at 0.7 (their ink 9 to 71 below), the face centred on it at 0.8.
    s = Svg(520, 190)
    p = Pen(s, 6)
    g = s.linear([(0, "#ffe07a"), (1, "#f7a81b")])
    p.rect(4, 4, 512, 182, g, r=38)
    p.rect(14, 9, 492, 10, WHITE, r=5, stroke=False, opacity=0.4)
    gs = s.linear([(0, "#3a74b8"), (1, "#1d3d6e")])
    p.rect(20, 20, 480, 150, gs, r=26, k=0.8)
    s.el("polygon", points="40,24 180,24 110,166 40,166", fill=WHITE, opacity=0.07)
    s.el("polygon", points="200,24 240,24 170,166 130,166", fill=WHITE, opacity=0.05)
    for i, c in enumerate((CORAL, SUN, GRASS)):
        p.circle(44 + i * 20, 40, 5, c, stroke=False, opacity=0.9)
    return s


def key(dgt):
    s = Svg(170, 100)
    col = KEY_COLS[dgt]
    W.candy(s, 4, 4, 162, 92, col, r=30, sw=5, lip=8)
    LT.draw(s, str(dgt), 85, 38, 66, fill=WHITE, outline=OUT, ow=6, bold=5)
    # little dots that count the digit, so the key can be read by quantity too
    p = Pen(s, 2.4)
    for j in range(dgt):
        p.circle(85 - (dgt - 1) * 5.6 + j * 11.2, 78, 4.2, WHITE, k=0.9)
    return s


def key_plain(col):
    s = Svg(170, 100)
    W.candy(s, 4, 4, 162, 92, col, r=30, sw=5, lip=8)
    return s


def rec_key(has):
    s = key_plain("#ef4b3f")
    W.mic_icon(s, 85 if not has else 74, 46, 62, WHITE, sw=4)
    p = Pen(s, 4)
    if has:
        W.Icon  # noqa
        p.circle(124, 44, 20, "#45c04a")
        p.path("M117,33 L134,44 L117,55 Z", WHITE, k=0.7)
    else:
        p.circle(128, 30, 8, "#ffeeee", k=0.7)
        p.circle(128, 30, 4, "#ef4b3f", stroke=False)
    return s


def play_key():
    s = Svg(170, 100)
    p = Pen(s, 5)
    lip = 8
    p.rect(4, 4 + lip, 162, 92 - lip, dark(LILAC, 0.32), r=30)
    g = s.linear([(0, "#ff7a59"), (0.25, "#ffc93c"), (0.5, "#6cc644"), (0.75, "#4fb3ff"),
                  (1, "#9b7bff")], x1=0, y1=0, x2=1, y2=0)
    p.rect(4, 4, 162, 92 - lip, g, r=30)
    p.rect(20, 11, 130, 26, WHITE, r=13, stroke=False, opacity=0.32)
    W.note_icon(s, 85, 45, 64, WHITE, sw=4)
    return s


def call_key():
    s = Svg(190, 120)
    W.candy(s, 4, 4, 182, 112, "#45c04a", r=36, sw=6, lip=9)
    W.receiver(s, 95, 52, 70, WHITE, rot=0, sw=4.5)
    return s


def mode_key():
    s = Svg(120, 120)
    p = Pen(s, 5)
    p.circle(60, 63, 54, dark(LILAC, 0.3))
    g = s.radial([(0, light(LILAC, 0.3)), (1, LILAC)], cx=0.4, cy=0.3, r=0.8)
    p.circle(60, 58, 54, g)
    p.circle(60, 58, 44, "#fff8ea", k=0.8)
    p.ellipse(46, 30, 14, 5, WHITE, stroke=False, opacity=0.5, rot=-20)
    return s


def mode_icon(m):
    s = Svg(56, 56)
    if m == 0:
        W.note_icon(s, 28, 28, 50, CORAL, sw=3.5)
    elif m == 1:
        W.speaker_icon(s, 26, 28, 48, SKY, sw=3.5)
    elif m == 2:
        W.bubble_icon(s, 28, 28, 50, BERRY, sw=3.5)
    return s


def signal(level):
    s = Svg(64, 48)
    p = Pen(s, 3)
    for i in range(4):
        h = 12 + i * 9
        x = 6 + i * 14
        on = i < level
        p.rect(x, 44 - h, 10, h, "#45c04a" if on else WHITE, r=3, k=1.0,
               opacity=None if on else 0.9)
        if on:
            p.rect(x + 2, 44 - h + 2, 3, h - 6, WHITE, r=1.5, stroke=False, opacity=0.45)
    return s


def battery(frame):
    s = Svg(84, 44)
    p = Pen(s, 3.5)
    p.rect(70, 14, 9, 16, "#d9d4ee", r=3)
    p.rect(4, 5, 68, 34, WHITE, r=9)
    cells = {0: 1, 1: 2, 2: 3, 3: 2, 4: 3}[frame]
    col = {0: "#ef4b3f", 1: "#ffb81c", 2: "#45c04a", 3: "#45c04a", 4: "#45c04a"}[frame]
    for i in range(cells):
        p.rect(10 + i * 19, 11, 16, 22, col, r=4, k=0.7)
    if frame >= 3:
        p.path("M41,4 L28,24 L38,24 L33,40 L50,18 L40,18 L46,4 Z", SUN, k=0.8)
    return s


def panel():
    s = Svg(230, 420)
    p = Pen(s, 6)
    body = LILAC
    # the tab: the only part right of the origin (x 190)
    tab = "M150,140 L206,140 Q228,140 228,162 L228,258 Q228,280 206,280 L150,280 Z"
    p.path(tab, dark(body, 0.08))
    for y in (190, 210, 230):
        p.line("M207,%s L207,%s" % (y - 7, y + 7), k=0.9, color=WHITE)
    p.path("M-40,6 L172,6 Q198,6 198,32 L198,388 Q198,414 172,414 L-40,414 Z",
           s.linear([(0, light(body, 0.15)), (1, body)], x1=0, y1=0, x2=1, y2=0))
    p.rect(-20, 18, 202, 8, WHITE, r=4, stroke=False, opacity=0.3)
    # wells for the parents' button (110, 105) and the flag (110, 258)
    p.rect(40, 42, 140, 128, light(body, 0.55), r=26, k=0.7)
    p.rect(40, 208, 140, 100, light(body, 0.55), r=22, k=0.7)
    for i, c in enumerate((CORAL, SUN, GRASS, SKY)):
        p.circle(62 + i * 32, 352, 9, c, k=0.7)
    return s


def pk():
    s = Svg(120, 110)
    W.candy(s, 6, 4, 108, 102, SUN, r=28, sw=5, lip=8)
    W.padlock_icon(s, 60, 49, 66, WHITE, sw=4)
    return s


# --- calls and messages -------------------------------------------------------------------------
def small_face(i):
    s = Svg(130, 130)
    face(s, i, 65, 65, 124, 3.6)
    return s


def big_face(i):
    s = Svg(380, 380)
    Pen(s, 1).ellipse(190, 350, 120, 18, OUT, stroke=False, opacity=0.12)
    face(s, i, 190, 185, 344, 7)
    return s


def photo(i):
    s = Svg(300, 300)
    p = Pen(s, 6)
    back = CHARACTERS[i][3]
    g = s.radial([(0, WHITE), (1, back)], cx=0.5, cy=0.4, r=0.6)
    p.circle(150, 150, 138, SUN, k=1.0)
    p.circle(150, 150, 122, g, k=0.8)
    for j in range(12):
        a = math.radians(j * 30 + 15)
        p.circle(150 + 130 * math.cos(a), 150 + 130 * math.sin(a), 3.2, WHITE, stroke=False,
                 opacity=0.9)
    face(s, i, 150, 154, 222, 6)
    p.ellipse(96, 70, 26, 9, WHITE, stroke=False, opacity=0.35, rot=-35)
    return s


def list_row(f):
    s = Svg(540, 140)
    col = (SKY, GRASS, LILAC)[f]
    p = Pen(s, 5)
    p.rect(6, 14, 528, 120, dark(col, 0.3), r=44)
    g = s.linear([(0, light(col, 0.18)), (1, col)])
    p.rect(6, 6, 528, 120, g, r=44)
    p.rect(36, 14, 468, 28, WHITE, r=14, stroke=False, opacity=0.25)
    # a white plate under the face on either side
    for x in (161, 379):
        p.circle(x, 66, 52, WHITE, k=0.8, opacity=0.35)
    for x in (258, 282):
        pass
    return s


def hang():
    s = Svg(200, 120)
    W.candy(s, 4, 4, 192, 112, "#ef4b3f", r=38, sw=6, lip=9)
    W.receiver(s, 100, 54, 76, WHITE, rot=135, sw=4.5)
    return s


def pick(frame):
    s = Svg(130, 130)
    p = Pen(s, 5)
    if frame == 0:
        W.round_button(s, 65, 65, 60, WHITE, sw=5, lip=6)
        p.circle(65, 62, 40, SUN, k=0.8)
        p.path("M40,62 L54,48 L54,76 Z", WHITE, k=0.8)
        p.path("M90,62 L76,48 L76,76 Z", WHITE, k=0.8)
        p.circle(65, 62, 7, WHITE, k=0.7)
    elif frame == 1:
        W.round_button(s, 65, 65, 60, "#45c04a", sw=5, lip=6)
        W.receiver(s, 65, 61, 62, WHITE, rot=0, sw=4)
    else:
        W.round_button(s, 65, 65, 60, "#ef4b3f", sw=5, lip=6)
        W.receiver(s, 65, 61, 64, WHITE, rot=135, sw=4)
    return s


ENV = "#ff9bb8"


def sms(frame):
    s = Svg(380, 270)
    p = Pen(s, 6)
    body = ENV
    inside = dark(body, 0.25)
    if frame == 0:
        p.rect(12, 66, 356, 196, body, r=22)
        p.path("M18,256 L160,168 Q190,150 220,168 L362,256", None, stroke=OUT, k=0.7,
               opacity=0.5)
        p.path(rounded_poly_path([(12, 70), (368, 70), (190, 196)], 20), light(body, 0.25))
        p.rect(30, 80, 120, 12, WHITE, r=6, stroke=False, opacity=0.35)
    elif frame == 1:
        p.path(rounded_poly_path([(12, 92), (368, 92), (190, 6)], 22), light(body, 0.18))
        p.rect(12, 66, 356, 196, inside, r=22)
    elif frame == 2:
        front = rounded_poly_path([(12, 70), (190, 176), (368, 70), (368, 262), (12, 262)], 22)
        p.path(front, body)
        p.path("M22,252 L166,170 M358,252 L214,170", None, stroke=OUT, k=0.6, opacity=0.45)
        p.path("M190,226 Q184,220 178,215 Q172,208 178,203 Q185,199 190,206 Q195,199 202,203 "
               "Q208,208 202,215 Q196,220 190,226 Z", RED, k=0.7)
    else:
        p.rect(40, 18, 300, 234, "#fffdf5", r=20)
        p.rect(40, 18, 300, 40, SUN, r=20, stroke=False, opacity=0.55)
        for i, y in enumerate((94, 132, 170)):
            w = (220, 180, 200)[i]
            p.rect(76, y, w, 12, (SKY, GRASS, LILAC)[i], r=6, stroke=False, opacity=0.75)
        p.path("M280,214 Q270,204 262,197 Q254,188 262,181 Q271,176 280,186 Q289,176 298,181 "
               "Q306,188 298,197 Q290,204 280,214 Z", RED, k=0.7)
        W.star(s, 96, 212, 16, SUN, sw=3)
        W.star(s, 134, 214, 11, CORAL, sw=3)
    return s


def mic():
    s = Svg(260, 380)
    p = Pen(s, 6)
    # sound waves
    for sx in (-1, 1):
        for k, r in ((1, 108), (2, 126)):
            a0, a1 = math.radians(-35), math.radians(35)
            x0 = 130 + sx * r * math.cos(a0)
            y0 = 118 + r * math.sin(a0)
            y1 = 118 + r * math.sin(a1)
            p.path("M%s,%s A%s,%s 0 0 %s %s,%s" % (num(x0), num(y0), r, r, 1 if sx > 0 else 0,
                                                   num(x0), num(y1)), None, stroke=SKY, k=1.4)
    # stand
    p.rect(120, 300, 20, 50, "#b9b2d6")
    p.rect(56, 344, 148, 26, "#9b7bff", r=13)
    # body
    g = s.linear([(0, light(CORAL, 0.2)), (1, dark(CORAL, 0.1))], x1=0, y1=0, x2=1, y2=0)
    p.path("M82,196 L178,196 L166,300 Q164,314 150,314 L110,314 Q96,314 94,300 Z", g)
    p.circle(130, 262, 11, "#ffeeee", k=0.8)
    p.circle(130, 262, 6, RED, stroke=False)
    p.rect(74, 186, 112, 26, SUN, r=12)
    # head with a friendly face
    gh = s.radial([(0, WHITE), (0.7, "#dcd6f2"), (1, "#b9b2d6")], cx=0.38, cy=0.3, r=0.8)
    p.circle(130, 112, 88, gh)
    for x in range(66, 200, 16):
        for y in range(44, 184, 16):
            if (x - 130) ** 2 + (y - 112) ** 2 < 74 ** 2:
                p.circle(x, y, 2.4, "#a59dc9", stroke=False, opacity=0.6)
    s.open(transform="translate(130 112)")
    fp = Pen(s, 5)
    for sx in (-1, 1):
        fp.ellipse(sx * 30, -10, 13, 15, OUT, stroke=False)
        fp.circle(sx * 30 - 4.5, -16, 5.5, WHITE, stroke=False)
        fp.ellipse(sx * 50, 18, 13, 8, "#ff6f91", stroke=False, opacity=0.55)
    fp.path("M-22,16 Q0,14 22,16 Q18,46 0,46 Q-18,46 -22,16 Z", "#8d2f3a", k=0.8)
    fp.ellipse(0, 36, 10, 6, "#ff7f93", stroke=False)
    s.close()
    p.ellipse(92, 60, 22, 10, WHITE, stroke=False, opacity=0.55, rot=-30)
    return s


def bar(w, full):
    """Bars of the recorder and the loader: the filled part runs 473 units from x 45."""
    s = Svg(w, 70)
    p = Pen(s, 5)
    right = 45 + 473
    p.rect(22, 8, right + 22 - 22 + 2, 54, WHITE, r=27)
    if full:
        g = s.linear([(0, "#8ddc5a"), (1, "#45a83a")])
        s.el("rect", x=45, y=17, width=473, height=36, fill=g)
        for x in range(30, right + 40, 34):
            s.el("polygon", points="%s,17 %s,17 %s,53 %s,53" % (
                num(x), num(x + 16), num(x + 2), num(x - 14)), fill=WHITE, opacity=0.22)
        s.el("rect", x=45, y=21, width=473, height=7, fill=WHITE, opacity=0.3)
        # mask the stripes outside the fill with the frame's white
        s.el("rect", x=0, y=8, width=45, height=54, fill="none")
    else:
        s.el("rect", x=45, y=17, width=473, height=36, fill="#efe8dd")
    # the left cap is always filled, the right cap never
    p.path("M45,17 L45,53 Q31,53 31,35 Q31,17 45,17 Z", "#6cc644", stroke=False)
    p.rect(22, 8, right + 2, 54, None, r=27, k=1.0)
    return s


def stop():
    s = Svg(160, 160)
    W.round_button(s, 80, 80, 74, "#ef4b3f", sw=6, lip=8)
    Pen(s, 5).rect(54, 50, 52, 52, WHITE, r=12)
    return s


# --- language packs ---------------------------------------------------------------------------
def dl_badge():
    s = Svg(40, 40)
    W.down_icon(s, 20, 20, 38, SKY, sw=3)
    return s


def loading(frame):
    s = Svg(100, 100)
    p = Pen(s, 3)
    cols = [CORAL, SUN, GRASS, SKY, LILAC, BERRY, "#ff9a3c", "#26c6b0"]
    for j in range(8):
        a = math.radians(j * 45 - 90)
        age = (frame - j) % 8
        r = 11 - age * 0.95
        p.circle(50 + 35 * math.cos(a), 50 + 35 * math.sin(a), r, cols[j], k=0.8,
                 opacity=1 if age < 5 else 0.6)
    return s


def local(cur):
    s = Svg(400, 70)
    p = Pen(s, 4)
    p.rect(4, 4, 392, 62, "#ffe38a" if cur else WHITE, r=31)
    if cur:
        W.check_icon(s, 360, 35, 40, GREEN, sw=3)
    return s


def file_row(frame):
    s = Svg(200, 44)
    p = Pen(s, 3.5)
    col = ("#e8e1d8", "#ffd6cc", "#d5f3c6")[frame]
    p.rect(3, 3, 194, 38, col, r=19)
    if frame == 1:
        W.down_icon(s, 22, 22, 28, CORAL, sw=2.5)
    elif frame == 2:
        W.check_icon(s, 22, 22, 28, GREEN, sw=2.5)
    return s


def lang_toggle():
    s = Svg(120, 120)
    p = Pen(s, 5)
    p.circle(60, 64, 52, dark(SKY, 0.3))
    g = s.radial([(0, light(SKY, 0.35)), (1, SKY)], cx=0.4, cy=0.3, r=0.8)
    p.circle(60, 60, 52, g)
    land = GRASS
    p.path("M30,30 Q44,22 56,30 Q60,40 50,46 Q46,56 36,58 Q26,52 24,42 Q24,34 30,30 Z", land, k=0.7)
    p.path("M66,56 Q80,52 90,60 Q92,74 82,84 Q72,92 66,82 Q62,70 66,56 Z", land, k=0.7)
    p.path("M70,24 Q80,22 86,30 Q80,34 72,32 Z", land, k=0.6)
    p.line("M12,60 Q60,74 108,60", k=0.5, opacity=0.35)
    p.line("M60,8 Q44,60 60,112", k=0.5, opacity=0.35)
    p.ellipse(40, 28, 14, 6, WHITE, stroke=False, opacity=0.5, rot=-30)
    return s


# --- parents' area, exit and rating -----------------------------------------------------------
def checker():
    s = Svg(300, 200)
    p = Pen(s, 5)
    p.rect(4, 4, 292, 192, CREAM, r=28)
    p.rect(20, 20, 260, 70, WHITE, r=20, k=0.7)
    for i, c in enumerate((CORAL, SUN, GRASS, SKY)):
        x = 47 + 69 * i - 30
        p.rect(x, 110, 59, 59, WHITE, r=12, stroke=c, k=1.0)
        p.rect(x, 110, 59, 59, None, r=12, k=0.45)
    for x, y, c in ((28, 30, BERRY), (272, 30, LILAC)):
        p.circle(x, y, 0.1, c, stroke=False)
    return s


def gate_pad():
    """The kids-store gate's panel: a box for the question and one for the typed answer;
    its keys are spr_gate_key, its words drawn over it in the device's language."""
    s = Svg(400, 640)
    p = Pen(s, 5)
    p.rect(4, 12, 392, 624, dark(CREAM, 0.25), r=36)
    p.rect(4, 4, 392, 624, CREAM, r=36)
    p.rect(24, 76, 352, 70, WHITE, r=20, k=0.7)
    p.rect(110, 162, 180, 60, WHITE, r=16, stroke=SKY, k=1.0)
    p.rect(110, 162, 180, 60, None, r=16, k=0.45)
    for x, y, c in ((28, 30, BERRY), (372, 30, LILAC)):
        p.circle(x, y, 0.1, c, stroke=False)
    return s


def gate_key(kind):
    """A key of the gate's own keypad: 0 a digit (drawn over it), 1 erase, 2 done."""
    s = Svg(100, 80)
    col = (WHITE, CORAL, GRASS)[kind]
    W.candy(s, 4, 4, 92, 72, col, r=20, sw=4, lip=7)
    if kind == 1:
        p = Pen(s, 3.5)
        p.path("M18,36 L34,18 L80,18 L80,54 L34,54 Z", WHITE)
        p.path("M46,27 L64,45 M64,27 L46,45", None, stroke=CORAL, k=1.8)
    elif kind == 2:
        p = Pen(s, 4)
        p.path("M30,37 L44,51 L70,22", None, stroke=OUT, k=3.4)
        p.path("M30,37 L44,51 L70,22", None, stroke=WHITE, k=1.8)
    return s


def pill_button(col, text, icon=None, text_col=WHITE):
    s = Svg(380, 120)
    W.candy(s, 6, 6, 368, 108, col, r=40, sw=5, lip=9)
    x0 = 40
    if icon:
        icon(s)
        x0 = 104
    words(s, text, (x0 + 350) / 2, 54, 34, 350 - x0, fill=text_col)
    return s


def retry(ru):
    """The picker's way to ask the voice server again: frame 0 English, 1 Russian."""
    def icon(s):
        p = Pen(s, 4)
        arc = "M84,40 A24,24 0 1 0 86,66"
        p.path(arc, None, stroke=OUT, k=3.4)
        p.path(arc, None, stroke=WHITE, k=1.8)
        p.path("M74,28 L90,40 L72,48 Z", WHITE)
    return pill_button(GRASS, "Повторить" if ru else "Try again", icon)


def other(ru):
    def icon(s):
        W.apps_icon(s, 62, 54, 66, sw=3.5)
    return pill_button(SKY, "Другие наши игры" if ru else "Our other apps", icon)


def letter(ru):
    def icon(s):
        W.envelope_icon(s, 62, 54, 66, WHITE, flap=RED, sw=3.5)
    return pill_button(BERRY, "Написать в поддержку" if ru else "Write to support", icon)


def exit_prompt(ru):
    """The exit prompt in the device's language: frame 0 English, frame 1 Russian."""
    s = Svg(460, 200)
    p = Pen(s, 6)
    p.rect(6, 14, 448, 180, dark(CREAM, 0.25), r=40)
    p.rect(6, 6, 448, 180, CREAM, r=40)
    W.round_button(s, 82, 96, 50, SKY, sw=5, lip=6)
    W.arrow_back(s, 82, 92, 58, WHITE, sw=4)
    lines = ["Нажмите ещё раз,", "чтобы выйти"] if ru else ["Press back", "again to exit"]
    for i, t in enumerate(lines):
        LT.draw(s, t, 296, 62 + i * 50, 36, fill=OUT, outline=None, bold=2.4, max_w=280)
    return s


def window(title_lines, picture, stars_row=False):
    s = Svg(500, 600)
    p = Pen(s, 6)
    p.rect(6, 16, 488, 578, dark(CREAM, 0.3), r=46)
    p.rect(6, 6, 488, 578, CREAM, r=46)
    p.rect(6, 6, 488, 150, light(SKY, 0.35), r=46, stroke=False)
    s.el("rect", x=6, y=110, width=488, height=46, fill=light(SKY, 0.35))
    s.el("rect", x=9, y=150, width=482, height=8, fill=CREAM)
    p.rect(6, 6, 488, 578, None, r=46)
    picture(s)
    step = 50
    y0 = 212 - step * (len(title_lines) - 1) / 2
    for i, t in enumerate(title_lines):
        LT.draw(s, t, 250, y0 + i * step, 40, fill=OUT, outline=None, bold=2.5, max_w=440)
    if stars_row:
        for i in range(5):
            W.star(s, 130 + i * 60, 300, 24, SUN, sw=4)
    return s


def rate_window(ru):
    def picture(s):
        face(s, 0, 250, 86, 138, 4.5)
    lines = ["Вам нравится Dialbee?", "Оцените нас!"] if ru else ["Do you like Dialbee?", "Rate us!"]
    return window(lines, picture, stars_row=True)


def comment_window(ru):
    def picture(s):
        W.envelope_icon(s, 250, 86, 130, WHITE, flap=RED, sw=5)
        W.star(s, 178, 44, 14, SUN, sw=3)
        W.star(s, 326, 126, 11, CORAL, sw=3)
    lines = ["Расскажите,", "что улучшить"] if ru else ["Tell us how", "to make it better"]
    s = window(lines, picture)
    p = Pen(s, 4)
    for i, c in enumerate((CORAL, SUN, GRASS, SKY, LILAC)):
        p.circle(150 + i * 50, 300, 9, c, k=0.8)
    return s


def small_button(col, text, icon=None):
    s = Svg(380, 90)
    W.candy(s, 6, 4, 368, 82, col, r=34, sw=5, lip=8)
    x0 = 40
    if icon:
        x0 = icon(s)
    words(s, text, (x0 + 345) / 2, 40, 32, 345 - x0)
    return s


def btn_5star(ru):
    def icon(s):
        for i in range(5):
            W.star(s, 38 + i * 27, 40, 15, "#fff3a8", sw=3)
        return 158
    return small_button("#ffb81c", "5 звёзд" if ru else "5 stars", icon)


def btn_1to4(ru):
    def icon(s):
        W.star(s, 56, 40, 22, "#fff3a8", sw=3.5)
        return 84
    return small_button(SKY, "1–4 звезды" if ru else "1–4 stars", icon)


def btn_send(ru):
    def icon(s):
        W.envelope_icon(s, 58, 41, 52, WHITE, flap=RED, sw=3.5)
        return 92
    return small_button(GRASS, "Написать нам" if ru else "Write to us", icon)


def btn_notnow(ru):
    return small_button("#c2ad98", "Не сейчас" if ru else "Not now")


def back_button():
    s = Svg(110, 110)
    W.round_button(s, 55, 55, 50, SKY, sw=5, lip=6)
    W.arrow_back(s, 54, 51, 58, WHITE, sw=4)
    return s


def cross():
    s = Svg(70, 70)
    W.round_button(s, 35, 35, 32, CORAL, sw=4, lip=4)
    p = Pen(s, 4)
    p.path("M24,22 L46,44 M46,22 L24,44", None, stroke=OUT, k=3.2)
    p.path("M24,22 L46,44 M46,22 L24,44", None, stroke=WHITE, k=1.6)
    return s


def switch(on):
    """The parents' switch: a big pill with its knob right and green when on."""
    s = Svg(160, 90)
    p = Pen(s, 5)
    col = GRASS if on else "#c9bcae"
    p.rect(6, 14, 148, 70, dark(col, 0.3), r=35)
    g = s.linear([(0, light(col, 0.2)), (1, col)])
    p.rect(6, 8, 148, 70, g, r=35)
    kx = 119 if on else 41
    if on:
        W.check_icon(s, 52, 43, 40, WHITE, sw=3)
    else:
        p.line("M106,43 L132,43", k=1.6, color=WHITE)
    p.circle(kx, 46, 30, dark(CREAM, 0.2), stroke=False)
    p.circle(kx, 42, 30, WHITE)
    p.ellipse(kx - 8, 30, 12, 6, CREAM, stroke=False, opacity=0.9, rot=-20)
    return s


def ad_close():
    """The house ad's close mark: a coral button with a white cross in a white ring, so it
    stands out on any picture."""
    s = Svg(80, 80)
    p = Pen(s, 4)
    p.circle(40, 40, 37, WHITE, stroke=False, opacity=0.9)
    W.round_button(s, 40, 40, 32, CORAL, sw=4, lip=4)
    p.path("M29,27 L51,49 M51,27 L29,49", None, stroke=OUT, k=3.4)
    p.path("M29,27 L51,49 M51,27 L29,49", None, stroke=WHITE, k=1.8)
    return s


# Each language's own name, in the flags' order; scripts the rounded font lacks take a font
# that has them. Arabic is written in its joined forms, right to left as drawn.
LANG_NAMES = {
    "en": "English", "es": "Español", "ru": "Русский", "fr": "Français", "de": "Deutsch",
    "pt": "Português", "ar": "\ufe94\ufef4\ufe91\ufeae\ufecc\ufedf\ufe8d", "ch": "中文",
    "du": "Nederlands", "he": "עברית"[::-1], "in": "Indonesia", "it": "Italiano", "kr": "한국어",
    "pl": "Polski", "th": "ไทย", "tk": "Türkçe", "vi": "Tiếng Việt",
}
NAME_FONTS = {
    "ar": ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"],
    "he": ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"],
    "ch": ["/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"],
    "kr": ["/usr/share/fonts/truetype/nanum/NanumSquareB.ttf"],
    "th": ["/usr/share/fonts/truetype/tlwg/Umpush-Bold.ttf"],
}


def lang_name(code):
    s = Svg(200, 40)
    paths = NAME_FONTS.get(code)
    lt = Lettering(paths) if paths else LT
    text = LANG_NAMES[code]
    for ch in text:
        assert ord(ch) in lt.cmap, (code, ch)
    lt.draw(s, text, 100, 20, 24, fill=WHITE, outline=OUT, max_w=194)
    return s


def main():
    os.makedirs(SPRITES, exist_ok=True)
    sprite("spr_bg", 776, BG_H, [bg_main(), bg_call(), bg_call_sides(), bg_night()])
    sprite("spr_back", 110, 110, [back_button()])
    sprite("spr_cover", 776, 90 + COVER_REACH, [cover_top()], xo=100, yo=COVER_REACH)
    sprite("spr_cover2", 776, 110 + COVER_REACH, [cover_bottom()], xo=100, yo=110)
    f, gw = digit_font(72, 110, 96, 0)
    sprite("spr_font_dialer", 72, 110, f, xo=0, yo=0, glyph_w=gw)
    f, gw = digit_font(60, 90, 80, 3)
    sprite("spr_font_list", 60, 90, f, xo=0, yo=0, glyph_w=gw)
    sprite("spr_small_face", 130, 130, [small_face(i) for i in range(18)])
    sprite("spr_big_face", 380, 380, [big_face(i) for i in range(18)])
    sprite("spr_photo", 300, 300, [photo(i) for i in range(18)])
    sprite("spr_display", 520, 190, [display()], yo=84)
    sprite("spr_key", 170, 100, [key(d) for d in (1, 2, 3, 4, 5, 6, 7, 8, 9, 0)])
    sprite("spr_call", 190, 120, [call_key()])
    sprite("spr_rec_key", 170, 100, [rec_key(False), rec_key(True)])
    sprite("spr_play_key", 170, 100, [play_key()])
    sprite("spr_mode_key", 120, 120, [mode_key()])
    sprite("spr_mode_icons", 56, 56, [mode_icon(m) for m in (0, 1, 2, 0, 1, -1, 0, 1, 2, 0, 1)])
    sprite("spr_signal", 64, 48, [signal(i) for i in range(4)])
    sprite("spr_battery", 84, 44, [battery(i) for i in range(5)])
    sprite("spr_panel", 230, 420, [panel()], xo=190, yo=0)
    sprite("spr_pk", 120, 110, [pk()])
    sprite("spr_list_row", 540, 140, [list_row(i) for i in range(3)])
    sprite("spr_hang", 200, 120, [hang()])
    sprite("spr_pick", 130, 130, [pick(i) for i in range(3)])
    sprite("spr_sms", 380, 270, [sms(i) for i in range(4)])
    sprite("spr_mic", 260, 380, [mic()])
    sprite("spr_rec_bar", 563, 70, [bar(563, False), bar(563, True)], xo=263, yo=35)
    sprite("spr_stop", 160, 160, [stop()])
    sprite("spr_flags", 120, 80, [F.flag(c) for c in F.ORDER])
    sprite("spr_dl_badge", 40, 40, [dl_badge()])
    sprite("spr_loading", 100, 100, [loading(i) for i in range(8)])
    sprite("spr_local", 400, 70, [local(False), local(True)])
    sprite("spr_file", 200, 44, [file_row(i) for i in range(3)])
    sprite("spr_bar", 564, 70, [bar(564, False), bar(564, True)], xo=282, yo=35)
    sprite("spr_lang_toggle", 120, 120, [lang_toggle()])
    sprite("spr_retry", 380, 120, [retry(False), retry(True)])
    sprite("spr_checker", 300, 200, [checker()], xo=0, yo=0)
    sprite("spr_gate_pad", 400, 640, [gate_pad()], xo=0, yo=0)
    sprite("spr_gate_key", 100, 80, [gate_key(k) for k in range(3)])
    sprite("spr_other", 380, 120, [other(False), other(True)])
    sprite("spr_letter", 380, 120, [letter(False), letter(True)])
    sprite("spr_exit", 460, 200, [exit_prompt(False), exit_prompt(True)])
    sprite("spr_rate_window", 500, 600, [rate_window(True), rate_window(False)])
    sprite("spr_comment_window", 500, 600, [comment_window(True), comment_window(False)])
    sprite("spr_btn_5star", 380, 90, [btn_5star(False), btn_5star(True)])
    sprite("spr_btn_1to4", 380, 90, [btn_1to4(False), btn_1to4(True)])
    sprite("spr_btn_send", 380, 90, [btn_send(False), btn_send(True)])
    sprite("spr_btn_notnow", 380, 90, [btn_notnow(False), btn_notnow(True)])
    sprite("spr_cross", 70, 70, [cross()])
    sprite("spr_switch", 160, 90, [switch(False), switch(True)])
    sprite("spr_ad_close", 80, 80, [ad_close()])
    sprite("spr_lang_name", 200, 40, [lang_name(c) for c in F.ORDER])
    sprite("spr_sleep", 440, 400, [sleeping_moon()])
    sprite("spr_segment", 120, 64, [segment(False), segment(True)])
    sprite("spr_our_voice", 120, 80, [our_voice()])
    sprite("spr_our_name", 200, 40, [our_name(False), our_name(True)])
    sprite("spr_our_btn", 380, 120, [our_button(False), our_button(True)])
    sprite("spr_voice_card", 340, 220, [voice_card(False), voice_card(True)])
    sprite("spr_voice_count", 84, 84, [voice_count()])
    sprite("spr_voice_key", 96, 86, [voice_key(i) for i in range(3)])
    sprite("spr_voice_btn", 130, 130, [voice_button(i) for i in range(5)])
    sprite("spr_voice_pill", 200, 70, [voice_pill(i) for i in range(3)])
    with open(MANIFEST, "w", encoding="utf-8") as fh:
        json.dump(manifest, fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    print("wrote %d sprites, %d frames" % (len(manifest), sum(e["frames"] for e in manifest.values())))


if __name__ == "__main__":
    main()
