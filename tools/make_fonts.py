#!/usr/bin/env python3
"""Writes the two single-stroke font files of the program folder from the Hershey fonts.

    tools/make_fonts.py [HERSHEY_DIR] [OUT_DIR]

HERSHEY_DIR defaults to /usr/share/hershey-fonts (Debian package hershey-fonts-data), OUT_DIR to
data/fonts beside this script's folder. Font 0 "normal" comes from futural.jhf (simplex sans
serif), font 1 "cursive" from scripts.jhf (simplex script). The glyphs of ASCII 33..126 are the
Hershey drawings; the Latin-1 letters and signs are composed from base letters and accent strokes
drawn here (see README in the output folder).

Output format, one glyph: "[c] n" and n items, "L x1,y1,x2,y2" for the first segment of a stroke,
"LT x,y" for each further segment, "A cx,cy,r,a1,a2" / "AR ..." for arcs (counter-clockwise /
clockwise, degrees). Font units: 9 = the capital height, y up, the origin at the left end of the
baseline, the leftmost ink of every glyph at x = 0. The file is Latin-1, one byte a character.
"""

import math
import os
import sys

CAP_HEIGHT = 21.0  # Hershey units from the baseline to the top of a capital, both fonts
FONT_UNITS = 9.0   # font units of the capital height
STEP = 1.0         # chord length of sampled curves, Hershey units

# ---------------------------------------------------------------------------------------------
# Geometry: a glyph is a list of strokes (polylines) and arcs in Hershey units, y up, baseline 0.


class Glyph:
    def __init__(self, strokes=(), arcs=()):
        self.strokes = [list(s) for s in strokes]
        self.arcs = list(arcs)  # (cx, cy, r, a1, a2, ccw), degrees

    def copy(self):
        return Glyph(self.strokes, self.arcs)

    def __add__(self, other):
        return Glyph(self.strokes + other.strokes, self.arcs + other.arcs)

    def map(self, f):
        """Applies a point map to every stroke; arcs must have been sampled before."""
        assert not self.arcs, "map() on arcs: sample them first"
        return Glyph([[f(x, y) for x, y in s] for s in self.strokes])

    def moved(self, dx, dy):
        return Glyph([[(x + dx, y + dy) for x, y in s] for s in self.strokes],
                     [(cx + dx, cy + dy, r, a1, a2, ccw) for cx, cy, r, a1, a2, ccw in self.arcs])

    def scaled(self, f, ox=0.0, oy=0.0):
        return Glyph([[(ox + (x - ox) * f, oy + (y - oy) * f) for x, y in s] for s in self.strokes],
                     [(ox + (cx - ox) * f, oy + (cy - oy) * f, r * f, a1, a2, ccw)
                      for cx, cy, r, a1, a2, ccw in self.arcs])

    def sampled(self):
        """Arcs turned into polylines (for shearing)."""
        strokes = list(self.strokes)
        for cx, cy, r, a1, a2, ccw in self.arcs:
            strokes.append(arc_points(cx, cy, r, a1, a2, ccw))
        return Glyph(strokes)

    def sheared(self, k, y0=0.0):
        """Slants the glyph: x grows by k per unit above y0."""
        return self.sampled().map(lambda x, y: (x + k * (y - y0), y))

    def rotated180(self):
        x0, y0, x1, y1 = self.bbox()
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        return Glyph([[(2 * cx - x, 2 * cy - y) for x, y in s] for s in self.strokes],
                     [(2 * cx - ax, 2 * cy - ay, r, a1 + 180, a2 + 180, ccw)
                      for ax, ay, r, a1, a2, ccw in self.arcs])

    def without(self, pred):
        """Drops the strokes for which pred(stroke) holds."""
        return Glyph([s for s in self.strokes if not pred(s)], self.arcs)

    def points(self):
        return [p for s in self.strokes for p in s]

    def bbox(self):
        xs, ys = [], []
        for x, y in self.points():
            xs.append(x)
            ys.append(y)
        for a in self.arcs:
            x0, y0, x1, y1 = arc_bbox(*a)
            xs += [x0, x1]
            ys += [y0, y1]
        return min(xs), min(ys), max(xs), max(ys)


def arc_points(cx, cy, r, a1, a2, ccw):
    sweep = (a2 - a1) % 360 if ccw else (a1 - a2) % 360
    if sweep == 0:
        sweep = 360
    n = max(4, int(math.ceil(math.radians(sweep) * r / STEP)))
    sign = 1 if ccw else -1
    return [(cx + r * math.cos(math.radians(a1 + sign * sweep * i / n)),
             cy + r * math.sin(math.radians(a1 + sign * sweep * i / n))) for i in range(n + 1)]


