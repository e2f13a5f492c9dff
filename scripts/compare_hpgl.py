#!/usr/bin/env python3
"""Compares what millvane-cli reads from HP-GL files with hp2xx (true size, its gnuplot output in
millimetres): the drawn length and the size of the extent. hp2xx strokes labels and hatches
filled polygons, Millvane keeps labels as texts and draws polygon edges: for files with labels or
fills compare the pictures (millvane-cli render, hp2xx -m png) instead.

usage: scripts/compare_hpgl.py FILE.plt...   (MILLVANE_CLI names another millvane-cli)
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


def hp2xx_geometry(path):
    out = subprocess.run(["hp2xx", "-t", "-m", "gpt", "-f", "-", path], capture_output=True, text=True, timeout=120)
    segs, cur = [], []
    for line in out.stdout.splitlines():
        line = line.strip()
        if line == "#PU":
            if cur: segs.append(cur)
            cur = []
            continue
        if not line or line.startswith("#"):
            continue
        x, y = map(float, line.split()[:2])
        cur.append((x, y))
    if cur: segs.append(cur)
    length = 0.0
    box = [math.inf, math.inf, -math.inf, -math.inf]
    for s in segs:
        for x, y in s:
            box[0] = min(box[0], x); box[1] = min(box[1], y); box[2] = max(box[2], x); box[3] = max(box[3], y)
        length += sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(s, s[1:]))
    return length, box

for f in sys.argv[1:]:
    elems, err = mv_dump(f)
    if elems is None:
        print("%-40s MILLVANE-FAILS %s" % (f, err[:100])); continue
    texts = sum(1 for e in elems if e["kind"] == "TEXT")
    n, l, b = mv_geometry(elems)
    hl, hb = hp2xx_geometry(f)
    size_mv = (b[2] - b[0], b[3] - b[1]); size_hp = (hb[2] - hb[0], hb[3] - hb[1])
    ok = abs(l - hl) <= 0.005 * hl + 0.1 and all(abs(a - c) <= 0.005 * max(size_hp) + 0.1 for a, c in zip(size_mv, size_hp))
    print("%-40s %-5s len millvane %.2f hp2xx %.2f  size millvane %.2f x %.2f hp2xx %.2f x %.2f  texts %d" % (
        f, "match" if ok else "DIFF", l, hl, size_mv[0], size_mv[1], size_hp[0], size_hp[1], texts))
