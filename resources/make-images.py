#!/usr/bin/env python3
"""Draws the installer's banner (banner.bmp) and icon (installer.ico), and the
icons of the programs it installs (oview.ico; ovremove.ico, the same emblem
marked as a removal).

Standard library only, so it runs anywhere python3 does. Shapes are drawn as
distance fields with soft edges; run it again after changing a shape and check
the files in.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

WHITE = (255, 255, 255)
INK = (26, 32, 52)         # the product name
RING = (31, 58, 104)       # emblem: outer ring and pupil
IRIS = (46, 134, 171)      # emblem: iris
REMOVAL = (196, 43, 43)    # the uninstaller's badge


def coverage(distance):
    """Share of a pixel inside a shape whose edge is `distance` away (inside < 0)."""
    return max(0.0, min(1.0, 0.5 - distance))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def arc(cx, cy, rx, ry, start, end, steps=24):
    """Polyline along an ellipse from angle start to end (degrees, 0 = right, 90 = down)."""
    points = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        points.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return points


# Glyphs of the product name as strokes on a grid: x from 0 to the advance,
# y from 0 (cap height) to 10 (baseline); x-height at 4.
def glyph(ch):
    if ch == "O":
        return 8.6, [arc(4.0, 5.0, 3.6, 5.0, 0, 360, 48)]
    if ch == "V":
        return 8.4, [[(0.4, 0.0), (4.0, 10.0), (7.6, 0.0)]]
    if ch == "r":
        return 4.6, [[(0.6, 4.0), (0.6, 10.0)], arc(3.4, 6.9, 2.8, 2.9, 180, 285, 12)]
    if ch == "v":
        return 6.2, [[(0.3, 4.0), (2.9, 10.0), (5.5, 4.0)]]
    if ch == "e":
        return 6.6, [[(0.4, 7.0), (5.8, 7.0)] + arc(3.1, 7.0, 2.7, 3.0, 0, -180, 16)[1:]
                     + arc(3.1, 7.0, 2.7, 3.0, 180, 50, 14)[1:]]
    if ch == "l":
        return 2.4, [[(0.9, 0.0), (0.9, 10.0)]]
    if ch == "i":
        return 2.4, [[(0.9, 4.0), (0.9, 10.0)], [(0.9, 1.3), (0.9, 1.3)]]
    if ch == "w":
        return 8.8, [[(0.3, 4.0), (2.2, 10.0), (4.1, 4.0), (6.0, 10.0), (7.9, 4.0)]]
    if ch == " ":
        return 3.0, []
    raise ValueError(ch)


def text_segments(text, left, top, scale):
    """Line segments of `text` in pixels, and its width."""
    segments = []
    x = 0.0
    for ch in text:
        advance, strokes = glyph(ch)
        for stroke in strokes:
            pts = [(left + (x + sx) * scale, top + sy * scale) for sx, sy in stroke]
            if len(pts) == 1:
                pts = pts * 2
            segments += list(zip(pts, pts[1:]))
        x += advance + 1.2
    return segments, (x - 1.2) * scale


def blend(under, over, alpha):
    return tuple(round(u + (o - u) * alpha) for u, o in zip(under, over))


def emblem_layers(cx, cy, r):
    """The emblem as (colour, distance function) layers, painted in order."""
    return [
        (WHITE, lambda x, y: math.hypot(x - cx, y - cy) - r * 0.75),
        (RING, lambda x, y: abs(math.hypot(x - cx, y - cy) - r * 0.84) - r * 0.16),
        (IRIS, lambda x, y: math.hypot(x - cx, y - cy) - r * 0.48),
        (RING, lambda x, y: math.hypot(x - cx, y - cy) - r * 0.22),
        (WHITE, lambda x, y: math.hypot(x - (cx + r * 0.2), y - (cy - r * 0.2)) - r * 0.09),
    ]


def draw_banner(width=480, height=160):
    rows = [[WHITE] * width for _ in range(height)]
    for colour, dist in emblem_layers(240.0, 48.0, 38.0):
        for y in range(6, 92):
            for x in range(196, 285):
                a = coverage(dist(x + 0.5, y + 0.5))
                if a > 0:
                    rows[y][x] = blend(rows[y][x], colour, a)

    scale = 4.2
    half_width = 1.9
    _, text_width = text_segments("Orvel View", 0, 0, scale)
    segments, _ = text_segments("Orvel View", (width - text_width) / 2, 100.0, scale)
    for x in range(width):
        px = x + 0.5
        near = [s for s in segments if min(s[0][0], s[1][0]) - 4 <= px <= max(s[0][0], s[1][0]) + 4]
        if not near:
            continue
        for y in range(96, 148):
            py = y + 0.5
            d = min(segment_distance(px, py, ax, ay, bx, by) for (ax, ay), (bx, by) in near)
            a = coverage(d - half_width)
            if a > 0:
                rows[y][x] = blend(rows[y][x], INK, a)
    return rows


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):                        # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def removal_badge_layers(size):
    """A red disc with a white bar in the lower right corner, on a white halo
    that keeps it apart from the emblem's ring."""
    r = size * 0.25
    cx = cy = size - r - size * 0.02
    bar_half_length, bar_half_height = r * 0.58, max(r * 0.16, 0.8)

    def bar(x, y):
        return max(abs(x - cx) - bar_half_length, abs(y - cy) - bar_half_height)

    return [
        (WHITE, lambda x, y: math.hypot(x - cx, y - cy) - r - max(size * 0.04, 0.9)),
        (REMOVAL, lambda x, y: math.hypot(x - cx, y - cy) - r),
        (WHITE, bar),
    ]


