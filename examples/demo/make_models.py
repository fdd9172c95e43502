#!/usr/bin/env python3
"""Writes the bundled demo's OBJ models (run from anywhere; they land beside
this script): a tiled ground, a pillar, the two frames of a bouncing ball
and a finer sphere for the shaded orb."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, lines):
    with open(os.path.join(HERE, name), "w", encoding="ascii") as f:
        f.write("# made by make_models.py\n")
        f.write("\n".join(lines) + "\n")


def num(v):
    text = ("%.4f" % v).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def ground(half=30.0, cells=20, z=-1.0, tiles=6.0):
    v, vt, f = [], [], []
    for j in range(cells + 1):
        for i in range(cells + 1):
            x = -half + 2 * half * i / cells
            y = -half + 2 * half * j / cells
            v.append("v %s %s %s" % (num(x), num(y), num(z)))
            vt.append("vt %s %s" % (num(tiles * i / cells), num(tiles * j / cells)))
    for j in range(cells):
        for i in range(cells):
            a = j * (cells + 1) + i + 1
            b, c, d = a + 1, a + cells + 2, a + cells + 1
            f.append("f %d/%d %d/%d %d/%d" % (a, a, b, b, c, c))
            f.append("f %d/%d %d/%d %d/%d" % (a, a, c, c, d, d))
    write("ground.obj", v + vt + ["s 1"] + f)


def box(x0, y0, z0, x1, y1, z1, name):
    corners = [(x1 if i & 1 else x0, y1 if i & 2 else y0, z1 if i & 4 else z0) for i in range(8)]
    v = ["v %s %s %s" % tuple(num(c) for c in p) for p in corners]
    height = z1 - z0
    vt = ["vt 0 0", "vt 1 0", "vt 1 %s" % num(height), "vt 0 %s" % num(height), "vt 1 1", "vt 0 1"]
    # Sides (bottom and top use the square corners), wound outwards.
    quads = [((1, 3, 4, 2), (1, 6, 5, 2)),   # bottom, -z
             ((5, 6, 8, 7), (1, 2, 5, 6)),   # top, +z
             ((1, 2, 6, 5), (1, 2, 3, 4)),   # -y
             ((4, 3, 7, 8), (1, 2, 3, 4)),   # +y
             ((3, 1, 5, 7), (1, 2, 3, 4)),   # -x
             ((2, 4, 8, 6), (1, 2, 3, 4))]   # +x
    f = ["s off"]
    for q, t in quads:
        f.append("f %d/%d %d/%d %d/%d" % (q[0], t[0], q[1], t[1], q[2], t[2]))
        f.append("f %d/%d %d/%d %d/%d" % (q[0], t[0], q[2], t[2], q[3], t[3]))
    write(name, v + vt + f)


def sphere(cx, cy, cz, r, name, squash=1.0, rings=12, segments=18):
    v, vt, f = [], [], []
    v.append("v %s %s %s" % (num(cx), num(cy), num(cz - r * squash)))
    for j in range(1, rings):
        lat = -math.pi / 2 + math.pi * j / rings
        for i in range(segments):
            lon = 2 * math.pi * i / segments
            v.append("v %s %s %s" % (num(cx + r * math.cos(lat) * math.cos(lon) / math.sqrt(squash)),
                                     num(cy + r * math.cos(lat) * math.sin(lon) / math.sqrt(squash)),
                                     num(cz + r * squash * math.sin(lat))))
    v.append("v %s %s %s" % (num(cx), num(cy), num(cz + r * squash)))
    for j in range(rings + 1):
        for i in range(segments + 1):
            vt.append("vt %s %s" % (num(2.0 * i / segments), num(1.0 * j / rings)))
    top = len(v)

    def ring(j, i):  # vertex index (1-based) of ring j (1..rings-1), segment i
        return 2 + (j - 1) * segments + i % segments

    def uv(j, i):
        return 1 + j * (segments + 1) + i

    f.append("s 1")
    for i in range(segments):
        f.append("f 1/%d %d/%d %d/%d" % (uv(0, i), ring(1, i + 1), uv(1, i + 1), ring(1, i), uv(1, i)))
        f.append("f %d/%d %d/%d %d/%d" % (top, uv(rings, i), ring(rings - 1, i), uv(rings - 1, i),
                                          ring(rings - 1, i + 1), uv(rings - 1, i + 1)))
    for j in range(1, rings - 1):
        for i in range(segments):
            a, b = ring(j, i), ring(j, i + 1)
            c, d = ring(j + 1, i + 1), ring(j + 1, i)
            f.append("f %d/%d %d/%d %d/%d" % (a, uv(j, i), b, uv(j, i + 1), c, uv(j + 1, i + 1)))
            f.append("f %d/%d %d/%d %d/%d" % (a, uv(j, i), c, uv(j + 1, i + 1), d, uv(j + 1, i)))
    write(name, v + vt + f)


ground()
box(6.5, -0.5, -1, 7.5, 0.5, 3, "pillar.obj")
sphere(4, -4, 4.5, 1.0, "ball_up.obj")
sphere(4, -4, -0.2, 1.0, "ball_down.obj", squash=0.8)
sphere(-4, 4, 0.5, 1.5, "orb.obj", rings=24, segments=36)
