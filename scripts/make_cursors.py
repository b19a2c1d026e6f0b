#!/usr/bin/env python3
"""Writes the symbol editor's tool cursors as 32 x 32 monochrome Windows
cursor files (.cur) into resources/cursors/: an arrow with its hot spot at
the tip (0,0) and a small picture of the tool below and right of it.

The picture fills the 16 x 16 cell at (16,16); the editor also takes that
cell as the glyph of the tool's button. Run: python3 scripts/make_cursors.py
"""
import math
import os
import struct

SIZE = 32
CELL = 16  # top-left of the tool picture, which is CELL x CELL

ARROW = [
    "B...........",
    "BB..........",
    "BWB.........",
    "BWWB........",
    "BWWWB.......",
    "BWWWWB......",
    "BWWWWWB.....",
    "BWWWWWWB....",
    "BWWWWWWWB...",
    "BWWWWWWWWB..",
    "BWWWWWWWWWB.",
    "BWWWWWWBBBBB",
    "BWWWBWWB....",
    "BWWBBWWB....",
    "BWB..BWWB...",
    "BB...BWWB...",
    "B.....BWWB..",
    "......BWWB..",
    ".......BB...",
]


def line(px, x0, y0, x1, y1):
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        px.add((x0, y0))
        if x0 == x1 and y0 == y1:
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def rect(px, l, t, r, b, filled):
    """Inclusive corners."""
    for y in range(t, b + 1):
        for x in range(l, r + 1):
            if filled or x in (l, r) or y in (t, b):
                px.add((x, y))


def round_rect(px, l, t, r, b, rad, filled):
    inside = set()
    for y in range(t, b + 1):
        for x in range(l, r + 1):
            cx = min(max(x, l + rad), r - rad)
            cy = min(max(y, t + rad), b - rad)
            if (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad + rad:
                inside.add((x, y))
    edge(px, inside, filled)


def ellipse(px, l, t, r, b, filled):
    cx, cy = (l + r) / 2, (t + b) / 2
    ax, ay = (r - l) / 2 + 0.5, (b - t) / 2 + 0.5
    inside = {(x, y) for y in range(t, b + 1) for x in range(l, r + 1)
              if ((x - cx) / ax) ** 2 + ((y - cy) / ay) ** 2 <= 1.0}
    edge(px, inside, filled)


def edge(px, inside, filled):
    for (x, y) in inside:
        if filled or any((x + dx, y + dy) not in inside for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            px.add((x, y))


def picture(name):
    """Black pixels of the tool picture in cell coordinates 0..15."""
    px = set()
    if name == "POINT":
        for x, y in ((3, 3), (7, 3), (11, 3), (3, 7), (11, 7), (3, 11), (7, 11), (11, 11)):
            px.add((x, y))
        rect(px, 6, 6, 8, 8, True)
    elif name == "LINE":
        line(px, 1, 14, 14, 1)
    elif name == "RECT":
        rect(px, 1, 3, 14, 12, False)
    elif name == "FRECT":
        rect(px, 1, 3, 14, 12, True)
    elif name == "RRECT":
        round_rect(px, 1, 3, 14, 12, 3, False)
    elif name == "FRRECT":
        round_rect(px, 1, 3, 14, 12, 3, True)
    elif name == "CIRCLE":
        ellipse(px, 1, 1, 14, 14, False)
    elif name == "FCIRCLE":
        ellipse(px, 1, 1, 14, 14, True)
    elif name == "MARK":
        for x in range(1, 15):
            for y in (2, 13):
                if x % 2:
                    px.add((x, y))
        for y in range(2, 14):
            for x in (1, 14):
                if y % 2 == 0:
                    px.add((x, y))
    elif name == "FILL":
        # A tipped bucket pouring a drop.
        for i in range(6):
            line(px, 2 + i, 6 + i, 7 + i, 1 + i)
        line(px, 2, 6, 7, 11)
        line(px, 7, 1, 12, 6)
        line(px, 12, 6, 7, 11)
        rect(px, 12, 8, 13, 12, True)
        px.add((13, 13))
    else:
        raise ValueError(name)
    assert all(0 <= x < CELL and 0 <= y < CELL for x, y in px), name
    return px


def cursor_pixels(name):
    """Rows of 'B' black, 'W' white, '.' transparent."""
    grid = [["."] * SIZE for _ in range(SIZE)]
    for y, row in enumerate(ARROW):
        for x, c in enumerate(row):
            grid[y][x] = c
    black = {(CELL + x, CELL + y) for x, y in picture(name)}
    for (x, y) in black:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                nx, ny = x + dx, y + dy
                if CELL <= nx < SIZE and CELL <= ny < SIZE and grid[ny][nx] == ".":
                    grid[ny][nx] = "W"  # a halo keeps the picture visible on dark ground
    for (x, y) in black:
        grid[y][x] = "B"
    return grid


def cur_file(grid):
    rows_xor, rows_and = b"", b""
    for row in reversed(grid):  # bottom-up
        xor = bytearray(4)
        andm = bytearray(4)
        for x, c in enumerate(row):
            bit = 0x80 >> (x % 8)
            if c == "W":
                xor[x // 8] |= bit
            elif c == ".":
                andm[x // 8] |= bit
        rows_xor += bytes(xor)
        rows_and += bytes(andm)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, len(rows_xor) + len(rows_and), 0, 0, 2, 2)
    image = info + palette + rows_xor + rows_and
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, 0, 0, len(image), 6 + 16)
    return head + entry + image


NAMES = ["POINT", "LINE", "RECT", "FRECT", "RRECT", "FRRECT", "CIRCLE", "FCIRCLE", "MARK", "FILL"]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "cursors")
    os.makedirs(root, exist_ok=True)
    for name in NAMES:
        with open(os.path.join(root, name + ".cur"), "wb") as f:
            f.write(cur_file(cursor_pixels(name)))


if __name__ == "__main__":
    main()
