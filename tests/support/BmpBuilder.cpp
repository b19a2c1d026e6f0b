/*
 * Builds BMP files in memory from a callback that gives the value of each pixel, with y counted
 * from the top. One makeBmp writes its headers first because the sizes follow from the arguments;
 * the other encodes the pixels first, as the length of run-length data is known only afterwards.
 */
#include "support/BmpBuilder.h"

namespace testenv {

// Appends the low byte first, as BMP requires on any machine: 40 becomes 28 00 00 00 in hex.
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
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits need 9 bytes and take 12.
    int rowBytes = (w * bpp + 31) / 32 * 4;
    int off = 14 + 40 + 4 * int(palette.size());
    QByteArray d("BM");
    put32(d, uint32_t(off + rowBytes * h));
    put32(d, 0);
    put32(d, uint32_t(off));
    put32(d, 40);
    put32(d, uint32_t(w));
    // A negative height marks rows stored from the top down.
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
        // Bottom-up files begin with the last row: for h = 3, r = 0 asks for y = 2.
        int y = topDown ? r : h - 1 - r;
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            uint32_t v = value(x, y);
            switch (bpp) {
            // The leftmost pixel takes the highest bit, so x = 9 is bit 6 of byte 1. A value wider
            // than bpp would spill into its neighbours.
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

namespace testenv {

QByteArray makeBmp(const BmpForm& s)
{
    QByteArray bits;
    const int rowBytes = (s.w * s.bpp + 31) / 32 * 4;
    for (int y = s.h - 1; y >= 0; --y) {
        if (s.rle8) {
            // Runs of equal indices, then the end of the row.
            for (int x = 0; x < s.w;) {
                int n = 1;
                // The count is one byte, so a run ends at 255. Indices 5, 5, 5, 7 become 3 5 1 7.
                while (x + n < s.w && n < 255 && s.value(x + n, y) == s.value(x, y))
                    ++n;
                bits.append(char(n));
                bits.append(char(s.value(x, y)));
                x += n;
            }
            bits.append(2, '\0');
            continue;
        }
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < s.w; ++x) {
            const uint32_t v = s.value(x, y);
            switch (s.bpp) {
            case 1: row[x / 8] = char(uchar(row[x / 8]) | (v << (7 - x % 8))); break;
            case 4: row[x / 2] = char(uchar(row[x / 2]) | (v << (x % 2 ? 0 : 4))); break;
            case 8: row[x] = char(v); break;
            default:
                for (int i = 0; i < s.bpp / 8; ++i)
                    row[x * (s.bpp / 8) + i] = char(v >> (8 * i));
            }
        }
        bits.append(row);
    }
    if (s.rle8)
        bits.append("\0\1", 2);
    // 1 is RLE8, 0 plain and 3 colour masks; 6 adds an alpha mask, which a V5 header has its own
    // field for.
    const uint32_t compression = s.rle8 ? 1 : (s.masks.empty() ? 0 : (s.masks.size() > 3 && !s.v5 ? 6 : 3));
    QByteArray info;
    const uint32_t hdr = s.v5 ? 124 : 40;
    put32(info, hdr);
    put32(info, uint32_t(s.w));
    put32(info, uint32_t(s.h));
    put16(info, 1);
    put16(info, uint16_t(s.bpp));
    put32(info, compression);
    put32(info, uint32_t(bits.size()));
    put32(info, 2835);
    put32(info, 2835);
    put32(info, uint32_t(s.palette.size()));
    put32(info, 0);
    // The masks start at byte 40 either way, behind the short header or in the V5 header's mask
    // fields.
    for (uint32_t m : s.masks)
        put32(info, m);
    // Zeros fill the V5 header up to 124 bytes, so the palette starts right behind it.
    if (s.v5)
        info.append(QByteArray(int(hdr) - info.size(), '\0'));
    for (uint32_t rgb : s.palette)
        put32(info, rgb & 0xFFFFFF);
    // With a short header and three masks this is 14 + 40 + 12 = 66.
    const uint32_t off = uint32_t(14 + info.size());
    QByteArray d("BM");
    put32(d, off + uint32_t(bits.size()));
    put32(d, 0);
    put32(d, off);
    return d + info + bits;
}

} // namespace testenv
