#!/usr/bin/env python3
"""Draws the application icon of raidwiz: two drives, the master above the recovery drive, and
an arrow from one to the other.

    python3 dist/icons/make_icon.py

Writes raidwiz.svg and raidwiz-48.png, raidwiz-128.png, raidwiz-256.png next to this script
(the PNGs for the hicolor theme's fixed sizes, for toolkits without an SVG reader). Only the
standard library is used; the output is the same on every run.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# Shapes on a 256 x 256 canvas: (kind, geometry, RGBA colour), drawn in order.
BLUE = (0x2A, 0x5D, 0xA8, 255)
GREY = (0x5F, 0x67, 0x70, 255)
LIGHT = (0xE8, 0xEC, 0xF1, 255)
GREEN = (0x3C, 0xB3, 0x4A, 255)
SHAPES = [
    ("rect", (24, 28, 232, 108, 18), BLUE),
    ("rect", (40, 48, 184, 88, 8), LIGHT),
    ("circle", (208, 68, 10), GREEN),
    ("rect", (24, 148, 232, 228, 18), GREY),
    ("rect", (40, 168, 184, 208, 8), LIGHT),
    ("circle", (208, 188, 10), GREEN),
    ("rect", (116, 108, 140, 132, 0), GREEN),
    ("triangle", ((100, 128), (156, 128), (128, 150)), GREEN),
]


def inside(shape, x, y):
    kind, g, _ = shape
    if kind == "rect":
        x0, y0, x1, y1, r = g
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "circle":
        cx, cy, r = g
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    (ax, ay), (bx, by), (qx, qy) = g

    def side(px, py, ux, uy, vx, vy):
        return (vx - ux) * (py - uy) - (vy - uy) * (px - ux)

    s1, s2, s3 = side(x, y, ax, ay, bx, by), side(x, y, bx, by, qx, qy), side(x, y, qx, qy, ax, ay)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def render(size, samples=4):
    scale = 256.0 / size
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    colour = None
                    for shape in SHAPES:
                        if inside(shape, x, y):
                            colour = shape[2]
                    if colour:
                        for i in range(3):
                            acc[i] += colour[i]
                        acc[3] += 1
            n = samples * samples
            if acc[3]:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]),
                              round(acc[2] / acc[3]), round(255 * acc[3] / n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(render(size), 9)) + chunk(b"IEND", b""))


def svg():
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
           'viewBox="0 0 256 256">']
    for kind, g, c in SHAPES:
        fill = "#%02x%02x%02x" % c[:3]
        if kind == "rect":
            x0, y0, x1, y1, r = g
            out.append('  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>'
                       % (x0, y0, x1 - x0, y1 - y0, r, fill))
        elif kind == "circle":
            out.append('  <circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (g[0], g[1], g[2], fill))
        else:
            points = " ".join("%d,%d" % p for p in g)
            out.append('  <polygon points="%s" fill="%s"/>' % (points, fill))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    with open(os.path.join(HERE, "raidwiz.svg"), "w") as f:
        f.write(svg())
    for size in (48, 128, 256):
        with open(os.path.join(HERE, "raidwiz-%d.png" % size), "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
