#!/usr/bin/env python3
"""Generates the wizard's artwork: the watermark and header bitmaps and the swap icon.

    python3 resources/art/make_art.py [--preview DIR]

Writes, next to this script:
  watermark.bmp  165 x 325, 8 bits per pixel, run-length coded (BI_RLE8)
  header.bmp     495 x 65, 4 bits per pixel, uncompressed (BI_RGB)
  swap.ico       two opposing arrows, 32 x 32 and 16 x 16, 32 bits per pixel with alpha
and copies swap.ico into the German and Hebrew satellite folders (resources/DEU, resources/HEB).
With --preview DIR it also writes PNG previews of the three images into DIR.

Only the standard library is used, and the output is the same on every run.
"""

import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)

# ---------------------------------------------------------------------------------------------
# Small helpers


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    """Blends colour c1 towards c2 by t (0..1); colours are (r, g, b) tuples of ints."""
    return tuple(int(round(lerp(x, y, t))) for x, y in zip(c1, c2))


def scale(c, f):
    return tuple(max(0, min(255, int(round(x * f)))) for x in c)


def bmp_file(width, height, bits, compression, palette, pixel_data):
    """A complete .bmp file: file header, BITMAPINFOHEADER, palette (BGRX) and pixel data."""
    info = struct.pack(
        "<IiiHHIIiiII",
        40,  # header size
        width,
        height,  # positive: rows stored bottom-up
        1,  # planes
        bits,
        compression,
        len(pixel_data),
        2835,  # 72 dpi
        2835,
        len(palette),
        0,
    )
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + len(info) + len(pal)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixel_data), 0, 0, offset)
    return head + info + pal + pixel_data


