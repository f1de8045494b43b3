#!/usr/bin/env python3
"""Writes the material preview's solids and its background picture into
System/: a cube, cylinder, sphere, torus and cone around the origin, and a
grey-blue gradient. Run again only to change them."""
import math
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "System")


def write_x(name, title, points, faces):
    lines = ["xof 0303txt 0032", "# " + title, "Mesh %s {" % name, " %d;" % len(points)]
    lines += [" %.4f;%.4f;%.4f;%s" % (p[0], p[1], p[2], "," if i + 1 < len(points) else ";")
              for i, p in enumerate(points)]
    lines.append(" %d;" % len(faces))
    lines += [" %d;%s;%s" % (len(f), ",".join(str(i) for i in f), "," if i + 1 < len(faces) else ";")
              for i, f in enumerate(faces)]
    lines.append("}")
    with open(os.path.join(HERE, "preview%s.x" % name.lower()), "w") as out:
        out.write("\n".join(lines) + "\n")


def ring(radius, y, n):
    return [(radius * math.cos(2 * math.pi * k / n), y, radius * math.sin(2 * math.pi * k / n))
            for k in range(n)]


def cube():
    p = [(x, y, z) for x in (-0.5, 0.5) for y in (-0.5, 0.5) for z in (-0.5, 0.5)]
    f = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    write_x("Cube", "A cube of side 1 around the origin.", p, f)


def cylinder(n=24):
    p = ring(0.5, -0.5, n) + ring(0.5, 0.5, n)
    f = [(k, (k + 1) % n, n + (k + 1) % n, n + k) for k in range(n)]
    f.append(tuple(range(n - 1, -1, -1)))
    f.append(tuple(n + k for k in range(n)))
    write_x("Cylinder", "A cylinder of radius 0.5 and height 1 along y.", p, f)


def sphere(lat=12, lon=24):
    p = [(0, -0.5, 0)]
    for i in range(1, lat):
        a = math.pi * i / lat - math.pi / 2
        p += ring(0.5 * math.cos(a), 0.5 * math.sin(a), lon)
    p.append((0, 0.5, 0))
    top = len(p) - 1
    f = [(0, 1 + (k + 1) % lon, 1 + k) for k in range(lon)]
    for i in range(lat - 2):
        b = 1 + i * lon
        f += [(b + k, b + (k + 1) % lon, b + lon + (k + 1) % lon, b + lon + k) for k in range(lon)]
    b = 1 + (lat - 2) * lon
    f += [(b + k, b + (k + 1) % lon, top) for k in range(lon)]
    write_x("Sphere", "A sphere of radius 0.5 around the origin.", p, f)


def torus(n=24, m=12, big=0.35, small=0.15):
    p = []
    for i in range(n):
        a = 2 * math.pi * i / n
        for j in range(m):
            b = 2 * math.pi * j / m
            r = big + small * math.cos(b)
            p.append((r * math.cos(a), small * math.sin(b), r * math.sin(a)))
    f = []
    for i in range(n):
        for j in range(m):
            i2, j2 = (i + 1) % n, (j + 1) % m
            f.append((i * m + j, i * m + j2, i2 * m + j2, i2 * m + j))
    write_x("Torus", "A torus around the y axis, outer radius 0.5.", p, f)


def cone(n=24):
    p = ring(0.5, -0.5, n) + [(0, 0.5, 0)]
    f = [((k + 1) % n, k, n) for k in range(n)]
    f.append(tuple(range(n)))
    write_x("Cone", "A cone of radius 0.5 and height 1 along y.", p, f)


def background(w=64, h=64):
    rows = []
    for y in range(h):
        t = y / (h - 1)
        r, g, b = int(60 + 80 * t), int(70 + 90 * t), int(110 + 110 * t)
        rows.append(bytes((b, g, r)) * w)
    pixels = b"".join(rows)  # bottom-up: the light end at the top
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, "background.bmp"), "wb") as out:
        out.write(header + info + pixels)


if __name__ == "__main__":
    cube(); cylinder(); sphere(); torus(); cone(); background()
