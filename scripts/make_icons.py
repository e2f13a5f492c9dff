#!/usr/bin/env python3
"""Draws the program's icons, cursors and pictures as SVG files into data/icons/.

One style for all: a 24 x 24 grid, round 1.5-unit strokes in slate ink, one blue accent for
what the tool makes or acts on, red only for deleting and cancelling, green for confirming.
Run it again after changing a drawing; the files are committed.
"""
import math
import os
import sys

INK = "#37474f"
ACCENT = "#1e88e5"
SOFT = "#d6e6f8"
RED = "#e53935"
GREEN = "#2e9d4f"
GREY = "#90a4ae"

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "icons")


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def line(x1, y1, x2, y2, c=INK, w=1.5, dash=None):
    d = ' stroke-dasharray="%s"' % dash if dash else ""
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s"%s/>' % (
        f(x1), f(y1), f(x2), f(y2), c, f(w), d)


def poly(pts, c=INK, closed=False, fill="none", w=1.5, dash=None):
    tag = "polygon" if closed else "polyline"
    d = ' stroke-dasharray="%s"' % dash if dash else ""
    p = " ".join("%s,%s" % (f(x), f(y)) for x, y in pts)
    return '<%s points="%s" stroke="%s" fill="%s" stroke-width="%s"%s/>' % (tag, p, c, fill, f(w), d)


def circle(cx, cy, r, c=INK, fill="none", w=1.5, dash=None):
    d = ' stroke-dasharray="%s"' % dash if dash else ""
    return '<circle cx="%s" cy="%s" r="%s" stroke="%s" fill="%s" stroke-width="%s"%s/>' % (
        f(cx), f(cy), f(r), c, fill, f(w), d)


def dot(x, y, c=INK, r=1.6):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="none"/>' % (f(x), f(y), f(r), c)


def rect(x, y, w, h, c=INK, fill="none", sw=1.5, rx=0, dash=None):
    d = ' stroke-dasharray="%s"' % dash if dash else ""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" stroke="%s" fill="%s" stroke-width="%s"%s/>' % (
        f(x), f(y), f(w), f(h), f(rx), c, fill, f(sw), d)


def arc(cx, cy, r, a1, a2, c=INK, w=1.5, ccw=True):
    """Arc from angle a1 to a2 (degrees, counter-clockwise, y up as in a drawing)."""
    def pt(a):
        return cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))
    x1, y1 = pt(a1)
    x2, y2 = pt(a2)
    sweep = (a2 - a1) % 360 if ccw else (a1 - a2) % 360
    large = 1 if sweep > 180 else 0
    flag = 0 if ccw else 1
    return '<path d="M%s %s A%s %s 0 %d %d %s %s" stroke="%s" fill="none" stroke-width="%s"/>' % (
        f(x1), f(y1), f(r), f(r), large, flag, f(x2), f(y2), c, f(w))


def path(d, c=INK, fill="none", w=1.5):
    return '<path d="%s" stroke="%s" fill="%s" stroke-width="%s"/>' % (d, c, fill, f(w))


def text(x, y, s, size=9, c=INK, weight="bold", anchor="middle"):
    return ('<text x="%s" y="%s" font-family="DejaVu Sans, Arial, sans-serif" font-size="%s" '
            'font-weight="%s" fill="%s" text-anchor="%s" stroke="none">%s</text>') % (
        f(x), f(y), f(size), weight, c, anchor, s)


def arrow(x1, y1, x2, y2, c=INK, w=1.5, head=3.0):
    a = math.atan2(y2 - y1, x2 - x1)
    hx1 = x2 - head * math.cos(a - 0.5)
    hy1 = y2 - head * math.sin(a - 0.5)
    hx2 = x2 - head * math.cos(a + 0.5)
    hy2 = y2 - head * math.sin(a + 0.5)
    return line(x1, y1, x2, y2, c, w) + poly([(hx1, hy1), (x2, y2), (hx2, hy2)], c, w=w)


def cross(x, y, s=3, c=INK, w=1.5):
    return line(x - s, y, x + s, y, c, w) + line(x, y - s, x, y + s, c, w)


def magnifier(cx=10, cy=10, r=6, c=INK):
    return circle(cx, cy, r, c, fill="#ffffff") + line(cx + r * 0.72, cy + r * 0.72, 21, 21, c, 2.2)


def pencil(x=14, y=4):
    return (poly([(x, y), (x + 6, y + 6), (x - 6, y + 12), (x - 9, y + 13), (x - 12, y + 12),
                  (x - 11, y + 9)], INK, closed=True, fill=SOFT)
            + line(x - 2, y + 2, x + 4, y + 8))


def doc(lines=True, fold=True):
    s = poly([(5, 2.5), (15, 2.5), (19.5, 7), (19.5, 21.5), (5, 21.5)], INK, closed=True,
             fill="#ffffff")
    if fold:
        s += poly([(15, 2.5), (15, 7), (19.5, 7)])
    if lines:
        s += line(8, 11, 16.5, 11, GREY, 1.2) + line(8, 14, 16.5, 14, GREY, 1.2) + line(
            8, 17, 14, 17, GREY, 1.2)
    return s


