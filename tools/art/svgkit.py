"""A tiny SVG writer for the subset that SDL2_image's nanosvg draws.

Only paths and basic shapes, linear/radial gradients, fill/stroke/opacity attributes and
transforms are written; no text, filters, masks, clip paths, <use> or CSS classes.
"""
import math

OUT = "#3b2a1f"      # the one outline colour
SKY = "#4fb3ff"
GRASS = "#6cc644"
SUN = "#ffc93c"
CORAL = "#ff7a59"
BERRY = "#e0457b"
LILAC = "#9b7bff"
CREAM = "#fff4dc"
WHITE = "#ffffff"
RED = "#ef4b3f"
GREEN = "#45c04a"


def num(v):
    if isinstance(v, str):
        return v
    r = round(float(v), 2)
    if r == int(r):
        return str(int(r))
    return ("%.2f" % r).rstrip("0").rstrip(".")


def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    """Colour a moved t of the way to colour b."""
    ra, rb = _rgb(a), _rgb(b)
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(ra, rb))


def light(c, t=0.3):
    return mix(c, "#ffffff", t)


def dark(c, t=0.25):
    return mix(c, OUT, t)


def attrs(kw):
    parts = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        parts.append('%s="%s"' % (k, num(v)))
    return " ".join(parts)


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.ids = 0

    # --- paint servers ---------------------------------------------------------------
    def _id(self):
        self.ids += 1
        return "g%d" % self.ids

    @staticmethod
    def _pc(v):
        # nanosvg reads bare numbers of a bounding-box gradient as user units, so a fraction
        # of the box must be written as a percentage
        return num(v * 100) + "%"

    def _stops(self, stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else None
            out.append('<stop offset="%s" stop-color="%s"%s/>' % (
                num(off), col, (' stop-opacity="%s"' % num(op)) if op is not None else ""))
        return "".join(out)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        """Gradient in the shape's bounding box (0..1) unless user is set."""
        gid = self._id()
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        c = (lambda v: num(v)) if user else self._pc
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>' % (
            gid, c(x1), c(y1), c(x2), c(y2), units, self._stops(stops)))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, user=False, transform=None):
        gid = self._id()
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        if transform:
            units += ' gradientTransform="%s"' % transform
        c = (lambda v: num(v)) if user else self._pc
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>' % (
            gid, c(cx), c(cy), c(r), units, self._stops(stops)))
        return "url(#%s)" % gid

    def ellipse_glow(self, stops, cx, cy, rx, ry):
        """A radial gradient in user space stretched to an ellipse round (cx, cy)."""
        return self.radial(stops, cx=0, cy=0, r=1, user=True,
                           transform="translate(%s %s) scale(%s %s)" % (num(cx), num(cy), num(rx), num(ry)))

    # --- elements ---------------------------------------------------------------------
    def el(self, tag, **kw):
        self.body.append("<%s %s/>" % (tag, attrs(kw)))

    def open(self, transform=None, opacity=None):
        self.body.append("<g%s>" % ((" " + attrs({"transform": transform, "opacity": opacity}))
                                    if (transform or opacity is not None) else ""))

    def close(self):
        self.body.append("</g>")

    def render(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
                % (num(self.w), num(self.h), num(self.w), num(self.h)))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + "\n" + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"


class Pen:
    """Draws into an Svg in local units: the outline width sw is given in output units
    and kept the same whatever the local scale, so every picture has the same line."""

    def __init__(self, svg, sw=4.0, scale=1.0):
        self.svg, self.sw, self.s = svg, sw, scale

    def lw(self, k=1.0):
        return self.sw * k / self.s

    def _style(self, fill, stroke, k, extra):
        st = dict(fill=fill if fill else "none")
        if stroke:
            st.update(stroke=OUT if stroke is True else stroke, stroke_width=self.lw(k),
                      stroke_linejoin="round", stroke_linecap="round")
        st.update(extra)
        return st

    def circle(self, cx, cy, r, fill, stroke=True, k=1.0, **extra):
        self.svg.el("circle", cx=cx, cy=cy, r=r, **self._style(fill, stroke, k, extra))

    def ellipse(self, cx, cy, rx, ry, fill, stroke=True, k=1.0, rot=0, **extra):
        if rot:
            extra["transform"] = "rotate(%s %s %s)" % (num(rot), num(cx), num(cy))
        self.svg.el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **self._style(fill, stroke, k, extra))

    def rect(self, x, y, w, h, fill, r=0, stroke=True, k=1.0, **extra):
        self.svg.el("rect", x=x, y=y, width=w, height=h, rx=r if r else None, ry=r if r else None,
                    **self._style(fill, stroke, k, extra))

    def path(self, d, fill, stroke=True, k=1.0, **extra):
        self.svg.el("path", d=d, **self._style(fill, stroke, k, extra))

    def poly(self, pts, fill, stroke=True, k=1.0, **extra):
        self.svg.el("polygon", points=" ".join("%s,%s" % (num(x), num(y)) for x, y in pts),
                    **self._style(fill, stroke, k, extra))

    def line(self, d, k=1.0, color=OUT, **extra):
        """An open stroked path (mouths, whiskers)."""
        self.path(d, None, stroke=color, k=k, **extra)


def star_points(cx, cy, r, inner=0.48, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def rounded_poly_path(pts, r):
    """A closed path through pts with every corner rounded by radius r."""
    n = len(pts)
    d = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        rr = min(r, l1 / 2.2, l2 / 2.2)
        a = (p1[0] + v1[0] / l1 * rr, p1[1] + v1[1] / l1 * rr)
        b = (p1[0] + v2[0] / l2 * rr, p1[1] + v2[1] / l2 * rr)
        d.append(("M" if i == 0 else "L") + "%s,%s" % (num(a[0]), num(a[1])))
        d.append("Q%s,%s %s,%s" % (num(p1[0]), num(p1[1]), num(b[0]), num(b[1])))
    return " ".join(d) + " Z"