def png_file(width, height, rgba_rows):
    """A PNG (8-bit RGBA) for previews; rgba_rows is top-down, each row a list of 4-tuples."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rgba_rows)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


# ---------------------------------------------------------------------------------------------
# Watermark: a calm vertical gradient band with a stack of abstract disk platters.

WM_W, WM_H = 165, 325
WM_TOP = (22, 54, 92)  # deep blue at the top
WM_BOTTOM = (96, 150, 190)  # soft sky blue at the bottom
WM_LIGHT = (226, 238, 247)
LEVELS = 64  # gradient steps; the palette holds four ramps of 64 entries


def wm_background(level):
    return mix(WM_TOP, WM_BOTTOM, level / (LEVELS - 1))


def wm_palette():
    pal = []
    for ramp in range(4):
        for level in range(LEVELS):
            bg = wm_background(level)
            if ramp == 0:  # background
                pal.append(bg)
            elif ramp == 1:  # platter face
                pal.append(mix(bg, WM_LIGHT, 0.50))
            elif ramp == 2:  # platter side and tracks
                pal.append(mix(bg, WM_LIGHT, 0.26))
            else:  # rim, hub and shadow
                pal.append(scale(bg, 0.72))
    return pal


def wm_level(y):
    return int(y * (LEVELS - 1) / (WM_H - 1) + 0.5)


def in_ellipse(x, y, cx, cy, rx, ry):
    dx = (x + 0.5 - cx) / rx
    dy = (y + 0.5 - cy) / ry
    return dx * dx + dy * dy <= 1.0


def watermark_indices():
    """Rows top-down of palette indices."""
    rows = [[wm_level(y)] * WM_W for y in range(WM_H)]

    def put(x, y, ramp):
        if 0 <= x < WM_W and 0 <= y < WM_H:
            rows[y][x] = ramp * LEVELS + wm_level(y)

    cx, rx, ry, thick = 82.5, 56.0, 15.0, 9
    centres = [262, 230, 198, 166]  # bottom platter first, so that upper ones overlap it

    # soft shadow under the stack
    for y in range(WM_H):
        for x in range(WM_W):
            if in_ellipse(x, y, cx + 4, centres[0] + thick + 6, rx + 6, ry + 3):
                put(x, y, 3)

    for cy in centres:
        # side of the platter: the band between the lower halves of two ellipses
        for y in range(int(cy) - 1, int(cy + thick + ry) + 2):
            for x in range(WM_W):
                inside_side = (
                    abs(x + 0.5 - cx) <= rx
                    and y + 0.5 >= cy
                    and (in_ellipse(x, y, cx, cy + thick, rx, ry) or y + 0.5 <= cy + thick)
                )
                if inside_side:
                    put(x, y, 2)
        # lower edge of the side
        for y in range(int(cy), int(cy + thick + ry) + 2):
            for x in range(WM_W):
                if in_ellipse(x, y, cx, cy + thick, rx, ry) and not in_ellipse(
                    x, y, cx, cy + thick, rx - 1.6, ry - 1.2
                ):
                    if y + 0.5 >= cy + thick:
                        put(x, y, 3)
        # face of the platter
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(WM_W):
                if in_ellipse(x, y, cx, cy, rx, ry):
                    put(x, y, 1)
        # two faint recording tracks and the hub
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(WM_W):
                for k in (0.74, 0.50):
                    if in_ellipse(x, y, cx, cy, rx * k, ry * k) and not in_ellipse(
                        x, y, cx, cy, rx * k - 1.2, ry * k - 0.8
                    ):
                        put(x, y, 2)
                if in_ellipse(x, y, cx, cy, 8.5, 2.6):
                    put(x, y, 3)

    return rows


def rle8_row(row):
    """Encodes one row of indices with BI_RLE8: runs as (count, index), literal stretches of
    three or more bytes in absolute mode (0, n, bytes, padded to a 16-bit boundary)."""
    out = bytearray()
    i, n = 0, len(row)
    literal = []

    def flush_literal():
        while literal:
            part = literal[:255]
            del literal[:255]
            if len(part) >= 3:
                out.extend((0, len(part)))
                out.extend(part)
                if len(part) % 2:
                    out.append(0)
            else:
                for v in part:
                    out.extend((1, v))

    while i < n:
        j = i
        while j < n and row[j] == row[i] and j - i < 255:
            j += 1
        run = j - i
        if run >= 2:
            flush_literal()
            out.extend((run, row[i]))
        else:
            literal.append(row[i])
        i = j
    flush_literal()
    return bytes(out)


def make_watermark():
    rows = watermark_indices()
    data = bytearray()
    bottom_up = list(reversed(rows))
    for k, row in enumerate(bottom_up):
        data += rle8_row(row)
        data += b"\x00\x01" if k == len(bottom_up) - 1 else b"\x00\x00"
    pal = wm_palette()
    bmp = bmp_file(WM_W, WM_H, 8, 1, pal, bytes(data))
    preview = [[pal[v] + (255,) for v in row] for row in rows]
    return bmp, (WM_W, WM_H, preview)


# ---------------------------------------------------------------------------------------------
# Header: a light band with a small drive glyph at the right.

HD_W, HD_H = 495, 65
HD_PALETTE = [
    (255, 255, 255),  # 0..7: the band, white to pale blue
    (251, 253, 254),
    (247, 250, 253),
    (243, 247, 251),
    (239, 244, 249),
    (235, 241, 248),
    (231, 238, 246),
    (226, 235, 244),
    (44, 66, 92),  # 8: drive outline
    (96, 122, 150),  # 9: drive body shade
    (190, 201, 213),  # 10: drive body
    (214, 222, 231),  # 11: drive face
    (160, 176, 194),  # 12: platter ring
    (122, 144, 168),  # 13: hub and arm
    (76, 170, 96),  # 14: activity light
    (170, 190, 212),  # 15: separator line
]
BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def header_indices():
    rows = []
    for y in range(HD_H):
        row = []
        for x in range(HD_W):
            t = (x / (HD_W - 1)) ** 1.3 * 7.0  # band gets slightly deeper towards the right
            base = int(t)
            frac = t - base
            level = base + (1 if frac * 16 > BAYER4[y % 4][x % 4] + 0.5 else 0)
            row.append(min(level, 7))
        rows.append(row)

    # a thin line along the bottom of the band
    for x in range(HD_W):
        rows[HD_H - 1][x] = 15

    # the drive glyph: a rounded case seen from the front, a platter window, an arm and a light
    left, top, right, bottom = 432, 13, 480, 52

    def inside_round_rect(x, y, l, t, r, b, rad):
        if x < l or x > r or y < t or y > b:
            return False
        cx = min(max(x, l + rad), r - rad)
        cy = min(max(y, t + rad), b - rad)
        return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad

    for y in range(HD_H):
        for x in range(HD_W):
            if inside_round_rect(x, y, left + 2, top + 2, right + 2, bottom + 2, 4):
                rows[y][x] = 6  # shadow
    for y in range(HD_H):
        for x in range(HD_W):
            if inside_round_rect(x, y, left, top, right, bottom, 4):
                edge = not inside_round_rect(x, y, left + 1, top + 1, right - 1, bottom - 1, 3)
                if edge:
                    rows[y][x] = 8
                elif y >= bottom - 7:
                    rows[y][x] = 9
                else:
                    rows[y][x] = 10
    pcx, pcy = (left + right) / 2.0, top + 17.0
    for y in range(HD_H):
        for x in range(HD_W):
            d = ((x - pcx) ** 2 + (y - pcy) ** 2) ** 0.5
            if d <= 14.0:
                rows[y][x] = 11
            if 13.0 < d <= 14.2:
                rows[y][x] = 12
            if 8.0 < d <= 8.9:
                rows[y][x] = 12
            if d <= 3.0:
                rows[y][x] = 13
    # actuator arm from the lower right corner towards the platter
    for s in range(0, 100):
        t = s / 99.0
        ax = int(round(lerp(right - 6, pcx + 4, t)))
        ay = int(round(lerp(bottom - 12, pcy + 5, t)))
        for dx in (0, 1):
            rows[ay][ax + dx] = 13
    # activity light on the lower bar
    for y in range(bottom - 5, bottom - 2):
        for x in range(left + 5, left + 10):
            rows[y][x] = 14
    return rows


def make_header():
    rows = header_indices()
    stride = ((HD_W * 4 + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            if x % 2 == 0:
                line[x // 2] = v << 4
            else:
                line[x // 2] |= v
        data += line
    bmp = bmp_file(HD_W, HD_H, 4, 0, HD_PALETTE, bytes(data))
    preview = [[HD_PALETTE[v] + (255,) for v in row] for row in rows]
    return bmp, (HD_W, HD_H, preview)


# ---------------------------------------------------------------------------------------------
# Swap icon: two opposing arrows, up on the left and down on the right.

UP_FILL = (46, 112, 184)
DOWN_FILL = (34, 146, 112)
OUTLINE = (24, 44, 70)


def point_in_polygon(px, py, poly):
    inside = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            xi = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < xi:
                inside = not inside
    return inside


def arrow(cx, top, bottom, up, head_w, head_h, shaft_w):
    """Polygon of a vertical arrow in a unit square (0..1 coordinates)."""
    hw, sw = head_w / 2.0, shaft_w / 2.0
    if up:
        return [
            (cx, top),
            (cx + hw, top + head_h),
            (cx + sw, top + head_h),
            (cx + sw, bottom),
            (cx - sw, bottom),
            (cx - sw, top + head_h),
            (cx - hw, top + head_h),
        ]
    return [
        (cx, bottom),
        (cx - hw, bottom - head_h),
        (cx - sw, bottom - head_h),
        (cx - sw, top),
        (cx + sw, top),
        (cx + sw, bottom - head_h),
        (cx + hw, bottom - head_h),
    ]


SHAPES = [
    (arrow(0.31, 0.06, 0.92, True, 0.50, 0.36, 0.18), UP_FILL),
    (arrow(0.69, 0.08, 0.94, False, 0.50, 0.36, 0.18), DOWN_FILL),
]


def render_icon(size):
    """Rows top-down of (r, g, b, a), 4 x 4 supersampled, each arrow with a dark outline."""
    sub = 4
    outline_w = (1.0 if size >= 32 else 0.6) / size  # about one icon pixel
    ring = [(dx * outline_w, dy * outline_w) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(sub):
                for sx in range(sub):
                    px = (x + (sx + 0.5) / sub) / size
                    py = (y + (sy + 0.5) / sub) / size
                    colour = None
                    for poly, fill in SHAPES:  # the later arrow lies on top
                        if point_in_polygon(px, py, poly):
                            colour = fill
                        elif any(point_in_polygon(px + ox, py + oy, poly) for ox, oy in ring):
                            colour = OUTLINE
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1.0
            n = sub * sub
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(
                    (
                        int(round(acc[0] / acc[3])),
                        int(round(acc[1] / acc[3])),
                        int(round(acc[2] / acc[3])),
                        int(round(255 * acc[3] / n)),
                    )
                )
        rows.append(row)
    return rows


def icon_image(size, rows):
    """One icon image: BITMAPINFOHEADER (double height), BGRA pixels bottom-up, AND mask."""
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + bytes(mask)


def make_icon():
    images = []
    previews = []
    for size in (32, 16):
        rows = render_icon(size)
        images.append((size, icon_image(size, rows)))
        previews.append((size, rows))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out), previews


# ---------------------------------------------------------------------------------------------


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    preview_dir = None
    if len(argv) == 2 and argv[0] == "--preview":
        preview_dir = argv[1]
    elif argv:
        sys.stderr.write("usage: make_art.py [--preview DIR]\n")
        return 2

    watermark, wm_preview = make_watermark()
    header, hd_preview = make_header()
    icon, icon_previews = make_icon()

    write(os.path.join(HERE, "watermark.bmp"), watermark)
    write(os.path.join(HERE, "header.bmp"), header)
    write(os.path.join(HERE, "swap.ico"), icon)
    for lang in ("DEU", "HEB"):
        shutil.copyfile(os.path.join(HERE, "swap.ico"), os.path.join(RESOURCES, lang, "swap.ico"))

    if preview_dir:
        os.makedirs(preview_dir, exist_ok=True)
        w, h, rows = wm_preview
        write(os.path.join(preview_dir, "watermark.png"), png_file(w, h, rows))
        w, h, rows = hd_preview
        write(os.path.join(preview_dir, "header.png"), png_file(w, h, rows))
        for size, rows in icon_previews:
            # enlarged on a light background, so that the alpha edges can be judged
            k = 256 // size
            big = []
            for row in rows:
                line = []
                for r, g, b, a in row:
                    t = a / 255.0
                    px = (
                        int(lerp(240, r, t)),
                        int(lerp(240, g, t)),
                        int(lerp(240, b, t)),
                        255,
                    )
                    line.extend([px] * k)
                big.extend([line] * k)
            write(os.path.join(preview_dir, "swap%d.png" % size), png_file(size * k, size * k, big))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