def arc_bbox(cx, cy, r, a1, a2, ccw):
    pts = arc_points(cx, cy, r, a1, a2, ccw)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    start, end = (a1, a2) if ccw else (a2, a1)
    sweep = (end - start) % 360 or 360
    for k in range(4):
        if 0 < (90 * k - start) % 360 < sweep:
            xs.append(cx + r * math.cos(math.radians(90 * k)))
            ys.append(cy + r * math.sin(math.radians(90 * k)))
    return min(xs), min(ys), max(xs), max(ys)


def spline(points, per_segment=6):
    """A Catmull-Rom curve through the points (end tangents from the end segments)."""
    p = [points[0]] + list(points) + [points[-1]]
    out = [points[0]]
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]
        for k in range(1, per_segment + 1):
            t = k / per_segment
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[j] + (-p0[j] + p2[j]) * t
                                    + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3)
                             for j in range(2)))
    return out


def diamond(x, y, r=1.0):
    """The Hershey dot: a small diamond."""
    return [(x - r, y), (x, y - r), (x + r, y), (x, y + r), (x - r, y)]


# ---------------------------------------------------------------------------------------------
# Hershey .jhf files: one glyph a record, ASCII 32 onwards in file order.


def read_jhf(path):
    with open(path, encoding='ascii') as f:
        lines = f.read().split('\n')
    glyphs = []
    i = 0
    while i < len(lines):
        line = lines[i].rstrip('\r')
        i += 1
        if not line.strip():
            continue
        count = int(line[5:8])
        data = line[8:]
        while len(data) < 2 * count and i < len(lines):  # long records wrap
            data += lines[i].rstrip('\r')
            i += 1
        pairs = [data[k:k + 2] for k in range(2, 2 * count, 2)]  # the first pair: margins
        strokes, cur = [], []
        for pair in pairs:
            if pair == ' R':
                if cur:
                    strokes.append(cur)
                cur = []
            else:
                # Hershey y grows downwards with the baseline at 9.
                cur.append((float(ord(pair[0]) - 82), float(9 - (ord(pair[1]) - 82))))
        if cur:
            strokes.append(cur)
        glyphs.append(Glyph(strokes))
    return {32 + k: g for k, g in enumerate(glyphs)}


def single_strokes(g):
    """The few simplex glyphs that Hershey thickened with a second, parallel stroke, reduced to
    one stroke each: braces, tilde and at sign."""
    g = dict(g)
    for ch in '{}':
        upper, _, lower = g[ord(ch)].strokes
        # The point of the brace lies two units outside the ends of its two halves.
        tip = (upper[-1][0] + (-2.0 if ch == '{' else 2.0), (upper[-1][1] + lower[0][1]) / 2)
        g[ord(ch)] = Glyph([upper + [tip] + lower])
    g[ord('~')] = Glyph(g[ord('~')].strokes[:1])
    at = g[ord('@')].strokes
    g[ord('@')] = Glyph([at[0], at[2]])
    return g


# ---------------------------------------------------------------------------------------------
# Composition of the Latin-1 characters.


class Style:
    """Metrics and accent strokes of one font (Hershey units, y up)."""

    def __init__(self, x_height, slant, accent_scale, gap, dot_radius):
        self.x_height = x_height
        self.slant = slant          # x per unit of height of the font's italic axis
        self.k = accent_scale       # size of the accents relative to the sans design
        self.gap = gap              # clearance between a letter and its accent
        self.dot_radius = dot_radius

    def accent(self, name, ax, base):
        """The accent centred on x = ax with its lower edge at y = base."""
        k = self.k
        if name == 'acute':
            g = Glyph([[(-1.5, 0), (2.0, 4.0)]])
        elif name == 'grave':
            g = Glyph([[(1.5, 0), (-2.0, 4.0)]])
        elif name == 'circumflex':
            g = Glyph([[(-3.5, 0), (0, 3.5), (3.5, 0)]])
        elif name == 'dieresis':
            r = self.dot_radius / k
            g = Glyph([diamond(-3.5, r, r), diamond(3.5, r, r)])
        elif name == 'ring':
            g = Glyph(arcs=[(0, 2.5, 2.5, 270, 270 + 360, True)])
        elif name == 'tilde':
            g = Glyph([spline([(-4.5, 0.4), (-2.8, 2.2), (-0.8, 1.9), (0.8, 0.9), (2.8, 0.4),
                               (4.5, 2.2)], 4)])
        elif name == 'macron':
            g = Glyph([[(-4.0, 0.5), (4.0, 0.5)]])
        else:
            raise KeyError(name)
        g = g.scaled(k)
        if self.slant and name != 'ring':
            g = g.sheared(self.slant, 0.0)
        return g.moved(ax, base)

    def cedilla(self, ax):
        """A short tick down from the letter's foot ending in a hook to the right."""
        k = self.k
        tick = [(0.0, 0.0), (0.0, -1.6)]
        hook = spline([(0.0, -1.6), (1.5, -1.9), (2.3, -2.9), (1.9, -4.0), (0.5, -4.5),
                       (-1.4, -4.3)], 4)
        g = Glyph([tick + hook[1:]]).scaled(k)
        if self.slant:
            g = g.sheared(self.slant, 0.0)
        return g.moved(ax, 0.0)