def cursor_arrow(x=3, y=3, scale=1.0, fill="#ffffff"):
    pts = [(0, 0), (0, 13), (3.2, 10), (5.5, 15), (7.5, 14), (5.3, 9.2), (9.5, 9.2)]
    return poly([(x + px * scale, y + py * scale) for px, py in pts], INK, closed=True, fill=fill,
                w=1.2)


def layers(y=0):
    return (poly([(12, 4 + y), (21, 8.5 + y), (12, 13 + y), (3, 8.5 + y)], INK, closed=True,
                 fill=SOFT)
            + poly([(3, 12.5 + y), (12, 17 + y), (21, 12.5 + y)]))


ICONS = {}


def icon(n, *parts):
    ICONS[n] = "".join(parts)


# ---- application and markers
icon(1, rect(2, 2, 20, 20, INK, "#263238", 1, rx=4),
     arc(12, 12, 6.5, 200, 160, ACCENT, 2.2),
     line(6, 18, 18, 6, "#ffffff", 1.2), dot(12, 12, "#ffffff", 1.8))
icon(5, poly([(22, 14), (22, 22), (14, 22)], INK, closed=True, fill=INK, w=1))

# ---- main level of the tool column
icon(10, cross(7, 7, 3, ACCENT), cross(16, 11, 3), cross(9, 17, 3))
icon(11, line(4, 19, 20, 5, ACCENT), dot(4, 19), dot(20, 5))
icon(13, arc(12, 16, 9, 10, 170, ACCENT), dot(20.9, 14.4), dot(3.1, 14.4))
icon(14, circle(12, 12, 8.5, ACCENT), cross(12, 12, 2))
icon(15, poly([(5, 20), (12, 4), (19, 20)]), line(8, 14, 16, 14, ACCENT))
icon(400, pencil(), line(3, 21, 21, 21, ACCENT))
icon(700, rect(3, 3, 15, 12, ACCENT, dash="2.5 2"), cursor_arrow(11, 8, 0.95))
icon(500, poly([(2.5, 16), (16, 2.5), (21.5, 8), (8, 21.5)], INK, closed=True, fill=SOFT),
     line(6, 12.5, 8, 14.5), line(9, 9.5, 11.5, 12), line(12, 6.5, 14, 8.5),
     line(15, 3.5, 17.5, 6))
icon(100, magnifier())
icon(4000, rect(8, 2.5, 8, 6, INK, SOFT), poly([(10, 8.5), (10, 17), (12, 20), (14, 17), (14, 8.5)], INK),
     line(10, 11.5, 14, 13.5, ACCENT), line(10, 14.5, 14, 16.5, ACCENT), line(3, 21.5, 21, 21.5))
icon(4003, doc(False), text(12.2, 17, "NC", 7, ACCENT))

# ---- points, lines, arcs, circles
icon(80, cross(12, 12, 5, ACCENT), dot(12, 12))
icon(30, poly([(3, 18), (8, 6), (15, 15), (21, 5)], ACCENT), dot(3, 18), dot(8, 6), dot(15, 15),
     dot(21, 5))
icon(32, rect(4, 6, 16, 12, ACCENT), dot(4, 18), dot(20, 6))
icon(34, line(3, 15, 15, 3), line(9, 21, 21, 9, ACCENT), line(7, 11, 13, 17, GREY, 1, "1.5 1.5"))
icon(36, line(3, 20, 21, 20), line(3, 20, 15, 4), line(3, 20, 20, 11, ACCENT))
icon(38, circle(15, 14, 6), line(3, 4, 9.6, 11.3, ACCENT), dot(3, 4), dot(9.6, 11.3, ACCENT))
icon(40, circle(7, 15, 4), circle(17, 10, 5), line(5.4, 11.3, 15, 5.4, ACCENT),
     line(8.6, 18.7, 19, 14.6, ACCENT))
icon(60, arc(9, 15, 9, 0, 90, ACCENT), line(9, 15, 18, 15, GREY, 1, "1.5 1.5"),
     line(9, 15, 9, 6, GREY, 1, "1.5 1.5"), dot(9, 15))
icon(62, arc(12, 14, 8, 20, 160, ACCENT), dot(19.5, 11.3), dot(12, 6), dot(4.5, 11.3))
icon(64, arc(12, 18, 6, 0, 180), arc(12, 18, 10, 0, 180, ACCENT))
icon(70, circle(12, 12, 8, ACCENT), line(12, 12, 20, 12, GREY, 1, "1.5 1.5"), dot(12, 12))
icon(71, circle(12, 12, 8, ACCENT), arrow(12, 12, 17.6, 6.4, INK, 1.2, 2.5), text(7.5, 17.5, "R", 6.5))
icon(90, rect(4, 4, 16, 16, INK, SOFT, rx=2), text(12, 16, "?", 10))

# ---- edit tools
icon(401, rect(6, 7, 12, 14, INK, SOFT, rx=1), line(4, 5, 20, 5, RED), line(10, 3, 14, 3, RED),
     line(10, 10, 10, 18), line(14, 10, 14, 18))
