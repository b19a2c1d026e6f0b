#include "support/BmpBuilder.h"

namespace testenv {

static void put32(QByteArray& d, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        d.append(char(v >> (8 * i)));
}

static void put16(QByteArray& d, uint16_t v)
{
    d.append(char(v));
    d.append(char(v >> 8));
}

QByteArray makeBmp(int w, int h, int bpp, bool topDown, const std::vector<uint32_t>& palette,
                   const std::function<uint32_t(int, int)>& value)
{
    int rowBytes = (w * bpp + 31) / 32 * 4;
    int off = 14 + 40 + 4 * int(palette.size());
    QByteArray d("BM");
    put32(d, uint32_t(off + rowBytes * h));
    put32(d, 0);
    put32(d, uint32_t(off));
    put32(d, 40);
    put32(d, uint32_t(w));
    put32(d, uint32_t(topDown ? -h : h));
    put16(d, 1);
    put16(d, uint16_t(bpp));
    put32(d, 0);
    put32(d, uint32_t(rowBytes * h));
    put32(d, 2835);
    put32(d, 2835);
    put32(d, uint32_t(palette.size()));
    put32(d, 0);
    for (uint32_t rgb : palette)
        put32(d, rgb & 0xFFFFFF); // B, G, R, 0
    for (int r = 0; r < h; ++r) {
        int y = topDown ? r : h - 1 - r;
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            uint32_t v = value(x, y);
            switch (bpp) {
            case 1: row[x / 8] = char(uchar(row[x / 8]) | (v << (7 - x % 8))); break;
            case 4: row[x / 2] = char(uchar(row[x / 2]) | (v << (x % 2 ? 0 : 4))); break;
            case 8: row[x] = char(v); break;
            case 24:
                row[3 * x] = char(v);
                row[3 * x + 1] = char(v >> 8);
                row[3 * x + 2] = char(v >> 16);
                break;
            }
        }
        d.append(row);
    }
    return d;
}

} // namespace testenv
