#!/usr/bin/env python3
"""Writes the program's icon: 256, 128, 64, 48, 32 and 16 pixels square,
32 bits per pixel, drawn here so the build needs no picture tools.

Usage: make_icon.py OUTPUT.ico
"""
import math
import struct
import sys

SIZES = (256, 128, 64, 48, 32, 16)


def pixel(x, y, size):
    """BGRA of one pixel: a rounded blue square with a white "p"."""
    u = (x + 0.5) / size * 2 - 1
    v = (y + 0.5) / size * 2 - 1
    # Rounded square: distance past the inner square, against the corner radius.
    radius = 0.35
    dx = max(abs(u) - (1 - radius), 0)
    dy = max(abs(v) - (1 - radius), 0)
    edge = radius - math.hypot(dx, dy)
    alpha = max(0.0, min(1.0, edge * size / 2 + 0.5))
    if alpha == 0:
        return (0, 0, 0, 0)
    r = math.hypot(u, v)
    ring = 0.42 < r < 0.62 or (abs(u + 0.52) < 0.1 and 0 < v < 0.85)
    shade = 1 - 0.25 * (v + 1) / 2
    if ring:
        b, g, rr = 255, 255, 255
    else:
        b, g, rr = int(235 * shade), int(150 * shade), int(30 * shade)
    return (b, g, rr, int(alpha * 255))


def dib(size):
    """A bottom-up 32-bit DIB with its (empty) AND mask, as ICO stores it."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):
        rows.append(b"".join(bytes(pixel(x, y, size)) for x in range(size)))
    mask_row = ((size + 31) // 32) * 4
    return header + b"".join(rows) + b"\0" * (mask_row * size)


def main():
    images = [dib(s) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(SIZES))
    offset = 6 + 16 * len(SIZES)
    for size, data in zip(SIZES, images):
        side = 0 if size == 256 else size
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
