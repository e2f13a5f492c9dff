#!/usr/bin/env python3
"""Runs a G-code program through LinuxCNC's standalone interpreter rs274 (Debian package
linuxcnc-uspace, not needed by the build or the tests) and checks that the program is accepted
and that its feed moves below Z 0 trace exactly the LINE, ARC and CIRCLE entities of a DXF
drawing, each once. Exit code 0 when they do.

usage: scripts/check_gcode_trace.py DRAWING.dxf PROGRAM.nc
e.g.:  build/release/bin/millvane-cli cam tests/data/nc/nested.dxf -o /tmp/p.nc --generator iso
       scripts/check_gcode_trace.py tests/data/nc/nested.dxf /tmp/p.nc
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

def cuts(path):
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
            pos = v[:3]
        else:
            end, c, rot, z = (v[0], v[1]), (v[2], v[3]), int(v[4]), v[5]
            r = math.hypot(pos[0] - c[0], pos[1] - c[1])
            a1 = math.atan2(pos[1] - c[1], pos[0] - c[0]); a2 = math.atan2(end[1] - c[1], end[0] - c[0])
            if abs(end[0] - pos[0]) < 1e-6 and abs(end[1] - pos[1]) < 1e-6:
                out.append(("C", c, r))
            else:
                sweep = (a2 - a1) % (2 * math.pi) if rot > 0 else -((a1 - a2) % (2 * math.pi))
                mid = (c[0] + r * math.cos(a1 + sweep / 2), c[1] + r * math.sin(a1 + sweep / 2))
                out.append(("A", c, r, (pos[0], pos[1]), end, mid))
            pos = [end[0], end[1], z]
    return out

def near(p, q, tol=2e-3): return abs(p[0] - q[0]) < tol and abs(p[1] - q[1]) < tol

def same(a, b):
    if a[0] != b[0]: return False
    if a[0] == "L": return (near(a[1], b[1]) and near(a[2], b[2])) or (near(a[1], b[2]) and near(a[2], b[1]))
    if a[0] == "C": return near(a[1], b[1]) and abs(a[2] - b[2]) < 2e-3
    ends = (near(a[3], b[3]) and near(a[4], b[4])) or (near(a[3], b[4]) and near(a[4], b[3]))
    return near(a[1], b[1]) and abs(a[2] - b[2]) < 2e-3 and ends and near(a[5], b[5])

want, got = dxf_elements(sys.argv[1]), cuts(sys.argv[2])
missing = [w for w in want if not any(same(w, g) for g in got)]
extra = [g for g in got if not any(same(w, g) for w in want)]
print("%s: %d drawing elements, %d cuts, %d missing, %d extra" % (sys.argv[2], len(want), len(got), len(missing), len(extra)))
for m in missing: print("  missing", m)
for e in extra: print("  extra", e)
sys.exit(1 if missing or extra or len(got) != len(want) else 0)