def anchor_x(g, style, top):
    """x of a glyph's optical centre for an accent above it: the middle of the whole glyph for
    upright fonts; for slanted ones the middle of the ink within 4 units of the top, moved along
    the slant to the accent's height."""
    x0, _, x1, _ = g.bbox()
    if not style.slant:
        return (x0 + x1) / 2
    band = [x for x, y in g.points() if y >= top - 4.0]
    mid = (min(band) + max(band)) / 2 if band else (x0 + x1) / 2
    return mid + style.slant * (style.gap + 1.0)


def with_accent(base, style, accent):
    g = base.copy()
    _, _, _, top = g.bbox()
    ax = anchor_x(g, style, top)
    return g + style.accent(accent, ax, top + style.gap)


def foot_x(g):
    """x of the lowest ink of a glyph, where a cedilla hangs."""
    pts = g.points()
    low = min(y for _, y in pts)
    xs = [x for x, y in pts if y <= low + 0.01]
    return sum(xs) / len(xs)


def dotless(g, style):
    """An i or j without its dot: strokes lying wholly above the x-height go."""
    return g.without(lambda s: min(y for _, y in s) > style.x_height + 0.5)


def compose(glyphs, style, extra):
    """The Latin-1 letters and signs from the ASCII glyphs; returns {code: Glyph}."""
    out = {}
    g = glyphs
    letters = {
        0xC0: ('A', 'grave'), 0xC1: ('A', 'acute'), 0xC2: ('A', 'circumflex'),
        0xC3: ('A', 'tilde'), 0xC4: ('A', 'dieresis'), 0xC5: ('A', 'ring'),
        0xC8: ('E', 'grave'), 0xC9: ('E', 'acute'), 0xCA: ('E', 'circumflex'),
        0xCB: ('E', 'dieresis'), 0xCC: ('I', 'grave'), 0xCD: ('I', 'acute'),
        0xCE: ('I', 'circumflex'), 0xCF: ('I', 'dieresis'), 0xD1: ('N', 'tilde'),
        0xD2: ('O', 'grave'), 0xD3: ('O', 'acute'), 0xD4: ('O', 'circumflex'),
        0xD5: ('O', 'tilde'), 0xD6: ('O', 'dieresis'), 0xD9: ('U', 'grave'),
        0xDA: ('U', 'acute'), 0xDB: ('U', 'circumflex'), 0xDC: ('U', 'dieresis'),
        0xDD: ('Y', 'acute'),
        0xE0: ('a', 'grave'), 0xE1: ('a', 'acute'), 0xE2: ('a', 'circumflex'),
        0xE3: ('a', 'tilde'), 0xE4: ('a', 'dieresis'), 0xE5: ('a', 'ring'),
        0xE8: ('e', 'grave'), 0xE9: ('e', 'acute'), 0xEA: ('e', 'circumflex'),
        0xEB: ('e', 'dieresis'), 0xEC: ('i', 'grave'), 0xED: ('i', 'acute'),
        0xEE: ('i', 'circumflex'), 0xEF: ('i', 'dieresis'), 0xF1: ('n', 'tilde'),
        0xF2: ('o', 'grave'), 0xF3: ('o', 'acute'), 0xF4: ('o', 'circumflex'),
        0xF5: ('o', 'tilde'), 0xF6: ('o', 'dieresis'), 0xF9: ('u', 'grave'),
        0xFA: ('u', 'acute'), 0xFB: ('u', 'circumflex'), 0xFC: ('u', 'dieresis'),
        0xFD: ('y', 'acute'), 0xFF: ('y', 'dieresis'),
    }
    for code, (letter, accent) in letters.items():
        base = g[ord(letter)]
        if letter == 'i':
            base = dotless(base, style)
        out[code] = with_accent(base, style, accent)

    for code, letter in ((0xC7, 'C'), (0xE7, 'c')):
        base = g[ord(letter)]
        out[code] = base + style.cedilla(foot_x(base))

    # Slashed O: the letter crossed by a diagonal reaching a little beyond it.
    for code, letter in ((0xD8, 'O'), (0xF8, 'o')):
        base = g[ord(letter)]
        x0, y0, x1, y1 = base.bbox()
        slash = Glyph([[(x0 - 0.5, y0 - 1.0), (x1 + 0.5, y1 + 1.0)]])
        out[code] = base + slash

    # Signs built from ASCII glyphs.
    plus = g[ord('+')]
    px0, py0, px1, py1 = plus.bbox()
    out[0xB1] = plus.moved(0, 4.0 - py0) + Glyph([[(px0, 0.0), (px1, 0.0)]])  # ±
    mid = (py0 + py1) / 2
    half = (px1 - px0) / 2 * 0.6
    cx = (px0 + px1) / 2
    out[0xD7] = Glyph([[(cx - half, mid - half), (cx + half, mid + half)],
                       [(cx - half, mid + half), (cx + half, mid - half)]])  # ×
    dot = g[ord('.')]
    dx0, dy0, dx1, dy1 = dot.bbox()
    dot_c = dot.moved(cx - (dx0 + dx1) / 2, -(dy0 + dy1) / 2)
    out[0xF7] = (Glyph([[(px0, mid), (px1, mid)]]) + dot_c.moved(0, mid + 5.0)
                 + dot_c.moved(0, mid - 5.0))  # ÷
    out[0xB7] = dot_c.moved(0, style.x_height / 2)  # ·
    for code, src in ((0xA1, '!'), (0xBF, '?')):  # ¡ ¿ hang from the x-height
        r = g[ord(src)].rotated180()
        _, _, _, top = r.bbox()
        out[code] = r.moved(0, style.x_height - top)
    for code, digit in ((0xB9, '1'), (0xB2, '2'), (0xB3, '3')):  # superscripts
        sup = g[ord(digit)].scaled(0.55)
        _, _, _, top = sup.bbox()
        out[code] = sup.moved(0, CAP_HEIGHT - top)
    for code, accent in ((0xA8, 'dieresis'), (0xB4, 'acute'), (0xAF, 'macron')):
        out[code] = style.accent(accent, 0.0, style.x_height + style.gap)
    out[0xB8] = style.cedilla(0.0)
    # Degree: a ring at the top of the capitals.
    out[0xB0] = Glyph(arcs=[(0.0, CAP_HEIGHT - 3.5, 3.5, 270, 270 + 360, True)])
    out.update(extra)
    return out


