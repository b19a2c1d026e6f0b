#!/usr/bin/env python3
"""Writes the starter part library into resources/library/: the index LIB.DAT
and one folder LIB_n per group with a 1-bit BMP symbol and a seven-line data
file per part (label offsets, designator template, value, description).

Symbols are drawn black on white; every pin ends on a point of the 4-pixel
grid, so lines drawn on the schematic meet the pins. The build copies the
folder next to DRUMO30 when no library is there yet.
Run: python3 scripts/make_library.py
"""
import os
import shutil
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_cursors as cursors  # noqa: E402  (its figures: lines and rectangles)


class Symbol:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0] * w for _ in range(h)]  # 1 = black

    def dot(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = 1

    def line(self, x0, y0, x1, y1):
        self._plot(lambda px: cursors.line(px, x0, y0, x1, y1))

    def rect(self, x0, y0, x1, y1, fill=False):
        self._plot(lambda px: cursors.rect(px, x0, y0, x1, y1, fill))

    def _plot(self, draw):
        """The cursor script's figures, which collect their pixels in a set."""
        px = set()
        draw(px)
        for x, y in px:
            self.dot(x, y)

    def triangle(self, a, b, c):
        """Filled, corners included."""
        def side(p, q, r):
            return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
        for y in range(min(a[1], b[1], c[1]), max(a[1], b[1], c[1]) + 1):
            for x in range(min(a[0], b[0], c[0]), max(a[0], b[0], c[0]) + 1):
                s = [side(a, b, (x, y)), side(b, c, (x, y)), side(c, a, (x, y))]
                if all(v >= 0 for v in s) or all(v <= 0 for v in s):
                    self.dot(x, y)

    def circle(self, cx, cy, r, upper_only=False):
        x, y, err = r, 0, 1 - r
        while x >= y:
            for px, py in ((x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x), (y, -x), (x, -y)):
                if not upper_only or py <= 0:
                    self.dot(cx + px, cy + py)
            y += 1
            if err < 0:
                err += 2 * y + 1
            else:
                x -= 1
                err += 2 * (y - x) + 1

    def bmp(self):
        stride = ((self.w + 31) // 32) * 4
        data = b""
        for row in reversed(self.px):  # bottom-up
            bits = bytearray(b"\xff" * stride)
            for x, black in enumerate(row):
                if black:
                    bits[x // 8] &= ~(0x80 >> (x % 8)) & 0xFF
            data += bytes(bits)
        palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])  # 0 black, 1 white
        offset = 14 + 40 + len(palette)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 1, 0, len(data), 3780, 3780, 2, 2)
        head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
        return head + info + palette + data


# --- two-pin parts, 41 wide, pins at (0, 8) and (40, 8) ---------------------

def two_pin(body):
    s = Symbol(41, 17)
    body(s)
    return s


def resistor(s):
    s.line(0, 8, 8, 8)
    s.rect(8, 4, 32, 12)
    s.line(32, 8, 40, 8)


def capacitor(s):
    s.line(0, 8, 17, 8)
    s.rect(17, 0, 18, 16, fill=True)
    s.rect(22, 0, 23, 16, fill=True)
    s.line(23, 8, 40, 8)


def electrolytic(s):
    s.line(0, 8, 17, 8)
    s.rect(14, 1, 18, 15)
    s.rect(22, 1, 26, 15, fill=True)
    s.line(26, 8, 40, 8)
    s.line(8, 2, 12, 2)  # plus sign at the open plate
    s.line(10, 0, 10, 4)


def inductor(s):
    s.line(0, 8, 4, 8)
    for cx in (8, 16, 24, 32):
        s.circle(cx, 8, 4, upper_only=True)
    s.line(36, 8, 40, 8)


def diode(s):
    s.line(0, 8, 14, 8)
    s.triangle((14, 2), (14, 14), (25, 8))
    s.rect(25, 2, 26, 14, fill=True)
    s.line(26, 8, 40, 8)


def zener(s):
    diode(s)
    s.line(25, 2, 22, 0)
    s.line(26, 14, 29, 16)


def led():
    """A diode 4 pixels lower, pins (0, 12) and (40, 12), light going up."""
    s = Symbol(41, 21)
    s.line(0, 12, 14, 12)
    s.triangle((14, 6), (14, 18), (25, 12))
    s.rect(25, 6, 26, 18, fill=True)
    s.line(26, 12, 40, 12)
    for x in (17, 22):
        s.line(x, 5, x + 4, 1)
        s.line(x + 4, 1, x + 2, 1)
        s.line(x + 4, 1, x + 4, 3)
    return s


