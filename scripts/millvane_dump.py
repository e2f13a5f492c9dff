"""What millvane-cli dump reads, as the comparison scripts need it: the elements of a drawing,
and the length and extent of its lines, arcs and circles in millimetres. Used by
compare_nc.py, compare_gerber.py and compare_hpgl.py.
"""
import json
import math
import os
import subprocess

CLI = os.environ.get("MILLVANE_CLI", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "release", "bin", "millvane-cli"))

def mv_dump(path):
    out = subprocess.run([CLI, "dump", path], capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        return None, out.stderr.strip() or out.stdout.strip()
    lines = out.stdout.splitlines()
    return [json.loads(l) for l in lines[1:]], None

def arc_points(cx, cy, r, a1, a2, step=2.0):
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
