#!/usr/bin/env python3
"""Compares what millvane-cli reads from G-code programs with LinuxCNC's standalone interpreter
`rs274` (Debian package linuxcnc-uspace): the x-y end points of the feed moves in order, in
millimetres, where the tool stands on the table (work offsets G54..G59 and G92 added). Moves
without x-y travel are left out; for G5.1/G5.2 splines, which rs274 prints without end points,
the other moves must come in order. Programs with cutter compensation differ by design (Millvane
shows the programmed contour).

usage: scripts/compare_nc.py FILE.ngc...   (MILLVANE_CLI names another millvane-cli)
A checking tool for people; neither the build nor the tests need it.
"""
import json
import math
import os
import re
import struct
import subprocess
import sys

import tempfile

# Tools 1 to 30 (diameter 0.25) so that programs changing tools run through rs274.
_tools = tempfile.NamedTemporaryFile("w", suffix=".tbl", delete=False)
_tools.write("".join("T%d P%d D0.25 Z0 ;\n" % (i, i) for i in range(1, 31)))
_tools.close()
TOOLS = _tools.name

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from millvane_dump import CLI, mv_dump, mv_geometry, box_close, fmt_box  # noqa: E402


NUM = r"(-?[0-9.]+(?:e-?\d+)?)"

def rs274_moves(path):
    try:
        out = subprocess.run(["rs274", "-t", TOOLS, "-g", path], capture_output=True, text=True, timeout=60,
                             stdin=subprocess.DEVNULL, cwd=os.path.dirname(path) or ".")
    except subprocess.TimeoutExpired:
        return None, "rs274 timeout"
    text = out.stdout
    err = [l for l in (out.stderr + text).splitlines() if "error" in l.lower() or "Unknown" in l]
    unit = 1.0
    plane = "XY"
    x = y = z = 0.0
    moves = []
    g5x = g92 = (0.0, 0.0)
    for line in text.splitlines():
        if "USE_LENGTH_UNITS(CANON_UNITS_INCHES)" in line: unit = 25.4
        elif "USE_LENGTH_UNITS(CANON_UNITS_MM)" in line: unit = 1.0
        elif "SELECT_PLANE(CANON_PLANE_XY)" in line: plane = "XY"
        elif "SELECT_PLANE(CANON_PLANE_XZ)" in line: plane = "XZ"
        elif "SELECT_PLANE(CANON_PLANE_YZ)" in line: plane = "YZ"
        mo = re.search(r"SET_G5X_OFFSET\(\d+, ([-0-9.]+), ([-0-9.]+)", line)
        if mo: g5x = (float(mo.group(1)) * unit, float(mo.group(2)) * unit)
        mo = re.search(r"SET_G92_OFFSET\(([-0-9.]+), ([-0-9.]+)", line)
        if mo: g92 = (float(mo.group(1)) * unit, float(mo.group(2)) * unit)
        if "NURBS_FEED(" in line:
            moves.append(None)
            continue
        m = re.search(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED|STRAIGHT_PROBE)\(([^)]*)\)", line)
        if not m:
            continue
        args = [float(a) for a in m.group(2).split(",")]
        kind = m.group(1)
        if kind in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED", "STRAIGHT_PROBE"):
            nx, ny, nz = args[0] * unit, args[1] * unit, args[2] * unit
        else:
            fe, se, fa, sa, rot, ae = args[:6]
            if plane == "XY": nx, ny, nz = fe, se, ae
            elif plane == "XZ": nz, nx, ny = fe, se, ae   # G18: first axis Z, second X
            else: ny, nz, nx = fe, se, ae                 # G19: first Y, second Z
            nx, ny, nz = nx * unit, ny * unit, nz * unit
        full_turn = kind == "ARC_FEED" and plane == "XY"
        if kind != "STRAIGHT_TRAVERSE" and (math.hypot(nx - x, ny - y) > 1e-3 or full_turn):
            # Where the tool is on the table: the program's point moved by the work offsets.
            moves.append((nx + g5x[0] + g92[0], ny + g5x[1] + g92[1]))
        x, y, z = nx, ny, nz
    return moves, ("; ".join(err[:2]) if err else None)

def mv_moves(path):
    elems, err = mv_dump(path)
    if elems is None:
        return None, err
    moves = []
    for e in elems:
        if e["kind"] in ("LINE", "ARC", "CIRCLE") and math.hypot(e["x2"] - e["x1"], e["y2"] - e["y1"]) > 1e-3 \
                or e["kind"] == "CIRCLE":
            moves.append((e["x2"], e["y2"]))
    return moves, None

def main(files):
    for f in files:
        rs, rerr = rs274_moves(os.path.abspath(f))
        mv, merr = mv_moves(f)
        if mv is None:
            print("%-50s MILLVANE-FAILS %s" % (f, merr[:100])); continue
        if rerr and not rs:
            print("%-50s rs274-fails %s" % (f, rerr[:100])); continue
        if None in rs:
            # Splines: rs274 prints no end points; the other moves must come in order.
            close = lambda a, b: math.hypot(a[0] - b[0], a[1] - b[1]) <= 0.003 + 2e-6 * max(abs(a[0]), abs(a[1]))
            j = 0; found = 0; known = [p for p in rs if p is not None]
            for p in known:
                while j < len(mv) and not close(p, mv[j]): j += 1
                if j < len(mv): found += 1; j += 1
            print("%-50s %-5s splines: %d of %d straight moves of rs274 found in order among %d" % (
                f, "match" if found == len(known) else "DIFF", found, len(known), len(mv)))
            continue
        same = len(rs) == len(mv) and all(
            math.hypot(a[0] - b[0], a[1] - b[1]) <= 0.003 + 2e-6 * max(abs(a[0]), abs(a[1]))
            for a, b in zip(rs, mv))
        first = None
        if not same:
            for i, (a, b) in enumerate(zip(rs, mv)):
                if math.hypot(a[0] - b[0], a[1] - b[1]) > 0.003 + 2e-6 * max(abs(a[0]), abs(a[1])):
                    first = (i, a, b); break
        print("%-50s %-5s moves rs274 %d millvane %d %s%s" % (
            f, "match" if same else "DIFF", len(rs), len(mv),
            "" if first is None else "first differing #%d rs %s mv %s" % (first[0], first[1], first[2]),
            (" [rs274: %s]" % rerr[:80]) if rerr else ""))

if __name__ == "__main__":
    main(sys.argv[1:])
