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