icon(402, rect(3, 13, 8, 8, INK, dash="2 1.5"), rect(13, 3, 8, 8, ACCENT, SOFT),
     arrow(8, 15, 15, 9, INK, 1.4))
icon(403, rect(10, 4, 9, 9, INK, dash="2 1.5"), poly([(5, 12), (11.5, 18.5), (5, 25 - 0.0)], ACCENT,
                                                   closed=False),
     arc(12, 12, 8, 200, 300, INK), dot(12, 12))
icon(404, rect(3, 11, 9, 9, INK, dash="2 1.5"), rect(3, 3, 18, 18, ACCENT), arrow(9, 14, 18, 6, INK, 1.4))
icon(405, line(12, 2, 12, 22, GREY, 1.2, "2 1.5"), poly([(10, 5), (10, 19), (3, 19)], INK, closed=True),
     poly([(14, 5), (14, 19), (21, 19)], ACCENT, closed=True, fill=SOFT))
icon(407, rect(3, 13, 7, 7, INK, dash="2 1.5"), poly([(15, 3), (21, 8), (16, 14), (10, 9)], ACCENT,
                                                   closed=True, fill=SOFT),
     path("M6 12 C6 6 9 5 12 5", INK, w=1.3), poly([(10, 3.5), (12.5, 5), (10.5, 7)], INK, w=1.3))
icon(408, dot(6, 18), dot(18, 18), arc(6, 18, 8, 10, 80, INK, 1.3), arc(18, 18, 8, 100, 170, INK, 1.3),
     poly([(9, 6), (15, 6), (12, 11)], ACCENT, closed=True, fill=SOFT))
icon(409, line(3, 6, 21, 6, ACCENT), line(8, 21, 8, 6), line(8, 6, 8, 2, RED, 1.5, "1.5 1.5"),
     line(16, 21, 16, 6), line(16, 6, 16, 2, RED, 1.5, "1.5 1.5"))
icon(410, line(4, 21, 4, 12), arc(12, 12, 8, 90, 180, ACCENT), line(12, 4, 21, 4))
icon(411, line(4, 21, 4, 10), line(4, 10, 10, 4, ACCENT), line(10, 4, 21, 4))
icon(412, rect(3, 10, 10, 10, INK), rect(3, 10, 18, 10, ACCENT, dash="2 1.5"), arrow(13, 15, 20, 15, INK, 1.3))
icon(413, line(4, 21, 4, 4, ACCENT), line(4, 4, 21, 4, ACCENT), line(4, 4, 4, 1.5, RED, 1.3),
     line(4, 4, 1.5, 4, RED, 1.3), dot(4, 4))
icon(414, text(8, 12, "A", 9), path("M13 15 l3 3 l3 -3 M16 18 V9", INK, w=1.3),
     path("M3 20 L7 15 L11 20", ACCENT, w=1.5))
icon(415, line(3, 19, 10, 12, INK), line(14, 8, 21, 3, ACCENT), cross(12, 10, 3, RED, 1.3))
icon(416, rect(4, 5, 16, 14, INK, "#ffffff", rx=1.5), text(9.5, 15.5, "A", 8), line(14, 8, 14, 16, ACCENT))
icon(417, layers(0), path("M16 18 l4 -3 l-4 -3", ACCENT, w=1.5), line(12, 15, 20, 15, ACCENT))
icon(418, cross(7, 17, 4, GREY, 1.2), circle(7, 17, 2.2, GREY, w=1.2), arrow(8.5, 15.5, 16, 8, INK, 1.4),
     cross(17, 7, 4, ACCENT), circle(17, 7, 2.2, ACCENT))

# ---- selection
icon(701, rect(3, 3, 18, 18, GREY, dash="2.5 2"), line(6, 6, 18, 18, RED), line(18, 6, 6, 18, RED))
icon(702, rect(3, 3, 18, 18, ACCENT, dash="2.5 2"), poly([(7, 12), (11, 16), (17, 8)], ACCENT, w=2))
icon(703, line(4, 19, 20, 5, ACCENT, 2), cursor_arrow(10, 9, 0.8))
icon(705, poly([(3, 17), (7, 6), (13, 12), (19, 4)], ACCENT, w=2), cursor_arrow(13, 11, 0.75))
icon(704, rect(3, 5, 16, 13, ACCENT, dash="2.5 2"), line(6, 14, 15, 9, ACCENT, 2), cursor_arrow(15, 14, 0.65))
icon(708, rect(3, 5, 16, 13, GREY, dash="2.5 2"), line(6, 14, 15, 9, INK, 1.5), cursor_arrow(15, 14, 0.65))
icon(706, line(3, 20, 21, 4, ACCENT, 1.2, "2 1.5"), line(4, 8, 14, 8, ACCENT, 2), line(10, 17, 20, 17, ACCENT, 2))
icon(707, line(3, 20, 21, 4, GREY, 1.2, "2 1.5"), line(4, 8, 14, 8, INK, 1.5), line(10, 17, 20, 17, INK, 1.5))
icon(709, line(4, 8, 14, 8, ACCENT, 2), line(10, 17, 20, 17, INK), path("M18 4 a4 4 0 0 1 0 6", INK, w=1.2),
     path("M6 20 a4 4 0 0 1 0 -6", INK, w=1.2))
