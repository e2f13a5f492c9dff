#!/usr/bin/env python3
"""Writes the DXF fixtures of other programs' making with ezdxf (python3-ezdxf).

Run by hand when a fixture must change; the files are committed, the tests never run this.
The drawings are in millimetres ($INSUNITS 4): the reader scales other units to millimetres.
"""
import math

import ezdxf


def r12():
    doc = ezdxf.new("R12")
    doc.layers.add("Walls", color=1)
    doc.layers.add("Hidden").freeze()
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "Walls"})
    msp.add_line((100, 0), (100, 50), dxfattribs={"layer": "Walls"})
    msp.add_arc((50, 50), 25, 0, 180, dxfattribs={"layer": "Walls"})
    msp.add_circle((20, 20), 5)
    msp.add_point((70, 20))
    msp.add_text("Caf\u00e9 \u00b120", dxfattribs={"height": 3.5, "rotation": 30}).set_placement((10, 60))
    msp.add_polyline2d([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, -1), (0, 10)],
                       format="xyseb", close=True, dxfattribs={"layer": "Poly"})
    blk = doc.blocks.new("MARK")
    blk.add_circle((0, 0), 1)
    msp.add_blockref("MARK", (40, 40))
    doc.saveas("r12_mixed.dxf")


def r2000():
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0, 0, 0, 1), (20, 0, 0, 0, 0), (20, 10, 0, 0, 0), (0, 10, 0, 0, 0)],
                       format="xyseb", close=True, dxfattribs={"layer": "Outline"})
    msp.add_ellipse((50, 50), major_axis=(0, 20), ratio=0.25, start_param=0, end_param=math.pi,
                    dxfattribs={"layer": "Curves"})
    msp.add_ellipse((80, 50), major_axis=(10, 0), ratio=0.5, start_param=1.5 * math.pi,
                    end_param=0.5 * math.pi, dxfattribs={"layer": "Curves"})
    msp.add_open_spline([(0, 20), (10, 40), (20, 20), (30, 40), (40, 20)], degree=3,
                        dxfattribs={"layer": "Curves"})
    msp.add_spline([(50, 0), (55, 8), (62, 3), (70, 10)], dxfattribs={"layer": "Fit"})
    hatch = msp.add_hatch()
    hatch.paths.add_polyline_path([(60, 0), (70, 0), (70, 10)], is_closed=True)
    msp.add_mtext("ignored")
    doc.saveas("r2000_curves.dxf")


def r2018():
    doc = ezdxf.new("R2018", units=4)
    doc.layers.add("Gr\u00fc\u00dfe")
    msp = doc.modelspace()
    msp.add_text("Gr\u00fc\u00dfe \u20ac 5", dxfattribs={"layer": "Gr\u00fc\u00dfe", "height": 2.5}).set_placement(
        (1, 2), align=ezdxf.enums.TextEntityAlignment.CENTER)
    msp.add_rational_spline([(10, 0), (10, 10), (0, 10)], [1, math.sqrt(0.5), 1], degree=2)
    msp.add_line((0, 0), (1e-5, 0))
    msp.add_line((-5.5, -2.25), (3, 4))
    doc.saveas("r2018_utf8.dxf")


def blocks():
    """Block references of every kind, texts, a tilted circle and a mesh, in inches."""
    doc = ezdxf.new("R2010", units=1, setup=True)
    doc.layers.add("Parts")
    doc.layers.add("Dims")
    bolt = doc.blocks.new("BOLT", base_point=(1, 1))
    bolt.add_circle((1, 1), 0.25)
    bolt.add_line((0.5, 1), (1.5, 1), dxfattribs={"layer": "Fixed"})
    bolt.add_attdef("REF", (1, 0.5), dxfattribs={"height": 0.1})
    plate = doc.blocks.new("PLATE")
    plate.add_lwpolyline([(0, 0), (4, 0), (4, 2), (0, 2)], close=True)
    plate.add_blockref("BOLT", (1, 1))
    plate.add_blockref("BOLT", (3, 1), dxfattribs={"xscale": -1, "rotation": 30})
    msp = doc.modelspace()
    ref = msp.add_blockref("PLATE", (10, 0), dxfattribs={"layer": "Parts", "xscale": 2, "yscale": 0.5, "rotation": 90})
    bolts = msp.add_blockref("BOLT", (0, 10), dxfattribs={"layer": "Parts"})
    bolts.add_auto_attribs({"REF": "B7"})
    grid = msp.add_blockref("BOLT", (20, 20), dxfattribs={"layer": "Parts"})
    grid.grid(size=(2, 3), spacing=(1.5, 2))
    dim = msp.add_linear_dim(base=(0, -2), p1=(0, 0), p2=(4, 0), dxfattribs={"layer": "Dims"})
    dim.render()
    msp.add_mtext("{\\fArial|b1;Title}\\Psecond line %%c8", dxfattribs={"char_height": 0.25, "attachment_point": 5}).set_location((5, 5))
    msp.add_text("45%%d %%p0.1 %%uEND", dxfattribs={"height": 0.2}).set_placement((0, 6))
    msp.add_circle((0, 0), 1, dxfattribs={"extrusion": (0, 0.6, 0.8)})
    msp.add_arc((8, 8), 1, 0, 90, dxfattribs={"extrusion": (0, 0, -1)})
    mesh = msp.add_polyface()
    mesh.append_face([(12, 0, 0), (13, 0, 0), (13, 1, 0), (12, 1, 1)])
    msp.add_hatch().paths.add_polyline_path([(0, 0), (1, 0), (1, 1)], is_closed=True)
    doc.saveas("blocks_inch.dxf")
    trim("blocks_inch.dxf")


def trim(name):
    """Keeps what a reader of the drawing needs: the header's version and unit variables, the
    layer table, the blocks and the entities (ezdxf writes some 8000 lines of defaults)."""
    with open(name) as fh:
        lines = fh.read().split("\n")
    pairs = [(lines[i].strip(), lines[i + 1].rstrip("\r")) for i in range(0, len(lines) - 1, 2)]
    sections, body = [], None
    for code, value in pairs:
        if code == "0" and value == "SECTION":
            body = []
        elif code == "0" and value == "ENDSEC":
            sections.append(body)
            body = None
        elif body is not None:
            body.append((code, value))
    out = []
    for body in sections:
        name_ = body[0][1]
        if name_ in ("CLASSES", "OBJECTS"):
            continue
        keep, take = [body[0]], False
        if name_ == "HEADER":
            for code, value in body[1:]:
                if code == "9":
                    take = value in ("$ACADVER", "$INSUNITS", "$MEASUREMENT")
                if take:
                    keep.append((code, value))
        elif name_ == "TABLES":
            table = None
            for code, value in body[1:]:
                if code == "0" and value == "TABLE":
                    table = [(code, value)]
                elif table is not None and not take:
                    table.append((code, value))
                    if code == "2":
                        take = value == "LAYER"
                        if take:
                            keep.extend(table)
                elif take:
                    keep.append((code, value))
                    if code == "0" and value == "ENDTAB":
                        take, table = False, None
        else:
            keep = body
        out += [("0", "SECTION")] + keep + [("0", "ENDSEC")]
    out.append(("0", "EOF"))
    with open(name, "w") as fh:
        for code, value in out:
            fh.write("%3s\n%s\n" % (code, value) if len(code) < 3 else "%s\n%s\n" % (code, value))


if __name__ == "__main__":
    import sys
    makers = {"r12": r12, "r2000": r2000, "r2018": r2018, "blocks": blocks}
    for name in sys.argv[1:] or makers:
        makers[name]()
