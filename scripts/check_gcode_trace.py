#!/usr/bin/env python3
"""Runs a G-code program through LinuxCNC's standalone interpreter rs274 (Debian package
linuxcnc-uspace, not needed by the build or the tests) and checks that the program is accepted
and that its feed moves below Z 0 trace exactly the LINE, ARC and CIRCLE entities of a DXF
drawing, each once. Exit code 0 when they do.

With --offset outside|inside and --tool-diameter D (a program cut to size), it checks instead
that every feed move at the final depth (the deepest Z of the feed moves) keeps exactly half the
tool diameter from the drawing and runs on the side asked for: outside the material for
outside (part mode: beside outlines, inside holes, around islands), inside it for inside. The
material is what lies inside an odd number of the drawing's closed contours.

usage: scripts/check_gcode_trace.py DRAWING.dxf PROGRAM.nc [--offset outside|inside --tool-diameter D]
e.g.:  build/release/bin/millvane-cli cam tests/data/nc/nested.dxf -o /tmp/p.nc --generator iso
       scripts/check_gcode_trace.py tests/data/nc/nested.dxf /tmp/p.nc
       build/release/bin/millvane-cli cam tests/data/nc/nested.dxf -o /tmp/c.nc --generator grbl \
           --offset outside --tool-diameter 6 --depth 3 --step-down 1 --tabs 4
       scripts/check_gcode_trace.py tests/data/nc/nested.dxf /tmp/c.nc --offset outside --tool-diameter 6
"""
import math, re, subprocess, sys

def dxf_elements(path):
    lines = open(path).read().split("\n")
    pairs = [(lines[i].strip(), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]
    ents, cur = [], None
    for code, val in pairs:
        if code == "0":
            if cur: ents.append(cur)
            cur = {"kind": val} if val in ("LINE", "ARC", "CIRCLE") else None
        elif cur is not None:
            cur[code] = val
    out = []
    for e in ents:
        f = lambda c: float(e[c])
        if e["kind"] == "LINE":
            out.append(("L", (f("10"), f("20")), (f("11"), f("21"))))
        elif e["kind"] == "CIRCLE":
            out.append(("C", (f("10"), f("20")), f("40")))
        else:
            c, r, a1, a2 = (f("10"), f("20")), f("40"), f("50"), f("51")
            sweep = (a2 - a1) % 360 or 360
            p = lambda a: (c[0] + r * math.cos(math.radians(a)), c[1] + r * math.sin(math.radians(a)))
            out.append(("A", c, r, p(a1), p(a2), p(a1 + sweep / 2)))
    return out

def cuts(path, depth_of=None):
    run = subprocess.run(["rs274", "-g", path], capture_output=True, text=True)
    text = run.stdout + run.stderr
    bad = [l for l in text.splitlines() if l.strip() and l.strip() != "executing"
           and not re.match(r"^\s*\d+ N", l)]
    if run.returncode != 0 or bad:
        sys.exit("rs274 refused %s (exit %d):\n%s" % (path, run.returncode, "\n".join(bad)))
    pos, feed, out = [0.0, 0.0, 0.0], 0.0, []
    for l in text.splitlines():
        m = re.search(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED|SET_FEED_RATE)\(([^)]*)\)", l)
        if not m: continue
        v = [float(x) for x in m.group(2).split(",")]
        if m.group(1) == "SET_FEED_RATE":
            feed = v[0]; continue
        if m.group(1) == "STRAIGHT_TRAVERSE":
            pos = v[:3]; continue
        if feed <= 0: sys.exit("a cut without feed rate in " + path)
        if m.group(1) == "STRAIGHT_FEED":
            if v[2] < 0 and abs(v[2] - pos[2]) < 1e-9 and (abs(v[0] - pos[0]) > 1e-6 or abs(v[1] - pos[1]) > 1e-6):
                out.append(("L", (pos[0], pos[1]), (v[0], v[1])))
                if depth_of is not None: depth_of.append(v[2])
            pos = v[:3]
        else:
            end, c, rot, z = (v[0], v[1]), (v[2], v[3]), int(v[4]), v[5]
            r = math.hypot(pos[0] - c[0], pos[1] - c[1])
            a1 = math.atan2(pos[1] - c[1], pos[0] - c[0]); a2 = math.atan2(end[1] - c[1], end[0] - c[0])
            if abs(end[0] - pos[0]) < 1e-6 and abs(end[1] - pos[1]) < 1e-6:
                out.append(("C", c, r, rot))
            else:
                sweep = (a2 - a1) % (2 * math.pi) if rot > 0 else -((a1 - a2) % (2 * math.pi))
                mid = (c[0] + r * math.cos(a1 + sweep / 2), c[1] + r * math.sin(a1 + sweep / 2))
                out.append(("A", c, r, (pos[0], pos[1]), end, mid, sweep))
            if depth_of is not None: depth_of.append(z)
            pos = [end[0], end[1], z]
    return out

def near(p, q, tol=2e-3): return abs(p[0] - q[0]) < tol and abs(p[1] - q[1]) < tol

