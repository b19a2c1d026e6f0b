#!/usr/bin/env python3
"""Writes the line-pattern bitmaps W_0..W_4 (32 x 1) and H_0..H_4 (1 x 32)
as 1-bit Windows BMP files into resources/patterns/.

Each style is a run list from the first pixel, alternating black and white
and starting with black. Run: python3 scripts/make_patterns.py
"""
import os
import struct

RUNS = [
    [32],                       # solid
    [23, 9],                    # dash
    [4, 4, 4, 4, 4, 4, 4, 4],   # dot
    [23, 3, 3, 3],              # dash-dot
    [17, 3, 3, 3, 3, 3],        # dash-dot-dot
]


def pixels(runs):
    """1 for white, 0 for black, 32 of them."""
    out = []
    for i, n in enumerate(runs):
        out += [0 if i % 2 == 0 else 1] * n
    assert len(out) == 32, runs
    return out


def bmp(width, height, rows):
    """rows: top row first, each a list of 0/1 of the width."""
    stride = ((width + 31) // 32) * 4
    data = b""
    for row in reversed(rows):  # bottom-up
        bits = bytearray(stride)
        for x, v in enumerate(row):
            if v:
                bits[x // 8] |= 0x80 >> (x % 8)
        data += bytes(bits)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])  # 0 black, 1 white
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(data), 3780, 3780, 2, 2)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + palette + data


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "patterns")
    os.makedirs(root, exist_ok=True)
    for i, runs in enumerate(RUNS):
        px = pixels(runs)
        with open(os.path.join(root, f"W_{i}.bmp"), "wb") as f:
            f.write(bmp(32, 1, [px]))
        with open(os.path.join(root, f"H_{i}.bmp"), "wb") as f:
            f.write(bmp(1, 32, [[v] for v in px]))


if __name__ == "__main__":
    main()
