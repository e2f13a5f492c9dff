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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from millvane_dump import CLI, mv_dump, mv_geometry, box_close, fmt_box  # noqa: E402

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