def same(a, b):
    if a[0] != b[0]: return False
    if a[0] == "L": return (near(a[1], b[1]) and near(a[2], b[2])) or (near(a[1], b[2]) and near(a[2], b[1]))
    if a[0] == "C": return near(a[1], b[1]) and abs(a[2] - b[2]) < 2e-3
    ends = (near(a[3], b[3]) and near(a[4], b[4])) or (near(a[3], b[4]) and near(a[4], b[3]))
    return near(a[1], b[1]) and abs(a[2] - b[2]) < 2e-3 and ends and near(a[5], b[5])

# ---- a program cut to size: distance from the drawing and side of the material

def distance(e, p):
    if e[0] == "L":
        (ax, ay), (bx, by) = e[1], e[2]
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)
    c, r = e[1], e[2]
    d = math.hypot(p[0] - c[0], p[1] - c[1])
    if e[0] == "C" or on_arc(e, math.atan2(p[1] - c[1], p[0] - c[0])):
        return abs(d - r)
    return min(math.hypot(p[0] - e[3][0], p[1] - e[3][1]), math.hypot(p[0] - e[4][0], p[1] - e[4][1]))

def on_arc(e, a):
    # A drawing arc runs counter-clockwise from its start e[3] through its middle e[5] to e[4].
    c = e[1]
    a1 = math.atan2(e[3][1] - c[1], e[3][0] - c[0])
    a2 = math.atan2(e[4][1] - c[1], e[4][0] - c[0])
    sweep = (a2 - a1) % (2 * math.pi) or 2 * math.pi
    return (a - a1) % (2 * math.pi) <= sweep + 1e-12

def in_material(drawing, p):
    """Inside an odd number of closed contours: crossings of a ray with every entity."""
    ux, uy = math.cos(0.5813), math.sin(0.5813)
    n = 0
    for e in drawing:
        if e[0] == "L":
            (ax, ay), (bx, by) = e[1], e[2]
            dx, dy = bx - ax, by - ay
            den = ux * dy - uy * dx
            if den == 0: continue
            wx, wy = ax - p[0], ay - p[1]
            t = (wx * dy - wy * dx) / den
            u = (wx * uy - wy * ux) / den
            if t > 0 and 0 <= u < 1: n += 1
            continue
        c, r = e[1], e[2]
        wx, wy = c[0] - p[0], c[1] - p[1]
        along, h = wx * ux + wy * uy, ux * wy - uy * wx
        if abs(h) >= r: continue
        k = math.sqrt(r * r - h * h)
        for t in (along - k, along + k):
            if t <= 0: continue
            q = (p[0] + t * ux, p[1] + t * uy)
            if e[0] == "C" or on_arc(e, math.atan2(q[1] - c[1], q[0] - c[0])): n += 1
    return n % 2 == 1

def points_of(m, n=8):
    if m[0] == "L":
        return [(m[1][0] + (m[2][0] - m[1][0]) * k / n, m[1][1] + (m[2][1] - m[1][1]) * k / n) for k in range(n + 1)]
    c, r = m[1], m[2]
    if m[0] == "C":
        return [(c[0] + r * math.cos(2 * math.pi * k / n), c[1] + r * math.sin(2 * math.pi * k / n)) for k in range(n)]
    a1 = math.atan2(m[3][1] - c[1], m[3][0] - c[0])
    return [(c[0] + r * math.cos(a1 + m[6] * k / n), c[1] + r * math.sin(a1 + m[6] * k / n)) for k in range(n + 1)]

def check_offset(drawing_path, program_path, side, tool):
    drawing, depths = dxf_elements(drawing_path), []
    moves = cuts(program_path, depths)
    final = min(depths)
    deepest = [m for m, z in zip(moves, depths) if abs(z - final) < 1e-6]
    radius, worst, wrong, points = tool / 2, 0.0, 0, 0
    for m in deepest:
        for p in points_of(m):
            d = min(distance(e, p) for e in drawing)
            worst = max(worst, abs(d - radius))
            points += 1
            if in_material(drawing, p) != (side == "inside"): wrong += 1
    print("%s: %d feed moves at the final depth Z %.4f (%d points): distance from the drawing %.4f mm "
          "within %.6f mm; %d points on the wrong side (%s the material wanted)"
          % (program_path, len(deepest), final, points, radius, worst, wrong, side))
    sys.exit(0 if deepest and worst <= 2e-3 and wrong == 0 else 1)

args = sys.argv[1:]
if "--offset" in args:
    side = args[args.index("--offset") + 1]
    tool = float(args[args.index("--tool-diameter") + 1])
    check_offset(args[0], args[1], side, tool)

want, got = dxf_elements(sys.argv[1]), cuts(sys.argv[2])
missing = [w for w in want if not any(same(w, g) for g in got)]
extra = [g for g in got if not any(same(w, g) for w in want)]
print("%s: %d drawing elements, %d cuts, %d missing, %d extra" % (sys.argv[2], len(want), len(got), len(missing), len(extra)))
for m in missing: print("  missing", m)
for e in extra: print("  extra", e)
sys.exit(1 if missing or extra or len(got) != len(want) else 0)
