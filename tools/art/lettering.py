"""Words as SVG paths: the rasterizer draws no <text>, so each line is laid out here with
the glyph outlines of a rounded heavy font (Comfortaa Bold, with Cyrillic)."""
import os

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

from svgkit import OUT, num

FONT_PATHS = [
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",   # fonts-comfortaa
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",     # fonts-dejavu-core
]


class Lettering:
    def __init__(self, paths=FONT_PATHS):
        path = next(p for p in paths if os.path.exists(p))
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upem = self.font["head"].unitsPerEm
        os2 = self.font["OS/2"]
        self.cap = getattr(os2, "sCapHeight", 0) or 0.72 * self.upem
        self.kern = self._pair_kerning()

    def _pair_kerning(self):
        """Pair adjustments from GPOS format 1/2 lookups, enough for tidy words."""
        pairs = {}
        if "GPOS" not in self.font:
            return pairs
        gpos = self.font["GPOS"].table
        if not gpos.LookupList:
            return pairs
        for lk in gpos.LookupList.Lookup:
            subs = lk.SubTable
            if lk.LookupType == 9:
                subs = [s.ExtSubTable for s in subs]
            elif lk.LookupType != 2:
                continue
            for st in subs:
                if getattr(st, "LookupType", 2) != 2:
                    continue
                cov = st.Coverage.glyphs
                if st.Format == 1:
                    for i, first in enumerate(cov):
                        for pvr in st.PairSet[i].PairValueRecord:
                            v = getattr(pvr.Value1, "XAdvance", 0) if pvr.Value1 else 0
                            if v:
                                pairs.setdefault((first, pvr.SecondGlyph), v)
                elif st.Format == 2:
                    c1 = st.ClassDef1.classDefs if st.ClassDef1 else {}
                    c2 = st.ClassDef2.classDefs
                    second_by_class = {}
                    for g, c in c2.items():
                        second_by_class.setdefault(c, []).append(g)
                    for first in cov:
                        row = st.Class1Record[c1.get(first, 0)]
                        for cls, rec in enumerate(row.Class2Record):
                            v = getattr(rec.Value1, "XAdvance", 0) if rec.Value1 else 0
                            if v:
                                for second in second_by_class.get(cls, []):
                                    pairs.setdefault((first, second), v)
        return pairs

    def gname(self, ch):
        code = ord(ch)
        if code not in self.cmap:
            code = ord("?")
        return self.cmap[code]

    def line(self, text, size, track=0.0):
        """Path data for one line at font size `size` (cap height about 0.78 size), baseline
        at y 0, starting at x 0; returns (d, advance, (xmin, ymin, xmax, ymax))."""
        k = size / self.upem
        pen = SVGPathPen(self.glyphs, ntos=lambda v: num(v))
        bpen = BoundsPen(self.glyphs)
        x = 0.0
        prev = None
        for ch in text:
            g = self.gname(ch)
            if prev is not None:
                x += self.kern.get((prev, g), 0) * k
            tr = (k, 0, 0, -k, x, 0)
            self.glyphs[g].draw(TransformPen(pen, tr))
            self.glyphs[g].draw(TransformPen(bpen, tr))
            x += self.glyphs[g].width * k + track * size
            prev = g
        return pen.getCommands(), x, bpen.bounds or (0, 0, 0, 0)

    def draw(self, svg, text, cx, cy, size, fill="#ffffff", outline=OUT, ow=None, bold=None,
             max_w=None, align="middle"):
        """Draws a line whose capitals are vertically centred on cy. The outline (ow wide
        on each side) and a thickening stroke of the fill colour make the letters heavy."""
        d, adv, (x0, y0, x1, y1) = self.line(text, size)
        ow = size * 0.09 if ow is None else ow
        bold = size * 0.05 if bold is None else bold
        ink = (x1 - x0) + 2 * (ow + bold / 2)
        s = 1.0
        if max_w and ink > max_w:
            s = max_w / ink
        w = (x1 - x0) * s
        if align == "middle":
            tx = cx - w / 2 - x0 * s
        elif align == "start":
            tx = cx - x0 * s + (ow + bold / 2) * s
        else:
            tx = cx - w - x0 * s - (ow + bold / 2) * s
        ty = cy + self.cap * size / self.upem * s / 2
        tf = "translate(%s %s) scale(%s)" % (num(tx), num(ty), num(s))
        svg.open(transform=tf)
        if outline:
            svg.el("path", d=d, fill=outline, stroke=outline, stroke_width=(2 * ow + bold),
                   stroke_linejoin="round", stroke_linecap="round")
        svg.el("path", d=d, fill=fill, stroke=fill if bold > 0 else None,
               stroke_width=bold if bold > 0 else None, stroke_linejoin="round")
        svg.close()
        return w + 2 * (ow + bold / 2) * s

    def measure(self, text, size, ow=None, bold=None):
        _, _, (x0, _, x1, _) = self.line(text, size)
        ow = size * 0.09 if ow is None else ow
        bold = size * 0.05 if bold is None else bold
        return (x1 - x0) + 2 * ow + bold
