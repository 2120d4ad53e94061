#!/usr/bin/env python3
# Writes the demo game's window icon, games/demo/data/System/etc/icon.ico:
# one 32 x 32 PNG image (a rounded blue tile with a light "V"), kept tiny.
# Run it again only to change the picture; the icon file is committed.
import math
import struct
import sys
import zlib

SIDE = 32


def pixel(x, y):
    cx, cy = x + 0.5, y + 0.5
    # Rounded square with a 6-pixel corner radius.
    r = 6.0
    dx = max(r - cx, 0, cx - (SIDE - r))
    dy = max(r - cy, 0, cy - (SIDE - r))
    if math.hypot(dx, dy) > r:
        return (0, 0, 0, 0)
    # Two strokes of a "V" from the top corners to the bottom middle.
    def stroke(x0, y0, x1, y1):
        vx, vy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((cx - x0) * vx + (cy - y0) * vy) / (vx * vx + vy * vy)))
        return math.hypot(cx - (x0 + t * vx), cy - (y0 + t * vy))
    d = min(stroke(8, 8, 16, 25), stroke(24, 8, 16, 25))
    if d < 2.5:
        return (250, 240, 200, 255)
    shade = int(60 + 100 * cy / SIDE)
    return (30, shade, 200, 255)


def png():
    raw = b"".join(b"\0" + bytes(c for x in range(SIDE) for c in pixel(x, y)) for y in range(SIDE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(image):
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIDE, SIDE, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


out = sys.argv[1] if len(sys.argv) > 1 else "games/demo/data/System/etc/icon.ico"
with open(out, "wb") as f:
    f.write(ico(png()))
