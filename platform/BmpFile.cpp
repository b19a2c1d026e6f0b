/*
 * Decodes Windows BMP data into a monochrome TBitmap and writes bitmaps back as one-bit BMP files.
 * ReadBmpFile loads the bytes under a size limit and gives them to DecodeBmp, which checks
 * headers, masks and palette before it fills a MonoPicture by run-length, one-bit or per-pixel
 * decoding. The result is assigned to the caller's bitmap only after success, so a failed read
 * leaves it unchanged. EncodeMonoBmp builds the complete file in memory for WriteBmpFile. Numbers
 * are taken apart and put together byte by byte, low byte first, independent of the host's byte
 * order.
 */
#include "platform/BmpFile.h"

#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/SafeFile.h"

namespace {

// There is no bounds check here: the caller must have made sure that four bytes exist from at on.
// The bytes are widened before shifting, since a high byte shifted by 24 would not fit a signed
// int.
uint32_t u32(const QByteArray& d, qsizetype at)
{
    const uchar* p = reinterpret_cast<const uchar*>(d.constData()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Needs two bytes from at on, also checked by the caller.
uint16_t u16(const QByteArray& d, qsizetype at)
{
    const uchar* p = reinterpret_cast<const uchar*>(d.constData()) + at;
    return uint16_t(p[0] | p[1] << 8);
}

// Appends the low byte first: 62 becomes 3E 00 00 00.
void put32(QByteArray& d, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        d.append(char((v >> (8 * i)) & 0xFF));
}

void put16(QByteArray& d, uint16_t v)
{
    d.append(char(v & 0xFF));
    d.append(char(v >> 8));
}

QString invalidText(const QString& name)
{
    return QStringLiteral("Die Datei %1 ist keine gültige Bitmap-Datei.").arg(name);
}

// These values are compared directly with the header's compression field, so they must keep the
// numbers of the file format.
enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

// One colour channel of a bit-field pixel, scaled to 0..255 so that a full
// channel is 255 (white stays white at every depth).
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m = 0) : mask(m)
    {
        // Without a mask max stays 0 and of() returns 0. Going on would shift by 32, which is
        // undefined for a 32-bit value.
        if (!m)
            return;
        // The mask 0x7C00 gives shift 10 and max 31.
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    uint32_t of(uint32_t pixel) const
    {
        if (!max)
            return 0;
        // The 64-bit type is needed because a full 32-bit mask times 255 would overflow. Adding
        // max / 2 rounds to nearest: with max 31, 16 gives 4095 / 31 = 132 and 31 gives 255.
        const uint64_t v = (pixel & mask) >> shift;
        return uint32_t((v * 255 + max / 2) / max);
    }
};

bool isWhite(uint32_t rgb)
{
    // The top byte is ignored; only red, green and blue decide.
    return (rgb & 0xFFFFFF) == 0xFFFFFF;
}

// The decoded picture as the monochrome rule sees it: a pixel is white when
// it is pure white after being laid on white (so alpha 0 is white). Runs
// and whole rows go in a byte at a time, so a large picture costs its bytes,
// not a call per pixel.
class MonoPicture {
public:
    // The bitmap starts all white and set() and run() only clear bits, so pixels nobody touches
    // stay white.
    MonoPicture(int w, int h) : m_bitmap(w, h, true), m_w(w), m_h(h) {}

    void set(int x, int row, bool bottomUp, uint32_t rgb, uint32_t alpha = 255)
    {
        // Pixels outside the picture are dropped without an error.
        if (x < 0 || x >= m_w || row < 0 || row >= m_h)
            return;
        if (alpha < 255) {
            // Blends one channel with white, rounded. Alpha 0 gives 65152 / 255 = 255 for every
            // colour, and black at alpha 128 gives 32512 / 255 = 127.
            auto lay = [alpha](uint32_t c) { return (c * alpha + 255 * (255 - alpha) + 127) / 255; };
            rgb = lay(rgb >> 16 & 0xFF) << 16 | lay(rgb >> 8 & 0xFF) << 8 | lay(rgb & 0xFF);
        }
        if (!isWhite(rgb))
            line(row, bottomUp)[x >> 3] &= uchar(~(0x80 >> (x & 7)));
    }
    // count pixels from column x: those an even distance from x of colour
    // `even`, the others of colour `odd`.
    void run(int x, int count, int row, bool bottomUp, uint32_t even, uint32_t odd)
    {
        // The run is cut at the right edge; one that starts at or beyond the edge then fails the
        // test below.
        const int end = std::min(m_w, x + count);
        if (x < 0 || x >= end || row < 0 || row >= m_h)
            return;
        // Column 0 is the top bit of a byte, so 0xAA marks even columns and 0x55 odd ones. A run
        // starting at an odd column has its "even" pixels in the odd columns. The pattern holds
        // for all its bytes because eight is even.
        const uchar evenBits = (x & 1) ? 0x55 : 0xAA;
        // A set bit here marks a column to be cleared to black; with both colours white nothing is
        // left to do.
        const uchar black = uchar((isWhite(even) ? 0 : evenBits) | (isWhite(odd) ? 0 : uchar(~evenBits)));
        if (!black)
            return;
        uchar* d = line(row, bottomUp);
        const int first = x >> 3, last = (end - 1) >> 3;
        // For x = 5 and count = 10 the run ends at column 14: head is 0x07 for columns 5 to 7 in
        // byte 0, tail is 0xFE for columns 8 to 14 in byte 1.
        const uchar head = uchar(0xFF >> (x & 7)), tail = uchar(0xFF << (7 - ((end - 1) & 7)));
        // When start and end share a byte, both masks must apply at once, or neighbouring pixels
        // would be cleared too.
        if (first == last) {
            d[first] &= uchar(~(black & head & tail));
            return;
        }
        d[first] &= uchar(~(black & head));
        for (int i = first + 1; i < last; ++i)
            d[i] &= uchar(~black);
        d[last] &= uchar(~(black & tail));
    }
    // The row's bits, white where nothing was set yet.
    uchar* line(int row, bool bottomUp) { return m_bitmap.Image().scanLine(bottomUp ? m_h - 1 - row : row); }
    TBitmap& bitmap() { return m_bitmap; }

private:
    TBitmap m_bitmap;
    int m_w, m_h;
};

// Run-length bits (8 or 4 bits a pixel), always bottom-up. Pixels the runs
// skip stay white. False when the data end before the picture does.
bool decodeRle(const uchar* p, qsizetype size, int bpp, const std::vector<uint32_t>& palette, MonoPicture& pic,
               int w, int h)
{
    // An index beyond the palette counts as black.
    auto colour = [&](uint32_t index) { return index < palette.size() ? palette[index] : 0u; };
    qsizetype pos = 0;
    int x = 0, y = 0;
    // The picture is complete once all rows are passed, even without an end mark.
    while (y < h) {
        if (pos + 2 > size)
            return false;
        const int count = p[pos], value = p[pos + 1];
        pos += 2;
        // A count above zero is a run. In 4-bit data it alternates between two colours, high half
        // first: count 5 with value 0x12 gives 1 2 1 2 1.
        if (count > 0) {
            if (bpp == 8)
                pic.run(x, count, y, true, colour(uint32_t(value)), colour(uint32_t(value)));
            else
                pic.run(x, count, y, true, colour(uint32_t(value >> 4)), colour(uint32_t(value & 0x0F)));
            // Stopping x at the width keeps surplus runs from moving it further; a new row starts
            // only at an end-of-line mark or a skip.
            x = std::min(w, x + count);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // skip
            // The two distances are two more bytes, so the data are checked again. A skip may
            // carry x past the right edge, where nothing is drawn.
            if (pos + 2 > size)
                return false;
            x += p[pos];
            y += p[pos + 1];
            pos += 2;
        } else { // a literal run, padded to whole 16-bit words
            // Five 4-bit pixels take 3 bytes, and the padding below moves pos on by 4.
            const qsizetype bytes = bpp == 8 ? value : (value + 1) / 2;
            if (pos + bytes > size)
                return false;
            // The loop stops at the right edge, but pos still moves past the whole run, so the
            // next pair is read from the right place.
            for (int i = 0; i < value && x < w; ++i, ++x) {
                const uchar b = p[pos + (bpp == 8 ? i : i / 2)];
                pic.set(x, y, true, colour(bpp == 8 ? b : uint32_t(i & 1 ? b & 0x0F : b >> 4)));
            }
            pos += bytes + (bytes & 1);
        }
    }
    return true;
}

} // namespace

bool DecodeBmp(const QByteArray& data, const QString& name, TBitmap& out, QString* error)
{
    // The error pointer may be null; then only the result tells of the failure.
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString truncated = QStringLiteral("Die Bitmap-Datei %1 ist unvollständig.").arg(name);
    const QString unsupported = QStringLiteral("Das Format der Bitmap-Datei %1 wird nicht unterstützt.").arg(name);
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M')
        return fail(invalidText(name));
    // 14 bytes of file header and the 12 of the smallest information header make the reads up to
    // offset 26 valid.
    if (data.size() < 14 + 12)
        return fail(truncated);
    const uint32_t offBits = u32(data, 10);
    const uint32_t hdr = u32(data, 14);
    if (hdr != 12 && (hdr < 40 || hdr > 4096))
        return fail(invalidText(name));
    // No header field beyond its first 56 bytes is read, so a longer header needs no more than
    // that at this point.
    if (data.size() < 14 + qsizetype(std::min<uint32_t>(hdr, 56)))
        return fail(truncated);
    int64_t w, h;
    int planes, bpp;
    uint32_t compression = BI_RGB, clrUsed = 0;
    if (hdr == 12) {
        w = u16(data, 18);
        h = int16_t(u16(data, 20));
        planes = u16(data, 22);
        bpp = u16(data, 24);
    } else {
        // The value is made signed before it is widened to 64 bits, so even the most negative
        // height has a positive counterpart for llabs below.
        w = int32_t(u32(data, 18));
        h = int32_t(u32(data, 22));
        planes = u16(data, 26);
        bpp = u16(data, 28);
        compression = u32(data, 30);
        clrUsed = u32(data, 46);
    }
    // A negative height means the rows are stored top first. This must be noted before the sign is
    // removed.
    const bool topDown = h < 0;
    h = std::llabs(h);
    if (planes != 1 || w <= 0 || h <= 0)
        return fail(invalidText(name));
    if (w > MaxBmpSide || h > MaxBmpSide)
        return fail(QStringLiteral("Die Bitmap in %1 ist zu groß (höchstens %2 × %2 Bildpunkte).")
                        .arg(name)
                        .arg(MaxBmpSide));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return fail(invalidText(name));
    const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    const bool fields = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
    if (compression != BI_RGB && !rle && !fields)
        return fail(unsupported);
    // Run-length data must match their pixel depth and run bottom-up, the only direction decodeRle
    // writes.
    if ((compression == BI_RLE8 && bpp != 8) || (compression == BI_RLE4 && bpp != 4) || (rle && topDown) ||
        (fields && bpp != 16 && bpp != 32))
        return fail(invalidText(name));

    // The colour masks: in the header from version 3 on, else behind it.
    qsizetype palAt = 14 + qsizetype(hdr);
    uint32_t masks[4] = {0, 0, 0, 0};
    if (bpp == 16) {
        // Without masks in the file, 16-bit pixels hold five bits for each colour.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    if (fields) {
        const int n = compression == BI_ALPHABITFIELDS ? 4 : 3;
        qsizetype at = 14 + 40;
        // With a 40-byte header the masks start at 54 and push the palette back, to 66 after three
        // masks. From 52 bytes on they lie inside the header, also at 54, and the palette stays
        // directly behind it.
        if (hdr < 52) {
            at = palAt;
            palAt += 4 * n;
        }
        if (at + 4 * n > data.size())
            return fail(truncated);
        for (int i = 0; i < n; ++i)
            masks[i] = u32(data, at + 4 * i);
        // The length check above already covers this field, as it ends at byte 56 of the header. A
        // value of 0 means the picture has no alpha.
        if (hdr >= 56)
            masks[3] = u32(data, 14 + 52);
    }

    // The 12-byte header goes with three-byte palette entries, the others with four-byte ones.
    const int entrySize = hdr == 12 ? 3 : 4;
    int colours = 0;
    // A count of 0 stands for the full palette. Larger counts are cut to what the depth can
    // address: 300 at 4 bits becomes 16.
    if (bpp <= 8)
        colours = clrUsed ? int(std::min<uint32_t>(clrUsed, 1u << bpp)) : (1 << bpp);
    if (palAt + qsizetype(colours) * entrySize > data.size())
        return fail(truncated);
    std::vector<uint32_t> palette(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i) {
        const uchar* p = reinterpret_cast<const uchar*>(data.constData()) + palAt + qsizetype(i) * entrySize;
        // The entries are stored blue, green, red.
        palette[size_t(i)] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // An offset of 0 is taken to mean that the pixels follow the palette directly.
    const uint64_t start = offBits ? offBits : uint64_t(palAt + qsizetype(colours) * entrySize);
    if (start > uint64_t(data.size()))
        return fail(truncated);
    const uchar* bits = reinterpret_cast<const uchar*>(data.constData()) + start;
    const qsizetype available = data.size() - qsizetype(start);
    const int iw = int(w), ih = int(h);
    MonoPicture pic(iw, ih);

    if (rle) {
        if (!decodeRle(bits, available, bpp, palette, pic, iw, ih))
            return fail(truncated);
        out = pic.bitmap();
        return true;
    }
    // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits and take 32 bytes.
    // Checking the full size here lets the loops below read without further tests.
    const uint64_t rowBytes = uint64_t((w * bpp + 31) / 32) * 4;
    if (rowBytes * uint64_t(h) > uint64_t(available))
        return fail(truncated);
    auto colour = [&](uint32_t index) { return index < palette.size() ? palette[index] : 0u; };
    if (bpp == 1) {
        // A byte of the file is eight pixels of the picture.
        const uchar ones = isWhite(colour(1)) ? 0xFF : 0x00, zeros = isWhite(colour(0)) ? 0xFF : 0x00;
        const int bytes = (iw + 7) / 8;
        // For a width of 10 this is 0x3F: the six bits behind the last pixel are set to white
        // below.
        const uchar pad = iw % 8 ? uchar(0xFF >> (iw % 8)) : uchar(0);
        for (int y = 0; y < ih; ++y) {
            const uchar* row = bits + rowBytes * uint64_t(y);
            uchar* d = pic.line(y, !topDown);
            // A 1 bit takes its value from ones, a 0 bit from zeros. If index 0 is white and index
            // 1 black, the byte comes out inverted.
            for (int i = 0; i < bytes; ++i)
                d[i] = uchar((row[i] & ones) | (~row[i] & zeros));
            d[bytes - 1] |= pad;
        }
        out = pic.bitmap();
        return true;
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    for (int y = 0; y < ih; ++y) {
        const uchar* row = bits + rowBytes * uint64_t(y);
        for (int x = 0; x < iw; ++x) {
            switch (bpp) {
            // The left pixel of a pair sits in the upper half of the byte.
            case 4: pic.set(x, y, !topDown, colour((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F)); break;
            case 8: pic.set(x, y, !topDown, colour(row[x])); break;
            case 24: {
                const uchar* p = row + 3 * x;
                pic.set(x, y, !topDown, uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
                break;
            }
            default: {
                const uchar* p = row + (bpp / 8) * x;
                const uint32_t v = bpp == 16 ? uint32_t(p[0] | p[1] << 8)
                                             : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                                   uint32_t(p[3]) << 24;
                // Alpha counts only if a mask for it was given; otherwise the pixel is opaque.
                pic.set(x, y, !topDown, red.of(v) << 16 | green.of(v) << 8 | blue.of(v),
                        masks[3] ? alpha.of(v) : 255);
            }
            }
        }
    }
    out = pic.bitmap();
    return true;
}

bool ReadBmpFile(const QString& fileName, TBitmap& out, QString* error)
{
    // Nothing larger than the largest picture allowed plus its headers.
    const qint64 limit = qint64(MaxBmpSide) * MaxBmpSide * 4 + 65536;
    QByteArray bytes;
    QString readError;
    // The reader reports just one kind of failure, so the file's size is looked up afterwards to
    // choose the message.
    if (!ReadFileWhole(fileName, limit, &bytes, &readError)) {
        if (error)
            *error = FileExists(fileName) && QFileInfo(fileName).size() > limit
                         ? QStringLiteral("Die Bitmap in %1 ist zu groß (höchstens %2 × %2 Bildpunkte).")
                               .arg(fileName)
                               .arg(MaxBmpSide)
                         : QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(fileName);
        return false;
    }
    return DecodeBmp(bytes, fileName, out, error);
}

QByteArray EncodeMonoBmp(const TBitmap& bmp)
{
    int w = bmp.Width(), h = bmp.Height();
    // The empty result is what WriteBmpFile recognises as an empty bitmap.
    if (w <= 0 || h <= 0)
        return QByteArray();
    // A 10 x 5 bitmap has rows of 4 bytes, 20 bytes of pixels and a file of 82 bytes.
    uint32_t rowBytes = uint32_t((w + 31) / 32) * 4;
    uint32_t imageSize = rowBytes * uint32_t(h);
    QByteArray d;
    d.reserve(int(62 + imageSize));
    d.append("BM", 2);
    // 62 is the offset of the pixels: 14 bytes of file header, 40 of information header and two
    // palette entries of 4.
    put32(d, 62 + imageSize);
    put32(d, 0);
    put32(d, 62);
    put32(d, 40);
    put32(d, uint32_t(w));
    // A positive height announces bottom-up rows, which is why the loop below starts with the last
    // one.
    put32(d, uint32_t(h));
    put16(d, 1);
    put16(d, 1);
    put32(d, 0); // uncompressed
    put32(d, imageSize);
    put32(d, 0);
    put32(d, 0);
    put32(d, 0);
    put32(d, 0);
    put32(d, 0x00000000); // index 0 black
    put32(d, 0x00FFFFFF); // index 1 white
    // The conversion works on a copy, so the caller's bitmap keeps its colours.
    TBitmap mono(bmp);
    mono.SetMonochrome(true);
    const QImage& img = mono.Image();
    QByteArray row(int(rowBytes), '\0');
    for (int y = h - 1; y >= 0; --y) {
        // Clearing the row keeps the padding bytes behind the pixels at zero.
        row.fill('\0');
        const uchar* s = img.constScanLine(y);
        for (int i = 0; i < (w + 7) / 8; ++i)
            row[i] = char(s[i]);
        // At width 10 the second byte is masked with 0xC0, which keeps its two pixels.
        if (w % 8) // bits past the last pixel are zero
            row[(w - 1) / 8] = char(uchar(row[(w - 1) / 8]) & uchar(0xFF << (8 - w % 8)));
        d.append(row);
    }
    return d;
}

bool WriteBmpFile(const QString& fileName, const TBitmap& bmp, QString* error)
{
    QByteArray bytes = EncodeMonoBmp(bmp);
    // Nothing is written in this case, so an existing file of that name stays as it is.
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Eine leere Bitmap kann nicht gespeichert werden.");
        return false;
    }
    return WriteFileWhole(fileName, bytes, error);
}