def button(s):
    s.line(0, 8, 10, 8)
    s.dot(11, 8)
    s.line(12, 8, 29, 3)  # the open contact
    s.line(30, 8, 40, 8)
    s.line(20, 6, 20, 0)  # the push rod
    s.line(16, 0, 24, 0)


def lamp(s):
    s.line(0, 8, 12, 8)
    s.circle(20, 8, 8)
    s.line(14, 2, 26, 14)
    s.line(14, 14, 26, 2)
    s.line(28, 8, 40, 8)


def battery(s):
    s.line(0, 8, 16, 8)
    s.rect(16, 0, 16, 16)
    s.rect(20, 4, 22, 12, fill=True)
    s.line(22, 8, 40, 8)
    s.line(9, 1, 13, 1)  # plus at the long plate
    s.line(11, 0, 11, 2)


# --- three-pin and one-pin parts ----------------------------------------------

def transistor(pnp):
    """Base (0, 16), collector (24, 0), emitter (24, 32)."""
    s = Symbol(25, 33)
    s.line(0, 16, 11, 16)
    s.rect(11, 8, 12, 24, fill=True)
    s.line(13, 12, 24, 5)
    s.line(24, 5, 24, 0)
    s.line(13, 20, 24, 27)
    s.line(24, 27, 24, 32)
    if pnp:  # the arrow points into the base
        s.triangle((14, 21), (20, 21), (17, 25))
    else:
        s.triangle((24, 27), (17, 27), (21, 22))
    return s


def ground():
    """Pin (8, 0)."""
    s = Symbol(17, 15)
    s.line(8, 0, 8, 8)
    s.line(0, 8, 16, 8)
    s.line(3, 11, 13, 11)
    s.line(6, 14, 10, 14)
    return s


def supply():
    """Pin (8, 16)."""
    s = Symbol(17, 17)
    s.line(8, 4, 8, 16)
    s.triangle((8, 0), (3, 6), (13, 6))
    return s


# Label offsets from the part's top-left corner.
ABOVE_BELOW = ((4, -16), (4, 20))
BESIDE = ((28, 6), (28, 18))

GROUPS = [
    ("Passive Bauteile", [
        (two_pin(resistor), "R#", "10k", "Widerstand", ABOVE_BELOW),
        (two_pin(capacitor), "C#", "100n", "Kondensator", ABOVE_BELOW),
        (two_pin(electrolytic), "C#", "10µ", "Elektrolytkondensator", ABOVE_BELOW),
        (two_pin(inductor), "L#", "10mH", "Spule", ABOVE_BELOW),
    ]),
    ("Halbleiter", [
        (two_pin(diode), "D#", "1N4148", "Diode", ABOVE_BELOW),
        (two_pin(zener), "D#", "ZPD5,1", "Z-Diode", ABOVE_BELOW),
        (led(), "D#", "rot", "Leuchtdiode", ((4, -12), (4, 24))),
        (transistor(False), "T#", "BC547", "NPN-Transistor", BESIDE),
        (transistor(True), "T#", "BC557", "PNP-Transistor", BESIDE),
    ]),
    ("Sonstige Bauteile", [
        (ground(), "", "", "Masse", ((20, 0), (20, 12))),
        (supply(), "", "+5V", "Betriebsspannung", ((20, -8), (20, 4))),
        (two_pin(battery), "B#", "9V", "Batterie", ABOVE_BELOW),
        (two_pin(button), "S#", "", "Taster", ABOVE_BELOW),
        (two_pin(lamp), "H#", "12V", "Glühlampe", ABOVE_BELOW),
    ]),
]


def text(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "library")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    index = [str(len(GROUPS))]
    for g, (name, parts) in enumerate(GROUPS, start=1):
        index += [name, str(len(parts))]
        folder = os.path.join(root, f"LIB_{g}")
        os.makedirs(folder)
        for k, (symbol, designator, value, description, (d, v)) in enumerate(parts, start=1):
            assert len(description) <= 30 and len(designator) <= 30 and len(value) <= 30
            with open(os.path.join(folder, f"{k}.BMP"), "wb") as f:
                f.write(symbol.bmp())
            with open(os.path.join(folder, f"{k}.DAT"), "wb") as f:
                f.write(text([str(d[0]), str(d[1]), str(v[0]), str(v[1]), designator, value, description]))
    with open(os.path.join(root, "LIB.DAT"), "wb") as f:
        f.write(text(index))


if __name__ == "__main__":
    main()
