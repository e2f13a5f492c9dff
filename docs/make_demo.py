#!/usr/bin/env python3
"""Writes docs/bracket.dxf, the drawing shown in the README's screenshot: a mounting bracket
with rounded corners, bolt holes, a slot, a pocket and an engraved name, on four layers.
Plain R12 DXF text, so it needs nothing beyond Python."""
import math
import os

out = []


def pair(code, value):
    out.append("%3d\n%s\n" % (code, value))


def line(layer, x1, y1, x2, y2):
    pair(0, "LINE"); pair(8, layer)
    pair(10, "%.4f" % x1); pair(20, "%.4f" % y1); pair(11, "%.4f" % x2); pair(21, "%.4f" % y2)


def arc(layer, cx, cy, r, a1, a2):
    pair(0, "ARC"); pair(8, layer)
    pair(10, "%.4f" % cx); pair(20, "%.4f" % cy); pair(40, "%.4f" % r)
    pair(50, "%.4f" % a1); pair(51, "%.4f" % a2)


def circle(layer, cx, cy, r):
    pair(0, "CIRCLE"); pair(8, layer)
    pair(10, "%.4f" % cx); pair(20, "%.4f" % cy); pair(40, "%.4f" % r)


def text(layer, x, y, h, s):
    pair(0, "TEXT"); pair(8, layer)
    pair(10, "%.4f" % x); pair(20, "%.4f" % y); pair(40, "%.4f" % h); pair(1, s)


def rounded_rect(layer, x0, y0, x1, y1, r):
    line(layer, x0 + r, y0, x1 - r, y0)
    arc(layer, x1 - r, y0 + r, r, 270, 360)
    line(layer, x1, y0 + r, x1, y1 - r)
    arc(layer, x1 - r, y1 - r, r, 0, 90)
    line(layer, x1 - r, y1, x0 + r, y1)
    arc(layer, x0 + r, y1 - r, r, 90, 180)
    line(layer, x0, y1 - r, x0, y0 + r)
    arc(layer, x0 + r, y0 + r, r, 180, 270)


pair(0, "SECTION"); pair(2, "ENTITIES")
# The plate with a tongue on the right.
rounded_rect("Outline", 0, 0, 160, 100, 10)
# Bolt holes in the corners, a bigger bore in the middle with its bolt circle.
for x, y in ((15, 15), (145, 15), (15, 85), (145, 85)):
    circle("Holes", x, y, 4.5)
circle("Holes", 80, 50, 18)
for k in range(6):
    a = math.radians(30 + 60 * k)
    circle("Holes", 80 + 28 * math.cos(a), 50 + 28 * math.sin(a), 3)
# A slot on the left.
line("Holes", 30, 40, 30, 60)
arc("Holes", 35, 60, 5, 0, 180)
line("Holes", 40, 60, 40, 40)
arc("Holes", 35, 40, 5, 180, 360)
# A pocket on the right with rounded corners.
rounded_rect("Pocket", 118, 30, 140, 70, 4)
# Centre marks.
for x, y in ((80, 50),):
    line("Centre", x - 24, y, x + 24, y)
    line("Centre", x, y - 24, x, y + 24)
text("Engrave", 48, 6, 5, "MILLVANE 0.1")
pair(0, "ENDSEC"); pair(0, "EOF")

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bracket.dxf")
with open(path, "w", newline="\n") as fh:
    fh.write("".join(out))
print(path)