# ---------------------------------------------------------------------------------------------
# The two fonts.


def sharp_s_points():
    """The German sharp s as control points of a sans design (Hershey units, y up): a stem and
    an upper bump that turns back to the middle, then a larger lower bowl."""
    stem = [(-6.0, 0.0), (-6.0, 15.5)]
    curve = [(-6.0, 15.5), (-5.3, 18.9), (-3.0, 20.8), (0.0, 21.0), (2.6, 19.8), (3.5, 17.5),
             (2.6, 14.9), (-0.5, 13.3), (2.6, 12.6), (5.2, 10.2), (5.9, 6.6), (5.0, 3.0),
             (2.6, 0.6), (-0.6, 0.0), (-2.2, 0.3)]
    return stem, curve


def sans_font(hershey):
    g = single_strokes(read_jhf(os.path.join(hershey, 'futural.jhf')))
    style = Style(x_height=14.0, slant=0.0, accent_scale=1.0, gap=2.0, dot_radius=1.0)
    stem, curve = sharp_s_points()
    u = g[ord('u')]
    ux0 = u.bbox()[0]
    extra = {
        0xDF: Glyph([stem, spline(curve)]),  # ß
        0xB5: u + Glyph([[(ux0, 4.0), (ux0, -7.0)]]),  # µ: u with a descending left stem
    }
    glyphs = {c: g[c] for c in range(33, 127)}
    glyphs.update(compose(g, style, extra))
    return 'normal', 'futural.jhf (Hershey simplex sans serif)', glyphs


