"""The eighteen characters of the phone book, drawn by one parametric face builder so
that every set (small, big, photo) is one family: a round head in the character's colour,
big dark eyes with a white glint, pink cheeks, a simple smile, and one strong silhouette
feature each (ears, horns, beak, mane, trunk, helmet).

All shapes are in a 100 x 100 box; the caller scales it. Nothing leaves x/y 2..98."""
import math

from svgkit import OUT, Pen, light, dark, mix, num, star_points

CHEEK = "#ff6f91"
PINK = "#ffa7c0"
MOUTH = "#8d2f3a"
TONGUE = "#ff7f93"
WHITE = "#ffffff"
RED = "#ef4b3f"

# name, number, head colour, photo backdrop
CHARACTERS = [
    ("bee", 123, "#ffc93c", "#fff1b8"),
    ("cat", 777, "#ff9a3c", "#ffe0c2"),
    ("dog", 345, "#e9c08f", "#d8f0ff"),
    ("cow", 435, "#ffffff", "#d9f5c8"),
    ("duck", 812, "#ffe14d", "#cdeeff"),
    ("frog", 224, "#6cc644", "#e4f8d0"),
    ("lion", 753, "#f7c25b", "#ffe7c4"),
    ("elephant", 901, "#8fb2d9", "#e2ecff"),
    ("pig", 456, "#ff9ec1", "#ffe3ee"),
    ("owl", 147, "#2fb5a5", "#d4f6f0"),
    ("monkey", 963, "#9b6a43", "#f3e6c8"),
    ("bunny", 112, "#f4f0f8", "#ffe1e1"),
    ("sheep", 555, "#ffffff", "#d6ecff"),
    ("horse", 159, "#c77b45", "#f8e8d2"),
    ("penguin", 332, "#2f3b5a", "#d8f1ff"),
    ("chicken", 951, "#ffffff", "#fff0c4"),
    ("bear", 591, "#a8703f", "#f2e2cc"),
    ("hippo", 911, "#b598e6", "#ffe2d6"),
]


