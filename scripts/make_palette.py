#!/usr/bin/env python3
"""Draws data/DefaultPalette.bmp, the colour picker's palette: hues from left
to right, full colour in the middle row, white at the top and black at the
bottom. 24-bit BMP, 400 x 300 pixels."""
import colorsys
import os
import struct

W, H = 400, 300
rows = []
for y in range(H):
    row = bytearray()
    t = y / (H - 1)  # 0 top (white) .. 1 bottom (black)
    for x in range(W):
        r, g, b = colorsys.hsv_to_rgb(x / W, 1.0, 1.0)
        if t < 0.5:  # towards white
            k = t / 0.5
            r, g, b = (1 - k) + k * r, (1 - k) + k * g, (1 - k) + k * b
        else:  # towards black
            k = (1 - t) / 0.5
            r, g, b = k * r, k * g, k * b
        row += bytes((round(b * 255), round(g * 255), round(r * 255)))
    row += b"\0" * ((4 - len(row) % 4) % 4)
    rows.append(bytes(row))
pixels = b"".join(reversed(rows))  # bottom-up
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "DefaultPalette.bmp")
with open(out, "wb") as f:
    f.write(header + info + pixels)