SCRIPT_SLANT = 0.3  # the stems of the Hershey script letters lean about 1 in 3


def is_letter(code):
    return ord('A') <= code <= ord('Z') or ord('a') <= code <= ord('z')


def script_font(hershey):
    """Letters from the simplex script; digits and signs from the simplex sans serif, slanted to
    match (the script set draws them with doubled strokes, which would be cut twice)."""
    script = read_jhf(os.path.join(hershey, 'scripts.jhf'))
    sans = single_strokes(read_jhf(os.path.join(hershey, 'futural.jhf')))
    g = {c: (script[c] if is_letter(c) else sans[c].sheared(SCRIPT_SLANT)) for c in range(33, 127)}
    style = Style(x_height=9.0, slant=SCRIPT_SLANT, accent_scale=0.8, gap=2.0, dot_radius=0.8)
    # The sans sharp s brought to the script's x-height, slanted: its waist (y 13.3) moves to
    # the x-height, the lower bowl and the upper bump are scaled to fit below and above.
    stem, curve = sharp_s_points()
    waist = 13.3

    def fit(pts):
        return [(x * 0.8, y * 9.0 / waist if y <= waist
                 else 9.0 + (y - waist) * (CAP_HEIGHT - 9.0) / (CAP_HEIGHT - waist))
                for x, y in pts]
    extra = {0xDF: Glyph([fit(stem), spline(fit(curve))]).sheared(SCRIPT_SLANT)}
    # µ: the u with its first stem carried down to the descender along the slant.
    u = g[ord('u')]
    first = u.strokes[0]
    top = max(first, key=lambda p: p[1])
    extra[0xB5] = u + Glyph([[top, (top[0] - SCRIPT_SLANT * (top[1] + 12.0), -12.0)]])
    glyphs = dict(g)
    glyphs.update(compose(g, style, extra))
    return 'cursive', 'scripts.jhf (Hershey simplex script) and futural.jhf', glyphs


# ---------------------------------------------------------------------------------------------
# Output.


def fmt(v):
    s = '%.4f' % v
    s = s.rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def glyph_items(g):
    """Scales a glyph to font units with its leftmost ink at x = 0; returns the item lines."""
    f = FONT_UNITS / CAP_HEIGHT
    x0 = g.bbox()[0]
    g = g.moved(-x0, 0.0).scaled(f)
    items = []
    for s in g.strokes:
        pts = [s[0]]
        for p in s[1:]:
            if abs(p[0] - pts[-1][0]) > 1e-6 or abs(p[1] - pts[-1][1]) > 1e-6:
                pts.append(p)
        if len(pts) < 2:
            continue
        items.append('L %s,%s,%s,%s' % (fmt(pts[0][0]), fmt(pts[0][1]), fmt(pts[1][0]),
                                        fmt(pts[1][1])))
        for x, y in pts[2:]:
            items.append('LT %s,%s' % (fmt(x), fmt(y)))
    for cx, cy, r, a1, a2, ccw in g.arcs:
        items.append('%s %s,%s,%s,%s,%s' % ('A' if ccw else 'AR', fmt(cx), fmt(cy), fmt(r),
                                             fmt(a1 % 360), fmt(a2 % 360 or 360)))
    return items


def write_font(path, name, source, glyphs):
    lines = [name,
             'Single-stroke font written by tools/make_fonts.py from ' + source + '.',
             'Font units: 9 = capital height, baseline at y = 0, leftmost ink at x = 0.',
             '',
             '[ ] 0',
             'The blank has no strokes: texts advance it by their blank width.',
             '']
    for code in sorted(glyphs):
        items = glyph_items(glyphs[code])
        assert items, 'glyph %d is empty' % code
        lines.append('[%s] %d' % (chr(code), len(items)))
        lines += items
        lines.append('')
    with open(path, 'wb') as f:
        f.write('\n'.join(lines).encode('latin-1'))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    hershey = sys.argv[1] if len(sys.argv) > 1 else '/usr/share/hershey-fonts'
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, '..', 'data', 'fonts')
    os.makedirs(out, exist_ok=True)
    for number, make in enumerate((sans_font, script_font)):
        name, source, glyphs = make(hershey)
        write_font(os.path.join(out, 'oFONT%d.DAT' % number), name, source, glyphs)
        print('oFONT%d.DAT: %s, %d glyphs' % (number, name, len(glyphs)))


if __name__ == '__main__':
    main()