icon(710, layers(-1), line(5, 20, 19, 20, ACCENT, 2))
icon(720, circle(12, 12, 9, GREEN, SOFT), poly([(7.5, 12.5), (10.5, 15.5), (16.5, 8.5)], GREEN, w=2))

# ---- measuring
icon(501, dot(4, 19), dot(20, 5), line(4, 19, 20, 5, ACCENT, 1.3, "2 1.5"), arc(4, 19, 7, 0, 41, INK, 1.2),
     line(4, 19, 12, 19, INK, 1.2))
icon(502, line(3, 20, 21, 20), dot(12, 6, ACCENT), arrow(12, 7, 12, 19, ACCENT, 1.3, 2.5))
icon(503, line(4, 20, 21, 20), line(4, 20, 16, 5), arc(4, 20, 9, 0, 51, ACCENT))

# ---- view
icon(101, rect(2.5, 2.5, 12, 10, ACCENT, dash="2 1.5"), magnifier(14, 14, 4.5))
icon(102, rect(2.5, 2.5, 19, 19, GREY, dash="2 1.5"), magnifier(11, 11, 5.5),
     poly([(8.5, 11), (13.5, 11)], ACCENT), line(11, 8.5, 11, 13.5, ACCENT))
icon(103, arrow(12, 12, 12, 2.5, INK, 1.4, 2.5), arrow(12, 12, 12, 21.5, INK, 1.4, 2.5),
     arrow(12, 12, 2.5, 12, INK, 1.4, 2.5), arrow(12, 12, 21.5, 12, INK, 1.4, 2.5), dot(12, 12, ACCENT, 2))
icon(104, path("M19 12 a7 7 0 1 1 -2.05 -4.95", ACCENT, w=1.8), poly([(17.5, 3.5), (17.5, 7.5), (13.5, 7.5)], ACCENT, w=1.8))
icon(105, line(3, 18, 12, 6, ACCENT, 2), magnifier(13, 13, 5))
icon(106, magnifier(), line(7, 10, 13, 10, ACCENT, 2), line(10, 7, 10, 13, ACCENT, 2))
icon(107, magnifier(), line(7, 10, 13, 10, ACCENT, 2))
icon(108, magnifier(), path("M13 12.5 A3.4 3.4 0 0 0 7.4 8.6", ACCENT, w=1.6), poly([(7.0, 6.0), (7.4, 8.6), (10.0, 8.4)], ACCENT, w=1.6))

# ---- snap modes
icon(601, cursor_arrow(7, 4, 1.0), cross(5, 19, 2.5, ACCENT))
icon(602, line(3, 19, 17, 7), rect(14, 4, 6, 6, ACCENT, SOFT, 1.5))
icon(603, circle(12, 12, 8), cross(12, 12, 3.5, ACCENT, 2))
icon(604, *[dot(x, y, GREY, 1.1) for x in (4, 10, 16) for y in (4, 10, 16, 22)],
     *[dot(22, y, GREY, 1.1) for y in (4, 10, 16, 22)], rect(7, 7, 6, 6, ACCENT, SOFT, 1.5))
icon(605, line(3, 20, 21, 4), line(3, 4, 21, 20), circle(12, 12, 3.5, ACCENT, SOFT, 1.5))
icon(606, line(3, 20, 21, 4, ACCENT), line(3, 8, 21, 14, ACCENT), cross(13.3, 11.4, 3, INK, 1.2),
     text(5, 22, "1", 6), text(20, 22, "2", 6))
icon(607, line(3, 19, 21, 7), dot(3, 19), dot(15, 11, ACCENT, 2.2), path("M3 22 H15", INK, w=1),
     line(3, 20.5, 3, 23.5, INK, 1), line(15, 20.5, 15, 23.5, INK, 1))
icon(608, line(3, 17, 21, 5), cursor_arrow(11, 13, 0.7), circle(11, 11, 2.6, ACCENT, SOFT, 1.5))
icon(609, line(3, 17, 21, 17), dot(3, 17), dot(21, 17), poly([(9, 10), (15, 10), (12, 15)], ACCENT, closed=True, fill=SOFT))

