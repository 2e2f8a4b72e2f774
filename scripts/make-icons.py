#!/usr/bin/env python3
"""Draws the program's icon (a needle and thread on a rounded square) and
writes the window bitmap (raw 32x32 RGBA) and the bundle icons. Run by hand
when the icon changes; its outputs are committed."""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "icons"


def pixel(x, y, n):
    """Colour of one pixel of an n x n icon, RGBA."""
    u, v = (x + 0.5) / n, (y + 0.5) / n
    r = 0.22
    dx = max(abs(u - 0.5) - (0.5 - r), 0)
    dy = max(abs(v - 0.5) - (0.5 - r), 0)
    if math.hypot(dx, dy) > r - 0.02:
        return (0, 0, 0, 0)
    # thread: a sine curve; needle: a diagonal bar
    if abs(v - (0.62 + 0.12 * math.sin(u * 9))) < 0.045:
        return (250, 204, 21, 255)
    d = abs((u - 0.25) - (0.75 - v)) / math.sqrt(2)
    if d < 0.04 and 0.2 < u < 0.8:
        return (241, 245, 249, 255)
    return (124, 58, 237, 255)


def rgba(n):
    return bytes(c for y in range(n) for x in range(n) for c in pixel(x, y, n))


def png(n):
    raw = b"".join(b"\0" + rgba(n)[y * n * 4:(y + 1) * n * 4] for y in range(n))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(n):
    data = png(n)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), 22) + data


OUT.mkdir(exist_ok=True)
(OUT / "32x32.rgba").write_bytes(rgba(32))
(OUT / "32x32.png").write_bytes(png(32))
(OUT / "128x128.png").write_bytes(png(128))
(OUT / "128x128@2x.png").write_bytes(png(256))
(OUT / "icon.ico").write_bytes(ico(256))
