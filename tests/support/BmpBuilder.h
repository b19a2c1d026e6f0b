#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

namespace testenv {
// A BMP file as other programs write them: any depth (1, 4, 8, 24 bits),
// palette and row order. value(x, y) is the palette index, or the
// 0x00RRGGBB colour at 24 bits; palette entries are 0x00RRGGBB too.
QByteArray makeBmp(int w, int h, int bpp, bool topDown, const std::vector<uint32_t>& palette,
                   const std::function<uint32_t(int, int)>& value);
}

namespace testenv {
// Any form of the format: value(x, y) is the palette index up to 8 bits, the
// raw 16-bit pixel at 16 bits and 0xAARRGGBB at 24 and 32 bits. rle8 codes
// 8-bit rows in runs; masks (R, G, B, A) make a bit-field file, in a
// version 5 header when v5 is set, else behind the 40-byte header.
struct BmpForm {
    int w = 0, h = 0, bpp = 1;
    std::vector<uint32_t> palette;
    std::function<uint32_t(int, int)> value;
    bool rle8 = false;
    std::vector<uint32_t> masks;
    bool v5 = false;
};
QByteArray makeBmp(const BmpForm& form);
}