# ---- CAM
icon(4001, doc(False), text(12, 13, "G", 7.5, ACCENT), path("M8 18 h8", GREY, w=1.2), poly([(15, 16), (17, 18), (15, 20)], ACCENT, w=1.3))
icon(4002, doc(False), pencil(18, 9))
icon(4004, doc(False), arrow(8, 18, 16.5, 9.5, ACCENT, 1.5, 2.5), rect(7, 13, 5, 5, INK, "none", 1.1))
icon(4005, doc(False), arrow(7.5, 15, 16.5, 15, ACCENT, 1.5, 2.5), arrow(12, 19, 12, 10, ACCENT, 1.5, 2.5))
icon(4006, rect(3, 3, 18, 18, GREY, dash="2 2"), dot(12, 12, GREY))
icon(4007, poly([(4, 20), (4, 12), (12, 4), (20, 4)], ACCENT, w=1.8), dot(4, 20, RED, 2), cross(20, 4, 2.5))
icon(4008, rect(3, 3, 18, 18, GREY, dash="2 2"), dot(12, 12, GREY))
icon(4009, doc(False), poly([(8, 18), (8, 13), (13, 9), (17, 9)], ACCENT, w=1.6), path("M13 21 h7", GREEN, w=2))
icon(4013, rect(3, 7, 18, 10, ACCENT, ACCENT, rx=5), circle(16, 12, 3.5, "#ffffff", "#ffffff", 1))
icon(4014, rect(3, 7, 18, 10, GREY, "#ffffff", rx=5), circle(8, 12, 3.5, GREY, GREY, 1))

# ---- top bar: file commands and options
icon(201, doc(False), line(12, 10, 12, 18, ACCENT, 1.8), line(8, 14, 16, 14, ACCENT, 1.8))
icon(202, path("M2.5 19.5 V5.5 h6 l2 2 h10 v12 z", INK, SOFT, 1.4), path("M2.5 19.5 l3.5 -8 h16 l-3.5 8 z", INK, "#ffffff", 1.4))
icon(203, rect(3, 3, 18, 18, INK, SOFT, rx=2), rect(7, 3, 10, 6, INK, "#ffffff", 1.2), rect(6, 13, 12, 8, ACCENT, "#ffffff", 1.2))
icon(300, rect(6, 3, 12, 6, INK, "#ffffff", 1.3), rect(3, 9, 18, 8, INK, SOFT, rx=1.5), rect(6, 14, 12, 7, INK, "#ffffff", 1.3),
     line(8, 17, 16, 17, GREY, 1), dot(18, 11.5, ACCENT, 1))
icon(301, doc(True), magnifier(15, 15, 4))
icon(360, circle(12, 12, 3.2, ACCENT),
     *[line(12 + 5.5 * math.cos(math.radians(a)), 12 + 5.5 * math.sin(math.radians(a)),
            12 + 8.5 * math.cos(math.radians(a)), 12 + 8.5 * math.sin(math.radians(a)), INK, 2.4)
       for a in range(0, 360, 45)],
     circle(12, 12, 6.2))
icon(351, circle(12, 12, 9.5, ACCENT, SOFT), text(12, 16.5, "?", 12, ACCENT))

# ---- the print preview's bar: a page with what the button does to the drawing on it
def page(x=4, y=2, w=14, h=20):
    return rect(x, y, w, h, INK, "#ffffff", 1.3, rx=1)


icon(3001, page(), rect(2, 9, 20, 9, ACCENT, SOFT, 1.3, rx=1.5), line(8, 20.5, 16, 20.5, INK, 1.3))
icon(3002, page(), text(11, 15, "1:1", 7.5, ACCENT))
icon(3003, page(3, 2, 12, 17), magnifier(15, 15, 5), line(12.5, 15, 17.5, 15, ACCENT, 2),
     line(15, 12.5, 15, 17.5, ACCENT, 2))
icon(3004, page(3, 2, 12, 17), magnifier(15, 15, 5), line(12.5, 15, 17.5, 15, ACCENT, 2))
icon(3005, page(), rect(7, 6, 8, 12, ACCENT, SOFT, 1.3), arrow(11, 9, 11, 4, ACCENT, 1.2),
     arrow(11, 15, 11, 20, ACCENT, 1.2))
icon(3006, page(), rect(7.5, 5, 7, 14, ACCENT, dash="1.5 1.2"), line(4, 5, 7.5, 5, GREY, 1),
     line(4, 19, 7.5, 19, GREY, 1))
icon(3007, rect(6, 3, 12, 6, INK, "#ffffff", 1.3), rect(3, 9, 18, 8, INK, SOFT, rx=1.5),
     rect(6, 14, 12, 7, INK, "#ffffff", 1.3), line(8, 17, 16, 17, ACCENT, 1), dot(18, 11.5, GREEN, 1.2))
icon(3008, line(6, 6, 18, 18, RED, 2.4), line(18, 6, 6, 18, RED, 2.4))
icon(352, circle(12, 12, 9.5, ACCENT, SOFT), text(12, 16.5, "?", 12, ACCENT))
icon(6000, poly([(4.5, 12.5), (9.5, 17.5), (19.5, 6.5)], GREEN, w=2.6))
icon(6001, line(6, 6, 18, 18, RED, 2.6), line(18, 6, 6, 18, RED, 2.6))

