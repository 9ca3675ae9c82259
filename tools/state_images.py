#!/usr/bin/env python3
"""Draws the data selection tree's check box pictures: resources/state_images.bmp.

Four 13 x 13 pictures side by side (52 x 13 pixels), 16 colours, white (index 15) drawn where
the tree's background is to show through:
  0  a ticked box (fills index 0 of the image list, which no item uses)
  1  unchecked: an empty box
  2  checked: a box with a black tick
  3  partial: a grey tick on a grey-and-white dithered box
usage: tools/state_images.py [OUT.bmp]
"""
import struct
import sys
from pathlib import Path

SIZE, COUNT = 13, 4
BLACK, GREY, SILVER, WHITE = 0, 8, 7, 15
# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# The tick: for each column, its three rows.
TICK = {3: 5, 4: 6, 5: 7, 6: 6, 7: 5, 8: 4, 9: 3}


def picture(kind):
    pixels = [[WHITE] * SIZE for _ in range(SIZE)]
    for y in range(1, SIZE - 1):
        for x in range(1, SIZE - 1):
            edge = x in (1, SIZE - 2) or y in (1, SIZE - 2)
            if edge:
                pixels[y][x] = GREY if kind == 3 else BLACK
            elif kind == 3 and (x + y) % 2:
                pixels[y][x] = SILVER
    if kind in (0, 2, 3):
        for x, top in TICK.items():
            for y in range(top, top + 3):
                pixels[y][x] = GREY if kind == 3 else BLACK
    return pixels


def bitmap():
    pictures = [picture(kind) for kind in range(COUNT)]
    width = SIZE * COUNT
    stride = (width * 4 + 31) // 32 * 4
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up
        line = [pictures[x // SIZE][y][x % SIZE] for x in range(width)]
        packed = bytes((line[i] << 4) | (line[i + 1] if i + 1 < width else 0) for i in range(0, width, 2))
        rows.append(packed.ljust(stride, b"\0"))
    data = b"".join(rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, SIZE, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    return header + info + palette + data


if __name__ == "__main__":
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "state_images.bmp"
    out.write_bytes(bitmap())
