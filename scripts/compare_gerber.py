#!/usr/bin/env python3
"""Compares the extent of what millvane-cli reads from Gerber files with gerbv's cropped
rendering at 1000 dpi (the image size is the extent gerbv draws). Millvane draws tracks along
their centre lines and flashes as outlines, so its extent may be smaller by up to one aperture;
shapes of clear polarity (layer "clear") are left out, as gerbv paints nothing for them.

usage: scripts/compare_gerber.py FILE.gbr...   (MILLVANE_CLI names another millvane-cli)
A checking tool for people; neither the build nor the tests need it.
"""
import json
import math
import os
import re
import struct
import subprocess
import sys

CLI = os.environ.get("MILLVANE_CLI", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "release", "bin", "millvane-cli"))

def mv_dump(path):
    out = subprocess.run([CLI, "dump", path], capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        return None, out.stderr.strip() or out.stdout.strip()
    lines = out.stdout.splitlines()
    return [json.loads(l) for l in lines[1:]], None

def arc_points(cx, cy, r, a1, a2, reversed_=False, step=2.0):
    # a1 -> a2 counter-clockwise in degrees
    sweep = (a2 - a1) % 360.0
    if sweep < 1e-9:
        sweep = 360.0
    n = max(2, int(sweep / step) + 1)
    return [(cx + r * math.cos(math.radians(a1 + sweep * i / (n - 1))),
             cy + r * math.sin(math.radians(a1 + sweep * i / (n - 1)))) for i in range(n)], \
        r * math.radians(sweep)

def mv_geometry(elems, kinds=("LINE", "ARC", "CIRCLE")):
    """Total length and bounding box of the drawn geometry of a dump."""
    length = 0.0
    box = [math.inf, math.inf, -math.inf, -math.inf]
    count = 0
    def add(x, y):
        box[0] = min(box[0], x); box[1] = min(box[1], y)
        box[2] = max(box[2], x); box[3] = max(box[3], y)
    for e in elems:
        k = e["kind"]
        if k not in kinds:
            continue
        count += 1
        if k == "LINE":
            add(e["x1"], e["y1"]); add(e["x2"], e["y2"])
            length += math.hypot(e["x2"] - e["x1"], e["y2"] - e["y1"])
        elif k == "POINT":
            add(e["x1"], e["y1"])
        else:
            a1, a2 = (e["a1"], e["a2"]) if k == "ARC" else (0.0, 360.0)
            if k == "ARC" and "REVERSED" in e["flags"]:
                a1, a2 = a2, a1
            pts, l = arc_points(e["cx"], e["cy"], e["cr"], a1, a2)
            for p in pts:
                add(*p)
            length += l
    return count, length, box

def box_close(b1, b2, tol):
    return all(abs(a - b) <= tol for a, b in zip(b1, b2))

def fmt_box(b):
    return "(%.3f,%.3f)-(%.3f,%.3f)" % tuple(b)

DPI = 1000

def widest_aperture(path):
    text = open(path, "rb").read().decode("latin-1")
    unit = 25.4 if ("%MOIN" in text or re.search(r"\bG70\b", text)) else 1.0
    sizes = [float(v) for v in re.findall(r"%ADD\d+[CROP],([0-9.]+)", text)]
    return (max(sizes) if sizes else 0.0) * unit

for f in sys.argv[1:]:
    elems, err = mv_dump(f)
    if elems is None:
        print("%-50s MILLVANE-FAILS %s" % (f, err[:100])); continue
    n, l, b = mv_geometry([e for e in elems if e["layer"] != "clear"])
    clear = sum(1 for e in elems if e["layer"] == "clear")
    w, h = b[2] - b[0], b[3] - b[1]
    png = "/tmp/gcmp.png"
    if os.path.exists(png): os.remove(png)
    subprocess.run(["gerbv", "-x", "png", "-D", str(DPI), "-B", "0", "-o", png, f],
                   capture_output=True, text=True, timeout=300)
    if not os.path.exists(png):
        print("%-50s gerbv-fails" % f); continue
    d = open(png, "rb").read(32)
    pw, ph = struct.unpack(">II", d[16:24])
    gw, gh = pw / DPI * 25.4, ph / DPI * 25.4
    track = widest_aperture(f)
    tol = track + 0.06  # one track width, and a pixel or two of gerbv's raster
    ok = -0.06 <= gw - w <= tol and -0.06 <= gh - h <= tol
    print("%-50s %-5s size millvane %.3f x %.3f gerbv %.3f x %.3f (widest aperture %.3f) elements %d%s" % (
        f, "match" if ok else "DIFF", w, h, gw, gh, track, len(elems),
        ", %d clear" % clear if clear else ""))