# ---- top bar option boxes
icon(1200, arc(12, 12, 7, 330, 200, INK), poly([(3, 10), (5.5, 14), (9, 11)], ACCENT, w=1.6))
icon(1201, arc(12, 12, 7, 210, 340, INK, ccw=False), poly([(21, 10), (18.5, 14), (15, 11)], ACCENT, w=1.6))
icon(1202, line(4, 21, 4, 12), arc(12, 12, 8, 90, 180, ACCENT), line(12, 4, 21, 4))
icon(1203, line(4, 21, 4, 4, GREY, 1.2), line(4, 4, 21, 4, GREY, 1.2), arc(12, 12, 8, 90, 180, ACCENT))
icon(1204, line(4, 21, 4, 10), line(4, 10, 10, 4, ACCENT), line(10, 4, 21, 4))
icon(1205, line(4, 21, 4, 4, GREY, 1.2), line(4, 4, 21, 4, GREY, 1.2), line(4, 10, 10, 4, ACCENT))
icon(1206, line(3, 20, 12, 11, ACCENT), circle(16, 8, 5), dot(12, 11))
icon(1207, arc(8, 16, 6, 270, 360, ACCENT), line(3, 22, 8, 22, ACCENT), circle(16, 8, 5), dot(14, 16))
icon(1208, circle(14, 10, 6), dot(8, 10, ACCENT, 2))

# ---- display bars
icon(4101, path("M4 18 l4 -4 l3 3 l4 -6", INK, w=1.6), poly([(15, 5), (21, 9), (15, 13)], ACCENT, closed=True, fill=SOFT))
icon(4102, path("M3 19 C8 19 8 7 13 7 S19 15 21 12", ACCENT, w=1.6), rect(15, 3, 6, 6, INK, SOFT, 1.2))
icon(4103, path("M19 12 a7 7 0 1 1 -2.05 -4.95", INK, w=1.6), poly([(17.5, 3.5), (17.5, 7.5), (13.5, 7.5)], INK, w=1.6))
icon(4104, poly([(4, 18), (4, 6), (18, 6)], GREEN, w=1.8), dot(18, 6, GREEN), dot(4, 18, GREEN))
icon(4105, line(4, 18, 12, 18), line(12, 18, 20, 6, ACCENT, 1.5, "2 1.5"), dot(12, 18), dot(20, 6))
icon(4106, line(3, 18, 21, 6), poly([(10, 11), (14, 12), (12.5, 15.5)], "#c2185b", closed=True, fill="#c2185b", w=1),
     rect(1.5, 16, 4, 4, "#c2185b", "none", 1.2), rect(18.5, 4, 4, 4, "#c2185b", "none", 1.2))
icon(120, circle(12, 12, 9.5, ACCENT, SOFT), line(12, 10.5, 12, 17, ACCENT, 2.2), dot(12, 7, ACCENT, 1.4))
icon(130, doc(True), pencil(21, 11))
icon(1500, layers(1))
icon(1400, path("M8 8 H15 a5 5 0 0 1 0 10 H8", INK, w=1.7), poly([(10.5, 4.5), (6.5, 8), (10.5, 11.5)], ACCENT, w=1.8))
icon(1401, path("M16 8 H9 a5 5 0 0 0 0 10 H16", INK, w=1.7), poly([(13.5, 4.5), (17.5, 8), (13.5, 11.5)], ACCENT, w=1.8))

# ---- layer window buttons
icon(1501, layers(2), line(18, 2, 18, 8, ACCENT, 1.8), line(15, 5, 21, 5, ACCENT, 1.8))
icon(1502, layers(2), line(15, 5, 21, 5, RED, 1.8))
icon(1503, layers(2), text(18, 7.5, "ab", 6.5, ACCENT))
icon(1504, path("M2 12 C6 5 18 5 22 12 C18 19 6 19 2 12 Z", INK, "#ffffff", 1.4), circle(12, 12, 3, ACCENT, ACCENT))
icon(1505, path("M2 12 C6 5 18 5 22 12 C18 19 6 19 2 12 Z", GREY, "#ffffff", 1.4), line(4, 20, 20, 4, RED, 1.8))

# ---- coordinate input
icon(901, text(12, 17, "X", 13, ACCENT))
icon(902, text(12, 17, "Y", 13, ACCENT))
icon(903, arc(4, 19, 12, 0, 45, ACCENT), line(4, 19, 21, 19), line(4, 19, 16, 7))
icon(904, line(3, 19, 21, 19, ACCENT), line(3, 15, 3, 23, INK, 1.3), line(21, 15, 21, 23, INK, 1.3), text(12, 13, "d", 11, ACCENT))
icon(950, dot(5, 19, GREY), arrow(5, 19, 18, 6, ACCENT, 1.5, 3), text(16, 21, "\u0394", 8))
icon(951, line(3, 21, 21, 21, GREY, 1.2), line(3, 21, 3, 3, GREY, 1.2), arrow(3, 21, 17, 7, ACCENT, 1.5, 3))
icon(952, line(4, 20, 21, 20), line(4, 20, 4, 3), dot(15, 9, ACCENT, 2), line(4, 9, 15, 9, GREY, 1, "1.5 1.5"),
     line(15, 20, 15, 9, GREY, 1, "1.5 1.5"))
icon(953, line(4, 20, 21, 20), line(4, 20, 16, 8, ACCENT), dot(16, 8, ACCENT, 2), arc(4, 20, 8, 0, 45, INK, 1.2))