def icon_pixels(size, removal=False):
    """One icon picture as rows of (r, g, b, alpha 0..1), top row first."""
    c = size / 2.0
    layers = emblem_layers(c, c, c - 0.5)
    if removal:
        layers += removal_badge_layers(size)
    rgba = [[(0, 0, 0, 0.0)] * size for _ in range(size)]
    for colour, dist in layers:
        for y in range(size):
            for x in range(size):
                a = coverage(dist(x + 0.5, y + 0.5))
                if a > 0:
                    r, g, b, under = rgba[y][x]
                    out = a + under * (1 - a)
                    mix = tuple((o * a + u * under * (1 - a)) / out for o, u in zip(colour, (r, g, b)))
                    rgba[y][x] = (mix[0], mix[1], mix[2], out)
    return rgba


def icon_image(size, removal=False):
    """One icon picture: BITMAPINFOHEADER, 32-bit BGRA pixels and the AND mask."""
    rgba = icon_pixels(size, removal)
    xor = bytearray()
    for row in reversed(rgba):
        for r, g, b, a in row:
            xor += bytes((round(b), round(g), round(r), round(a * 255)))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rgba):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 0.5:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def png_image(size, removal=False):
    """One icon picture as a PNG file (8-bit RGBA), as 256-pixel icons are stored."""
    raw = bytearray()
    for row in icon_pixels(size, removal):
        raw.append(0)                                 # no filter
        for r, g, b, a in row:
            raw += bytes((round(r), round(g), round(b), round(a * 255)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def write_ico(path, sizes, removal=False):
    """An icon file of 32-bit pictures; those of 256 pixels as PNG, the others
    as bitmaps, which every version of Windows reads."""
    images = [png_image(s, removal) if s >= 256 else icon_image(s, removal) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    write_bmp(os.path.join(HERE, "banner.bmp"), draw_banner())
    write_ico(os.path.join(HERE, "installer.ico"), [16, 32, 48])
    program_sizes = [16, 24, 32, 48, 256]
    write_ico(os.path.join(HERE, "oview.ico"), program_sizes)
    write_ico(os.path.join(HERE, "ovremove.ico"), program_sizes, removal=True)