class Face:
    def __init__(self, svg, sw, scale):
        self.svg = svg
        self.p = Pen(svg, sw, scale)

    # --- shared features --------------------------------------------------------------
    def head(self, cx, cy, rx, ry, col):
        g = self.svg.radial([(0, light(col, 0.35)), (0.6, col), (1, dark(col, 0.12))],
                            cx=0.38, cy=0.32, r=0.75)
        self.p.ellipse(cx, cy, rx, ry, g)

    def eyes(self, y, dx=12, r=5.6, cx=50, white=False):
        for x in (cx - dx, cx + dx):
            if white:
                self.p.circle(x, y, r * 1.55, WHITE)
            self.p.ellipse(x, y, r, r * 1.14, OUT, stroke=False)
            self.p.circle(x - r * 0.32, y - r * 0.42, r * 0.42, WHITE, stroke=False)
            self.p.circle(x + r * 0.35, y + r * 0.38, r * 0.17, WHITE, stroke=False)

    def cheeks(self, y, dx=21, rx=5.5, ry=3.6, cx=50, col=CHEEK):
        for x in (cx - dx, cx + dx):
            self.p.ellipse(x, y, rx, ry, col, stroke=False, opacity=0.55)

    def smile(self, cx, y, w=6.5, open_=True):
        if open_:
            d = "M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
                num(cx - w), num(y), num(cx), num(y - 1.2), num(cx + w), num(y),
                num(cx), num(y + w * 1.45), num(cx - w), num(y))
            self.p.path(d, MOUTH, k=0.8)
            self.p.ellipse(cx, y + w * 0.62, w * 0.5, w * 0.28, TONGUE, stroke=False)
        else:
            self.p.line("M%s,%s Q%s,%s %s,%s" % (num(cx - w), num(y), num(cx), num(y + w * 0.9),
                                                 num(cx + w), num(y)), k=0.9)

    def nose(self, cx, y, rx=4.2, ry=3.0, col=OUT):
        self.p.ellipse(cx, y, rx, ry, col, k=0.6)
        self.p.ellipse(cx - rx * 0.3, y - ry * 0.35, rx * 0.35, ry * 0.25, WHITE, stroke=False,
                       opacity=0.8)

    # --- characters -------------------------------------------------------------------
    def bee(self, col):
        p = self.p
        for sx in (-1, 1):      # wings behind the head
            p.ellipse(50 + sx * 27, 30, 13, 18, "#e6f6ff", rot=sx * 35, opacity=0.95)
            p.ellipse(50 + sx * 27, 30, 6, 10, WHITE, stroke=False, rot=sx * 35, opacity=0.8)
        for sx in (-1, 1):      # antennae
            p.line("M%s,30 Q%s,14 %s,9" % (num(50 + sx * 8), num(50 + sx * 10), num(50 + sx * 19)),
                   k=1.0)
            p.circle(50 + sx * 19, 9, 4.5, OUT, stroke=False)
        self.head(50, 57, 33, 32, col)
        # brown stripes over the crown, their sides along the head's own outline
        def x_at(y):
            return math.sqrt(max(0.0, 33 ** 2 - ((y - 57) * 33 / 32) ** 2))

        def band(y0, y1):
            a0, a1 = x_at(y0), x_at(y1)
            return ("M%s,%s L%s,%s A33,32 0 0 1 %s,%s L%s,%s A33,32 0 0 1 %s,%s Z" % (
                num(50 - a0), num(y0), num(50 + a0), num(y0), num(50 + a1), num(y1),
                num(50 - a1), num(y1), num(50 - a0), num(y0)))
        a = x_at(33)
        p.path("M%s,33 A33,32 0 0 1 %s,33 Z" % (num(50 - a), num(50 + a)), "#5a3b22", k=0.8)
        p.path(band(39.5, 45.5), "#5a3b22", k=0.8)
        self.eyes(55, 12.5, 6)
        self.cheeks(67)
        self.smile(50, 69, 7)

    def cat(self, col):
        p = self.p
        for sx in (-1, 1):
            pts = [(50 + sx * 30, 40), (50 + sx * 28, 9), (50 + sx * 6, 27)]
            p.poly(pts, col)
            p.poly([(50 + sx * 27, 34), (50 + sx * 26, 17), (50 + sx * 14, 28)], PINK, stroke=False)
        self.head(50, 57, 35, 31, col)
        for dx, h in ((-7, 8), (0, 10), (7, 8)):     # tabby stripes
            p.path("M%s,27 L%s,%s L%s,27 Z" % (num(50 + dx - 2.4), num(50 + dx), num(27 + h),
                                               num(50 + dx + 2.4)), dark(col, 0.3), stroke=False)
        self.eyes(54, 13, 6)
        self.cheeks(66, 23)
        p.ellipse(45.5, 67, 6.5, 5, WHITE, stroke=False)
        p.ellipse(54.5, 67, 6.5, 5, WHITE, stroke=False)
        p.path("M46.5,61.5 L53.5,61.5 L50,65.5 Z", "#ff6f8f", k=0.6)
        p.line("M44,69 Q47,73 50,69 Q53,73 56,69", k=0.8)
        for sx in (-1, 1):
            for dy in (-2.5, 2.5):
                p.line("M%s,%s L%s,%s" % (num(50 + sx * 14), num(66 + dy), num(50 + sx * 29),
                                          num(64 + dy * 2.2)), k=0.55)

    def dog(self, col):
        p = self.p
        ear = "#8a5a3a"
        self.head(50, 54, 31, 31, col)
        p.ellipse(61, 51, 9, 8.5, dark(col, 0.15), stroke=False)      # a patch round one eye
        for sx in (-1, 1):
            p.path("M%s,30 C%s,26 %s,40 %s,62 C%s,72 %s,70 %s,62 C%s,52 %s,40 %s,30 Z" % (
                num(50 + sx * 16), num(50 + sx * 30), num(50 + sx * 40), num(50 + sx * 38),
                num(50 + sx * 36), num(50 + sx * 28), num(50 + sx * 27), num(50 + sx * 25),
                num(50 + sx * 22), num(50 + sx * 16)), ear)
        self.eyes(51, 11, 5.6)
        p.ellipse(50, 67, 15, 11, "#fff1dc", k=0.7)
        self.cheeks(66, 23)
        self.nose(50, 61, 5.5, 4)
        p.line("M50,65 L50,68", k=0.7)
        p.path("M45,70 Q50,73 55,70 L54,76 Q50,80 46,76 Z", TONGUE, k=0.7)
        p.line("M43,68 Q47,72 50,68 Q53,72 57,68", k=0.8)

    def cow(self, col):
        p = self.p
        for sx in (-1, 1):      # horns, then ears
            p.path("M%s,30 Q%s,24 %s,12 Q%s,18 %s,30 Z" % (
                num(50 + sx * 14), num(50 + sx * 22), num(50 + sx * 24), num(50 + sx * 28),
                num(50 + sx * 24)), "#fff1c9")
            p.ellipse(50 + sx * 34, 42, 12, 6.5, col, rot=sx * 20)
            p.ellipse(50 + sx * 34, 42, 7, 3.2, PINK, stroke=False, rot=sx * 20)
        self.head(50, 54, 30, 30, col)
        p.path("M56,26 Q68,24 74,34 Q76,44 68,44 Q60,44 58,37 Q52,32 56,26 Z", "#4a3a30",
               stroke=False)
        p.path("M22,54 Q26,48 31,52 Q34,58 28,62 Q23,62 22,54 Z", "#4a3a30", stroke=False)
        p.path("M44,25 Q50,18 56,25 Q52,28 50,24 Q48,28 44,25 Z", "#4a3a30", k=0.6)
        self.eyes(47, 11.5, 5.6)
        p.ellipse(50, 69, 21, 13.5, "#ffb8c8")
        p.ellipse(42.5, 66, 3, 4, dark("#ffb8c8", 0.45), stroke=False)
        p.ellipse(57.5, 66, 3, 4, dark("#ffb8c8", 0.45), stroke=False)
        self.cheeks(60, 25, 5, 3)
        self.smile(50, 73.5, 5.5)

    def duck(self, col):
        p = self.p
        for dx, r in ((-4, -25), (0, 0), (4, 25)):      # a tuft on top
            p.ellipse(50 + dx, 19, 3.5, 8, col, rot=r)
        self.head(50, 55, 32, 32, col)
        self.eyes(49, 12, 6)
        self.cheeks(63, 23)
        bill = "#ff8c1a"
        p.ellipse(50, 72, 13, 6, dark(bill, 0.1))
        p.path("M33,64 Q50,56 67,64 Q69,70 60,71 Q50,73 40,71 Q31,70 33,64 Z", bill)
        p.ellipse(45, 63.5, 1.6, 1.1, OUT, stroke=False)
        p.ellipse(55, 63.5, 1.6, 1.1, OUT, stroke=False)
        p.ellipse(42, 62, 5, 1.6, WHITE, stroke=False, opacity=0.6)

    def frog(self, col):
        p = self.p
        self.head(50, 61, 38, 27, col)
        for sx in (-1, 1):
            p.circle(50 + sx * 18, 36, 13.5, col)
        p.ellipse(50, 50, 22, 7, col, stroke=False)     # hide the bumps' lower outline
        for sx in (-1, 1):
            p.circle(50 + sx * 18, 35, 9.5, WHITE, k=0.7)
        for sx in (-1, 1):
            x = 50 + sx * 18
            p.ellipse(x, 36, 6, 6.8, OUT, stroke=False)
            p.circle(x - 2, 33.5, 2.5, WHITE, stroke=False)
            p.circle(x + 2, 38.5, 1, WHITE, stroke=False)
        p.ellipse(45, 55, 1.5, 1.1, dark(col, 0.5), stroke=False)
        p.ellipse(55, 55, 1.5, 1.1, dark(col, 0.5), stroke=False)
        self.cheeks(64, 28, 6, 4)
        p.path("M29,62 Q50,84 71,62 Q50,72 29,62 Z", MOUTH, k=0.8)
        p.ellipse(50, 72.5, 6, 2.4, TONGUE, stroke=False)

    def lion(self, col):
        p = self.p
        mane = "#d9682b"
        n = 14
        for i in range(n):
            a = math.radians(i * 360 / n - 90)
            p.circle(50 + 36 * math.cos(a), 53 + 36 * math.sin(a), 11.5, mane)
        p.circle(50, 53, 36, mane, stroke=False)
        for i in range(n):     # inner tips of the mane
            a = math.radians(i * 360 / n - 90 + 360 / n / 2)
            p.circle(50 + 30 * math.cos(a), 53 + 30 * math.sin(a), 6, light(mane, 0.15),
                     stroke=False)
        for sx in (-1, 1):
            p.circle(50 + sx * 18, 31, 7, col)
            p.circle(50 + sx * 18, 31, 3.5, dark(col, 0.25), stroke=False)
        self.head(50, 55, 25, 24, col)
        self.eyes(51, 9.5, 4.8)
        self.cheeks(61, 16, 4.5, 3)
        p.circle(45.5, 63, 6.5, "#fff0c8", stroke=False)
        p.circle(54.5, 63, 6.5, "#fff0c8", stroke=False)
        p.path("M46,57.5 L54,57.5 Q54,60.5 50,62 Q46,60.5 46,57.5 Z", "#7a4326", k=0.6)
        p.line("M45,66 Q47.5,69 50,66 Q52.5,69 55,66", k=0.8)

    def elephant(self, col):
        p = self.p
        for sx in (-1, 1):
            p.path("M%s,32 Q%s,22 %s,34 Q%s,58 %s,72 Q%s,76 %s,62 Z" % (
                num(50 + sx * 20), num(50 + sx * 46), num(50 + sx * 47), num(50 + sx * 49),
                num(50 + sx * 32), num(50 + sx * 24), num(50 + sx * 22)), col)
            p.path("M%s,36 Q%s,30 %s,38 Q%s,56 %s,66 Q%s,66 %s,58 Z" % (
                num(50 + sx * 24), num(50 + sx * 40), num(50 + sx * 41), num(50 + sx * 42),
                num(50 + sx * 32), num(50 + sx * 27), num(50 + sx * 26)), "#f7b7c8",
                stroke=False)
        self.head(50, 50, 27, 27, col)
        for dx in (-4, 0, 4):
            p.line("M%s,24 Q%s,18 %s,15" % (num(50 + dx), num(50 + dx * 1.2), num(50 + dx * 1.8)),
                   k=0.6)
        self.eyes(45, 11, 5.4)
        self.cheeks(56, 18, 5, 3.3)
        p.path("M43,56 Q44,76 52,86 Q57,92 64,88 Q68,84 63,81 Q58,84 55,78 Q51,68 57,56 Z", col)
        for y in (64, 70, 76):
            p.line("M%s,%s Q%s,%s %s,%s" % (num(46 + (y - 60) * 0.25), num(y), num(50), num(y + 1.5),
                                             num(54.5 + (y - 60) * 0.1), num(y - 0.5)), k=0.5)
        p.line("M33,64 Q37,68 41,65", k=0.8)

    def pig(self, col):
        p = self.p
        ear = dark(col, 0.08)
        for sx in (-1, 1):
            p.path("M%s,34 L%s,12 L%s,26 Z" % (num(50 + sx * 30), num(50 + sx * 30), num(50 + sx * 12)),
                   ear)
            p.path("M%s,30 L%s,18 L%s,27 Z" % (num(50 + sx * 27), num(50 + sx * 27), num(50 + sx * 17)),
                   "#ff7fae", stroke=False)
        self.head(50, 55, 33, 31, col)
        self.eyes(49, 13, 5.6)
        self.cheeks(62, 25)
        p.ellipse(50, 63, 13, 9, "#ff7fae")
        p.ellipse(45.5, 63, 2.4, 3.6, "#b33a63", stroke=False)
        p.ellipse(54.5, 63, 2.4, 3.6, "#b33a63", stroke=False)
        p.ellipse(46, 58, 5, 1.5, WHITE, stroke=False, opacity=0.5)
        self.smile(50, 76, 5, open_=False)

    def owl(self, col):
        p = self.p
        body = ("M16,60 Q14,36 22,26 L20,10 L36,21 Q50,17 64,21 L80,10 L78,26 Q86,36 84,60 "
                "Q82,86 50,88 Q18,86 16,60 Z")
        g = self.svg.radial([(0, light(col, 0.3)), (0.6, col), (1, dark(col, 0.12))],
                            cx=0.38, cy=0.32, r=0.75)
        p.path(body, g)
        p.path("M30,74 Q50,68 70,74 Q66,86 50,87 Q34,86 30,74 Z", light(col, 0.45), stroke=False)
        for x, y in ((42, 77), (50, 80), (58, 77)):
            p.line("M%s,%s Q%s,%s %s,%s" % (num(x - 3), num(y), num(x), num(y + 3), num(x + 3), num(y)),
                   k=0.55)
        for sx in (-1, 1):
            p.circle(50 + sx * 14, 48, 14, "#fff1cf")
        self.eyes(48, 14, 7.2)
        self.cheeks(62, 26, 4.5, 3)
        p.path("M45.5,56 L54.5,56 L50,66 Z", "#ff9b2e", k=0.7)
        for dx in (-5, 0, 5):
            p.line("M%s,29 L%s,34" % (num(50 + dx), num(50 + dx * 0.8)), k=0.6)

    def monkey(self, col):
        p = self.p
        face = "#f3c99b"
        for sx in (-1, 1):
            p.circle(50 + sx * 34, 53, 11, col)
            p.circle(50 + sx * 34, 53, 6, face, stroke=False)
        self.head(50, 53, 31, 31, col)
        p.path("M45,23 Q48,14 56,16 Q50,18 51,24 Z", col, k=0.7)
        p.circle(40, 50, 12.5, face, stroke=False)
        p.circle(60, 50, 12.5, face, stroke=False)
        p.ellipse(50, 65, 20, 14, face, stroke=False)
        self.eyes(50, 10, 5.4)
        self.cheeks(63, 16, 4.5, 3)
        p.ellipse(46.5, 59.5, 1.4, 1.1, OUT, stroke=False)
        p.ellipse(53.5, 59.5, 1.4, 1.1, OUT, stroke=False)
        self.smile(50, 66, 8)

    def bunny(self, col):
        p = self.p
        for sx, r in ((-1, -10), (1, 12)):
            p.ellipse(50 + sx * 13, 20, 8.5, 19, col, rot=r)
            p.ellipse(50 + sx * 13, 21, 4.2, 14, PINK, stroke=False, rot=r)
        self.head(50, 59, 32, 30, col)
        # paramedic cap with a red cross
        p.path("M27,42 Q26,30 33,27 L67,27 Q74,30 73,42 Q50,36 27,42 Z", WHITE)
        p.path("M47.8,28.6 h4.4 v3.6 h3.6 v4.4 h-3.6 v3.6 h-4.4 v-3.6 h-3.6 v-4.4 h3.6 Z", RED,
               stroke=False)
        self.eyes(55, 12, 5.6)
        self.cheeks(66, 22)
        p.path("M47,63 L53,63 L50,66.5 Z", "#ff6f8f", k=0.6)
        p.line("M50,66.5 L50,68.5", k=0.7)
        p.rect(47.2, 69.5, 5.6, 5.5, WHITE, r=1.2, k=0.5)
        p.line("M50,69.5 L50,75", k=0.4)
        p.line("M42,68 Q46,71 50,68.5 Q54,71 58,68", k=0.8)

    def sheep(self, col):
        p = self.p
        face = "#f7d9c4"
        wool = col
        for sx in (-1, 1):
            p.ellipse(50 + sx * 34, 56, 11, 6, dark(face, 0.15), rot=sx * 25)
        pts = []
        for i in range(13):
            a = math.radians(160 + i * 220 / 12)
            pts.append((50 + 31 * math.cos(a), 50 + 29 * math.sin(a)))
        for x, y in pts:
            p.circle(x, y, 10.5, wool)
        for x, y in pts:
            p.circle(x, y, 10.5 - p.lw(0.5), wool, stroke=False)
        p.circle(50, 50, 30, wool, stroke=False)
        g = self.svg.radial([(0, light(face, 0.3)), (1, face)], cx=0.4, cy=0.35, r=0.7)
        p.ellipse(50, 61, 22, 25, g)
        tuft = ((38, 36, 8), (50, 33, 9), (62, 36, 8), (44, 41, 6.5), (56, 41, 6.5))
        for x, y, r in tuft:
            p.circle(x, y, r, wool)
        for x, y, r in tuft:
            p.circle(x, y, r - p.lw(0.5), wool, stroke=False)
        self.eyes(58, 10, 5.2)
        self.cheeks(68, 15, 4.5, 3)
        p.ellipse(50, 69, 3.4, 2.4, "#b37a66", k=0.5)
        self.smile(50, 74, 5, open_=False)

    def horse(self, col):
        p = self.p
        for sx in (-1, 1):
            p.path("M%s,30 Q%s,16 %s,8 Q%s,20 %s,32 Z" % (
                num(50 + sx * 12), num(50 + sx * 14), num(50 + sx * 24), num(50 + sx * 30),
                num(50 + sx * 26)), col)
            p.path("M%s,28 Q%s,18 %s,13 Q%s,22 %s,29 Z" % (
                num(50 + sx * 16), num(50 + sx * 17), num(50 + sx * 23), num(50 + sx * 26),
                num(50 + sx * 23)), PINK, stroke=False)
        self.head(50, 52, 28, 30, col)
        p.path("M47,28 Q50,40 48,50 Q52,56 53,66 L47,66 Q46,56 44,50 Q47,40 44,29 Z",
               "#fff1dc", stroke=False)
        mane = "#5b3a26"
        p.path("M34,30 Q40,17 54,19 Q66,21 66,30 Q60,26 56,30 Q56,38 48,42 Q50,34 46,30 "
               "Q42,34 34,36 Q38,33 34,30 Z", mane, k=0.8)
        self.eyes(48, 12.5, 5.6)
        muzzle = "#e8b48a"
        p.ellipse(50, 72, 19, 13.5, muzzle)
        p.ellipse(43.5, 70, 2.3, 3.3, dark(muzzle, 0.5), stroke=False)
        p.ellipse(56.5, 70, 2.3, 3.3, dark(muzzle, 0.5), stroke=False)
        self.cheeks(61, 24, 4.5, 3)
        p.line("M43,77 Q50,82 57,77", k=0.9)

    def penguin(self, col):
        p = self.p
        p.ellipse(46, 23, 3, 8, col, rot=-20)
        p.ellipse(53, 22, 3, 9, col, rot=15)
        self.head(50, 55, 33, 32, col)
        mask = WHITE
        p.circle(39.5, 55, 14.5, mask, stroke=False)
        p.circle(60.5, 55, 14.5, mask, stroke=False)
        p.ellipse(50, 67, 21, 15, mask, stroke=False)
        self.eyes(54, 11, 5.4)
        self.cheeks(66, 20, 5, 3.2)
        p.path("M43,62 Q50,58 57,62 L50,70 Z", "#ff9b2e", k=0.7)
        p.line("M46,73 Q50,76 54,73", k=0.7)

    def chicken(self, col):
        p = self.p
        comb = RED
        for x, y, r in ((40, 25, 7.5), (50, 20, 8.5), (60, 25, 7.5)):
            p.circle(x, y, r, comb)
        self.head(50, 56, 31, 31, col)
        for sx in (-1, 1):
            p.path("M%s,70 Q%s,76 %s,80" % (num(50 + sx * 26), num(50 + sx * 28), num(50 + sx * 24)),
                   None, stroke=OUT, k=0.5)
        self.eyes(51, 12, 5.6)
        self.cheeks(63, 22)
        p.path("M50,73 Q56,76 53,82 Q50,84 48,80 Q46,76 50,73 Z", comb, k=0.7)
        p.path("M42,62 Q50,56 58,62 L50,74 Z", "#ffb81c", k=0.8)
        p.line("M43.5,63.8 L56.5,63.8", k=0.5)

    def bear(self, col):
        p = self.p
        for sx in (-1, 1):
            p.circle(50 + sx * 24, 28, 11, col)
            p.circle(50 + sx * 24, 28, 6, "#ecc9a0", stroke=False)
        self.head(50, 56, 32, 31, col)
        self.eyes(51, 12, 5.6)
        self.cheeks(63, 23)
        p.ellipse(50, 67, 14.5, 10.5, "#ecc9a0", k=0.8)
        self.nose(50, 62, 5.5, 3.8)
        p.line("M50,65.5 L50,68", k=0.7)
        p.line("M44,68 Q47,72 50,68 Q53,72 56,68", k=0.8)

    def hippo(self, col):
        p = self.p
        for sx in (-1, 1):
            p.circle(50 + sx * 31, 44, 6, col)
            p.circle(50 + sx * 31, 44, 3, PINK, stroke=False)
        self.head(50, 59, 34, 29, col)
        snout = light(col, 0.45)
        p.ellipse(50, 73, 27, 13.5, snout)
        p.ellipse(41, 69, 3, 3.8, dark(col, 0.35), stroke=False)
        p.ellipse(59, 69, 3, 3.8, dark(col, 0.35), stroke=False)
        p.line("M40,78 Q50,84 60,78", k=0.9)
        self.eyes(52.5, 12, 5.2)
        self.cheeks(62, 27, 4.5, 3)
        # firefighter helmet: dome, front shield and a wide brim
        helmet = RED
        p.ellipse(50, 39, 37, 6, dark(helmet, 0.15))
        p.path("M21,39 Q20,11 50,9 Q80,11 79,39 Z", helmet)
        p.path("M44,10.5 Q50,8 56,10.5 L55,37 L45,37 Z", dark(helmet, 0.12), stroke=False)
        p.path("M42,18 L58,18 L57,31 Q50,35 43,31 Z", "#ffc93c", k=0.7)
        p.poly(star_points(50, 25, 4.3), "#e8941c", stroke=False)
        p.ellipse(32, 21, 5, 8, "#ffffff", stroke=False, rot=25, opacity=0.35)

    def draw(self, idx):
        name, _, col, _ = CHARACTERS[idx]
        getattr(self, name)(col)


def face(svg, idx, cx, cy, box, sw):
    """Draws character idx with its 100-unit box scaled to `box`, centred on (cx, cy)."""
    s = box / 100.0
    svg.open(transform="translate(%s %s) scale(%s)" % (num(cx - box / 2), num(cy - box / 2), num(s)))
    Face(svg, sw, s).draw(idx)
    svg.close()