# ---- text dialog
icon(2010, line(4, 6, 20, 6), line(4, 10, 14, 10, ACCENT), line(4, 14, 20, 14), line(4, 18, 12, 18, ACCENT))
icon(2012, line(4, 6, 20, 6), line(7, 10, 17, 10, ACCENT), line(4, 14, 20, 14), line(8, 18, 16, 18, ACCENT))
icon(2013, line(4, 6, 20, 6), line(10, 10, 20, 10, ACCENT), line(4, 14, 20, 14), line(12, 18, 20, 18, ACCENT))
icon(2001, line(3, 16, 21, 16, GREY, 1), text(12, 15, "abc", 8, ACCENT))
icon(2002, arc(12, 20, 12, 30, 150, GREY, 1), text(12, 15, "abc", 8, ACCENT))
icon(2003, arc(12, 4, 12, 210, 330, GREY, 1), text(12, 13, "abc", 8, ACCENT))
icon(250, circle(7, 18, 3), circle(17, 18, 3), line(9, 16, 17, 4, INK), line(15, 16, 7, 4, ACCENT))
icon(251, rect(8, 8, 12, 13, INK, "#ffffff", rx=1.5), rect(4, 3, 12, 13, ACCENT, SOFT, rx=1.5))
icon(252, rect(4, 5, 14, 16, INK, SOFT, rx=1.5), rect(8, 3, 6, 4, INK, "#ffffff", 1.2, rx=1), rect(10, 11, 11, 11, ACCENT, "#ffffff", rx=1.5))
icon(253, path("M8 8 H15 a5 5 0 0 1 0 10 H8", INK, w=1.7), poly([(10.5, 4.5), (6.5, 8), (10.5, 11.5)], ACCENT, w=1.8))
icon(254, doc(True), magnifier(14, 14, 4.5))
icon(255, text(7, 10, "a", 9), text(17, 20, "b", 9, ACCENT), arrow(8, 14, 14, 16, INK, 1.2, 2.5))

CURSORS = {
    24000: cursor_arrow(2, 2, 1.2) + circle(22, 21, 6.5, ACCENT, "#ffffff", 1.5) + text(22, 25, "?", 10, ACCENT),
    24001: line(15, 2, 15, 12, "#000000", 1.2) + line(15, 18, 15, 29, "#000000", 1.2)
    + line(2, 15, 12, 15, "#000000", 1.2) + line(18, 15, 29, 15, "#000000", 1.2)
    + rect(12.5, 12.5, 5, 5, "#000000", "none", 1),
    24002: circle(12, 12, 8, "#000000", "#ffffff", 1.6) + line(17.7, 17.7, 28, 28, "#000000", 3)
    + line(12, 8.5, 12, 15.5, ACCENT, 1.4) + line(8.5, 12, 15.5, 12, ACCENT, 1.4),
}


def picture_transform(draw_from, draw_to):
    return (rect(10, 10, 108, 84, "#c5d3df", "#f7fafc", 1, rx=4) + draw_from + draw_to)


def shape(dx=0, dy=0, c=INK, fill="none", dash=None):
    return poly([(30 + dx, 70 + dy), (55 + dx, 70 + dy), (55 + dx, 55 + dy), (45 + dx, 45 + dy),
                 (30 + dx, 45 + dy)], c, closed=True, fill=fill, w=2, dash=dash)


def rotated_shape(ang, px, py, c=ACCENT, fill=SOFT, dash=None):
    pts = [(30, 70), (55, 70), (55, 55), (45, 45), (30, 45)]
    a = math.radians(ang)
    out = []
    for x, y in pts:
        x0, y0 = x - px, y - py
        out.append((px + x0 * math.cos(a) - y0 * math.sin(a), py + x0 * math.sin(a) + y0 * math.cos(a)))
    return poly(out, c, closed=True, fill=fill, w=2, dash=dash)


def scaled_shape(s, px, py, c=ACCENT, fill=SOFT):
    pts = [(30, 70), (55, 70), (55, 55), (45, 45), (30, 45)]
    return poly([(px + (x - px) * s, py + (y - py) * s) for x, y in pts], c, closed=True, fill=fill, w=2)


