#!/usr/bin/env python3
"""Compares what millvane-cli reads from DXF files with what ezdxf (python3-ezdxf) reads.

For each file: the model space is exploded with ezdxf (block references and dimensions
recursively), every curve flattened, and its length along x-y and its extent summed, in
millimetres by the file's unit; beside it the same figures from `millvane-cli dump`. Texts,
points and hatches are left out on both sides. A file matches when both lengths agree within
0.5 % and the extents within 0.5 % of their size (or 0.05 mm).

usage: scripts/compare_dxf.py [--cli build/release/bin/millvane-cli] FILE.dxf...
A checking tool for people; neither the build nor the tests need it.
"""
import argparse
import json
import math
import subprocess
import sys

import ezdxf
from ezdxf import disassemble, path as ezpath
from ezdxf.render import MeshBuilder

UNITS = {1: 25.4, 2: 304.8, 4: 1.0, 5: 10.0, 6: 1000.0, 8: 25.4e-6, 9: 0.0254, 10: 914.4, 13: 1e-3, 14: 100.0}
SKIP = {"TEXT", "MTEXT", "ATTRIB", "ATTDEF", "POINT", "HATCH", "MPOLYGON", "IMAGE", "WIPEOUT", "VIEWPORT"}


def unit_factor(doc, name):
    # Only what the file states: ezdxf fills a missing header with its own defaults.
    with open(name, "rb") as f:
        raw = f.read()
    ins = doc.header.get("$INSUNITS", 0) if b"$INSUNITS" in raw else 0
    if ins in UNITS:
        return UNITS[ins]
    return 25.4 if b"$MEASUREMENT" in raw and doc.header.get("$MEASUREMENT", 1) == 0 else 1.0


class Sum:
    def __init__(self):
        self.length = 0.0
        self.box = [math.inf, math.inf, -math.inf, -math.inf]

    def polyline(self, pts):
        for a, b in zip(pts, pts[1:]):
            self.length += math.hypot(b[0] - a[0], b[1] - a[1])
        for p in pts:
            self.box = [min(self.box[0], p[0]), min(self.box[1], p[1]), max(self.box[2], p[0]), max(self.box[3], p[1])]


def ezdxf_figures(name):
    doc = ezdxf.readfile(name)
    f = unit_factor(doc, name)
    s = Sum()
    for e in disassemble.recursive_decompose(doc.modelspace()):
        t = e.dxftype()
        if t in SKIP:
            continue
        if t == "POLYLINE" and (e.is_poly_face_mesh or e.is_polygon_mesh):
            mesh = MeshBuilder.from_polyface(e)
            edges = set()
            for face in mesh.faces:
                for a, b in zip(face, face[1:] + face[:1]):
                    edges.add((min(a, b), max(a, b)))
            for a, b in edges:
                va, vb = mesh.vertices[a], mesh.vertices[b]
                s.polyline([(va.x * f, va.y * f), (vb.x * f, vb.y * f)])
            continue
        try:
            p = ezpath.make_path(e)
        except (TypeError, ValueError):
            continue
        pts = [(v.x * f, v.y * f) for v in p.flattening(0.0005)]
        if len(pts) > 1:
            s.polyline(pts)
    return s


def millvane_figures(cli, name):
    out = subprocess.run([cli, "dump", name], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(out.stderr.strip())
    s = Sum()
    for line in out.stdout.splitlines()[1:]:
        e = json.loads(line)
        k = e["kind"]
        if k == "LINE":
            s.polyline([(e["x1"], e["y1"]), (e["x2"], e["y2"])])
        elif k in ("ARC", "CIRCLE"):
            a1, a2 = e["a1"], e["a2"]
            rev = "REVERSED" in e["flags"]
            sweep = 360.0 if k == "CIRCLE" else ((a1 - a2) if rev else (a2 - a1)) % 360.0
            n = max(2, int(sweep / 2) + 1)
            pts = []
            for i in range(n + 1):
                a = math.radians(a1 + (-1 if rev else 1) * sweep * i / n)
                pts.append((e["cx"] + e["cr"] * math.cos(a), e["cy"] + e["cr"] * math.sin(a)))
            s.polyline(pts)
    return s


def close(a, b, rel=0.005, floor=0.05):
    return abs(a - b) <= max(floor, rel * max(abs(a), abs(b)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", default="build/release/bin/millvane-cli")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    bad = 0
    for name in args.files:
        try:
            z = ezdxf_figures(name)
            m = millvane_figures(args.cli, name)
        except Exception as ex:  # noqa: BLE001 - a report line per file
            print(f"{name}: not compared: {ex}")
            bad += 1
            continue
        size = max(z.box[2] - z.box[0], z.box[3] - z.box[1], 1e-9) if z.length > 0 else 0
        same = close(z.length, m.length) and all(
            close(a, b, 0.0, max(0.05, 0.005 * size)) for a, b in zip(z.box, m.box)) if z.length > 0 else m.length == 0
        bad += not same
        box = lambda b: "(" + ", ".join(f"{v:.3f}" for v in b) + ")" if all(map(math.isfinite, b)) else "()"
        print(f"{'match' if same else 'DIFFERS'} {name}: length ezdxf {z.length:.3f} millvane {m.length:.3f}; "
              f"extent ezdxf {box(z.box)} millvane {box(m.box)}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
