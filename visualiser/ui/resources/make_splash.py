#!/usr/bin/env python3
"""Draws the visualiser's splash picture: a small rig over a stage, three
coloured beams on a haze and the program's name, as a 320 x 240 24-bit BMP.
Run it again after a change: python3 make_splash.py SPLASH.bmp"""
import struct
import sys

W, H = 320, 240

# 5 x 7 letters of our own, one string of five bits per row.
FONT = {
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'u': ["00000", "00000", "10001", "10001", "10001", "10011", "01101"],
    'r': ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'v': ["00000", "00000", "10001", "10001", "10001", "01010", "00100"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    't': ["01000", "01000", "11100", "01000", "01000", "01001", "00110"],
    'a': ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    'g': ["00000", "00000", "01111", "10001", "01111", "00001", "01110"],
    'e': ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    'i': ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    's': ["00000", "00000", "01111", "10000", "01110", "00001", "11110"],
    'l': ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    ' ': ["00000"] * 7,
}

pixels = [[(0, 0, 0)] * W for _ in range(H)]


def add(x, y, colour, amount):
    if 0 <= x < W and 0 <= y < H:
        pixels[y][x] = tuple(min(255, int(c + n * amount)) for c, n in zip(pixels[y][x], colour))


def fill(x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(H, y1)):
        for x in range(max(0, x0), min(W, x1)):
            pixels[y][x] = colour


# Night-blue backdrop fading to black, a grey stage floor in perspective.
for y in range(H):
    shade = max(0, 40 - y // 5)
    for x in range(W):
        pixels[y][x] = (shade // 3, shade // 3, shade)
for y in range(150, H):
    depth = (y - 150) / (H - 150)
    inset = int(60 * (1 - depth))
    for x in range(inset, W - inset):
        g = int(35 + 40 * depth)
        pixels[y][x] = (g, g, g + 5)

# The truss: two rails and their diagonals.
fill(30, 28, 290, 30, (150, 150, 160))
fill(30, 36, 290, 38, (150, 150, 160))
for x in range(30, 290, 8):
    for d in range(8):
        add(x + d, 30 + d * 6 // 8, (120, 120, 130), 1.0)

# Three fixtures and their beams: a cone from the lens to a pool on the floor.
beams = [(80, (255, 60, 40), 110), (160, (60, 140, 255), 170), (240, (60, 255, 120), 215)]
for lens_x, colour, pool_x in beams:
    fill(lens_x - 5, 38, lens_x + 5, 48, (90, 90, 100))
    top, bottom = 48, 190
    for y in range(top, bottom):
        t = (y - top) / (bottom - top)
        centre = lens_x + (pool_x - lens_x) * t
        half = 3 + 34 * t
        for x in range(int(centre - half), int(centre + half) + 1):
            edge = max(0.0, 1 - abs(x - centre) / half)
            add(x, y, colour, 0.18 * edge * (1 - 0.4 * t))
    for y in range(178, 202):
        for x in range(pool_x - 44, pool_x + 45):
            e = ((x - pool_x) / 44.0) ** 2 + ((y - 190) / 12.0) ** 2
            if e < 1:
                add(x, y, colour, 0.5 * (1 - e))


def text(s, x, y, scale, colour):
    for ch in s:
        rows = FONT[ch]
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == '1':
                    fill(x + rx * scale, y + ry * scale, x + (rx + 1) * scale, y + (ry + 1) * scale, colour)
        x += 6 * scale


def width(s, scale):
    return len(s) * 6 * scale - scale


title = "RurAruv"
text(title, (W - width(title, 4)) // 2 + 2, 90, 4, (0, 0, 0))
text(title, (W - width(title, 4)) // 2, 88, 4, (255, 235, 180))
line = "VKT Stage Visualiser"
text(line, (W - width(line, 2)) // 2, 212, 2, (200, 200, 210))

# Bottom-up rows of blue, green, red bytes, each padded to four bytes.
row_bytes = (W * 3 + 3) & ~3
body = bytearray()
for y in range(H - 1, -1, -1):
    row = bytearray()
    for r, g, b in pixels[y]:
        assert 0 <= min(r, g, b) and max(r, g, b) <= 255, (y, r, g, b)
        row += bytes((b, g, r))
    body += row + bytes(row_bytes - len(row))
header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(body), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, len(body), 2835, 2835, 0, 0)
with open(sys.argv[1] if len(sys.argv) > 1 else 'SPLASH.bmp', 'wb') as out:
    out.write(header + info + body)