BITMAPS = {
    1: picture_transform(shape(dash="4 3"), shape(45, -25, ACCENT, SOFT))
    + arrow(50, 62, 82, 42, INK, 1.8, 6),
    2: picture_transform(shape(dash="4 3"), rotated_shape(45, 55, 70)) + dot(55, 70, RED, 3)
    + arc(55, 70, 30, 100, 160, INK, 1.5),
    3: picture_transform(shape(dash="4 3"), scaled_shape(1.6, 30, 70)) + dot(30, 70, RED, 3),
    4: picture_transform(shape(dash="4 3"), poly([(98, 70), (73, 70), (73, 55), (83, 45), (98, 45)], ACCENT,
                                                  closed=True, fill=SOFT, w=2))
    + line(64, 20, 64, 88, RED, 1.5, "5 3"),
    5: picture_transform(shape(dash="4 3"), rotated_shape(-35, 30, 70, ACCENT, SOFT).replace(
        'points="', 'transform="translate(40 -12)" points="')) + arrow(45, 60, 72, 48, INK, 1.8, 6),
    6: picture_transform(shape(dash="4 3"), rotated_shape(90, 64, 58)) + dot(64, 58, RED, 3)
    + dot(90, 80, RED, 3) + arc(64, 58, 14, 200, 300, INK, 1.3),
    # the layer choice: three sheets stacked, the top one chosen
    7: rect(10, 10, 108, 84, "#c5d3df", "#f7fafc", 1, rx=4)
    + poly([(24, 74), (74, 74), (104, 60), (54, 60)], INK, closed=True, fill="#ffffff", w=1.5)
    + poly([(24, 60), (74, 60), (104, 46), (54, 46)], INK, closed=True, fill="#ffffff", w=1.5)
    + poly([(24, 46), (74, 46), (104, 32), (54, 32)], ACCENT, closed=True, fill=SOFT, w=2)
    + line(44, 40, 70, 40, ACCENT, 1.5),
    # the borders of the printout: a sheet, its margins and the drawing between them
    12: rect(34, 6, 60, 92, INK, "#ffffff", 1.5, rx=2) + rect(46, 16, 40, 72, ACCENT, dash="4 3")
    + rect(52, 36, 28, 24, INK, SOFT, 1.5, rx=3) + circle(66, 48, 5, INK)
    + arrow(34, 96, 46, 96, RED, 1.2, 3) + arrow(46, 96, 34, 96, RED, 1.2, 3),
    100: rect(10, 10, 108, 84, "#c5d3df", "#f7fafc", 1, rx=4) + line(20, 80, 108, 30, INK, 2)
    + dot(20, 80, INK, 3.5) + circle(64, 55, 5, ACCENT, SOFT, 2)
    + line(20, 90, 64, 65, ACCENT, 1.5) + line(17, 84, 23, 95, ACCENT, 1.5) + line(61, 59, 67, 70, ACCENT, 1.5),
}


def splash():
    w, h = 296, 196
    s = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (w, h, w, h)
    s += ('<defs><linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">'
          '<stop offset="0" stop-color="#1c2a35"/><stop offset="1" stop-color="#2f4858"/>'
          '</linearGradient></defs>')
    s += '<rect width="%d" height="%d" fill="url(#bg)"/>' % (w, h)
    # a faint drawing grid and a tool path
    for x in range(8, w, 16):
        s += '<line x1="%d" y1="0" x2="%d" y2="%d" stroke="#ffffff" stroke-opacity="0.05"/>' % (x, x, h)
    for y in range(4, h, 16):
        s += '<line x1="0" y1="%d" x2="%d" y2="%d" stroke="#ffffff" stroke-opacity="0.05"/>' % (y, w, y)
    s += ('<path d="M176 150 L176 92 A36 36 0 0 1 248 92 L248 150 Z" fill="none" stroke="#64b5f6" '
          'stroke-width="2"/>')
    s += ('<path d="M168 158 L168 92 A44 44 0 0 1 256 92 L256 158 Z" fill="none" stroke="#64b5f6" '
          'stroke-width="1.2" stroke-dasharray="5 4" stroke-opacity="0.7"/>')
    s += '<circle cx="212" cy="92" r="4" fill="#ffb74d"/>'
    s += ('<text x="24" y="88" font-family="DejaVu Sans, Arial, sans-serif" font-size="34" '
          'font-weight="bold" fill="#ffffff">Millvane</text>')
    s += ('<text x="26" y="112" font-family="DejaVu Sans, Arial, sans-serif" font-size="12" '
          'fill="#b0bec5">2D CAD/CAM workstation</text>')
    s += ('<text x="26" y="176" font-family="DejaVu Sans, Arial, sans-serif" font-size="10" '
          'fill="#78909c">Starting...</text>')
    s += "</svg>\n"
    return s


def svg(body, size=24, view=24):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
            'fill="none" stroke-linecap="round" stroke-linejoin="round">%s</svg>\n') % (
        size, size, view, view, body)


def main():
    os.makedirs(OUT, exist_ok=True)
    for n, body in sorted(ICONS.items()):
        with open(os.path.join(OUT, "%d.svg" % n), "w") as fh:
            fh.write(svg(body))
    for n, body in sorted(CURSORS.items()):
        with open(os.path.join(OUT, "cursor%d.svg" % n), "w") as fh:
            fh.write(svg(body, 32, 32))
    for n, body in sorted(BITMAPS.items()):
        with open(os.path.join(OUT, "bitmap%d.svg" % n), "w") as fh:
            fh.write(('<svg xmlns="http://www.w3.org/2000/svg" width="128" height="104" '
                      'viewBox="0 0 128 104" fill="none" stroke-linecap="round" '
                      'stroke-linejoin="round">%s</svg>\n') % body)
    with open(os.path.join(OUT, "bitmap11.svg"), "w") as fh:
        fh.write(splash())
    print("%d icons, %d cursors, %d pictures" % (len(ICONS), len(CURSORS), len(BITMAPS) + 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
