#include "platform/BmpFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <cstdlib>

#include "platform/Bitmap.h"

namespace {

uint32_t u32(const QByteArray& d, qsizetype at)
{
    const uchar* p = reinterpret_cast<const uchar*>(d.constData()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t u16(const QByteArray& d, qsizetype at)
{
    const uchar* p = reinterpret_cast<const uchar*>(d.constData()) + at;
    return uint16_t(p[0] | p[1] << 8);
}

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

} // namespace

bool DecodeBmp(const QByteArray& data, const QString& name, TBitmap& out, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString truncated = QStringLiteral("Die Bitmap-Datei %1 ist unvollständig.").arg(name);
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M')
        return fail(invalidText(name));
    if (data.size() < 14 + 12)
        return fail(truncated);
    uint32_t offBits = u32(data, 10);
    uint32_t hdr = u32(data, 14);
    if (hdr != 12 && hdr < 40)
        return fail(invalidText(name));
    if (data.size() < 14 + qsizetype(std::min<uint32_t>(hdr, 40)))
        return fail(truncated);
    int64_t w, h;
    int planes, bpp;
    uint32_t compression = 0, clrUsed = 0;
    if (hdr == 12) {
        w = u16(data, 18);
        h = int16_t(u16(data, 20));
        planes = u16(data, 22);
        bpp = u16(data, 24);
    } else {
        w = int32_t(u32(data, 18));
        h = int32_t(u32(data, 22));
        planes = u16(data, 26);
        bpp = u16(data, 28);
        compression = u32(data, 30);
        clrUsed = u32(data, 46);
    }
    bool topDown = h < 0;
    h = std::llabs(h);
    if (planes != 1 || w <= 0 || h <= 0)
        return fail(invalidText(name));
    if (w > MaxBmpSide || h > MaxBmpSide)
        return fail(QStringLiteral("Die Bitmap in %1 ist zu groß (höchstens %2 × %2 Bildpunkte).")
                        .arg(name)
                        .arg(MaxBmpSide));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return fail(invalidText(name));

    bool own = compression == 0 && bpp != 16 && bpp != 32;
    if (!own) {
        // Run-length and bit-field forms: Qt's reader, told that this is a BMP.
        if (compression > 3)
            return fail(QStringLiteral("Das Format der Bitmap-Datei %1 wird nicht unterstützt.").arg(name));
        if (compression == 0 && offBits + uint64_t((w * bpp + 31) / 32 * 4) * h > uint64_t(data.size()))
            return fail(truncated);
        QImage img;
        if (!img.loadFromData(data, "BMP") || img.width() != w || img.height() != h)
            return fail(invalidText(name));
        out = TBitmap::FromImage(img);
        return true;
    }

    int entrySize = hdr == 12 ? 3 : 4;
    int colours = 0;
    if (bpp <= 8) {
        colours = clrUsed ? int(std::min<uint32_t>(clrUsed, 1u << bpp)) : (1 << bpp);
    }
    qsizetype palAt = 14 + qsizetype(hdr);
    if (palAt + qsizetype(colours) * entrySize > data.size())
        return fail(truncated);
    std::vector<uint32_t> palette(size_t(1) << (bpp <= 8 ? bpp : 0), 0xFF000000u);
    for (int i = 0; i < colours; ++i) {
        const uchar* p = reinterpret_cast<const uchar*>(data.constData()) + palAt + qsizetype(i) * entrySize;
        palette[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    uint64_t rowBytes = uint64_t((w * bpp + 31) / 32) * 4;
    uint64_t start = offBits ? offBits : uint64_t(palAt + qsizetype(colours) * entrySize);
    if (start > uint64_t(data.size()) || start + rowBytes * h > uint64_t(data.size()))
        return fail(truncated);

    const uchar* bits = reinterpret_cast<const uchar*>(data.constData()) + start;
    int iw = int(w), ih = int(h);
    if (bpp == 1) {
        TBitmap b(iw, ih, true);
        bool white[2] = {(palette[0] & 0xFFFFFF) == 0xFFFFFF, (palette[1] & 0xFFFFFF) == 0xFFFFFF};
        for (int y = 0; y < ih; ++y) {
            const uchar* row = bits + rowBytes * uint64_t(topDown ? y : ih - 1 - y);
            for (int x = 0; x < iw; ++x) {
                int idx = (row[x >> 3] >> (7 - (x & 7))) & 1;
                if (!white[idx])
                    b.SetPixel(x, y, clBlack);
            }
        }
        out = b;
        return true;
    }
    TBitmap b(iw, ih, false);
    QImage& img = b.Image();
    for (int y = 0; y < ih; ++y) {
        const uchar* row = bits + rowBytes * uint64_t(topDown ? y : ih - 1 - y);
        uint32_t* d = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < iw; ++x) {
            switch (bpp) {
            case 4: d[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F]; break;
            case 8: d[x] = palette[row[x]]; break;
            default: {
                const uchar* p = row + 3 * x;
                d[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
            }
        }
    }
    out = b;
    return true;
}

bool ReadBmpFile(const QString& fileName, TBitmap& out, QString* error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(fileName);
        return false;
    }
    // Nothing larger than the largest picture allowed plus its headers.
    const qint64 limit = qint64(MaxBmpSide) * MaxBmpSide * 4 + 65536;
    if (f.size() > limit) {
        if (error)
            *error = QStringLiteral("Die Bitmap in %1 ist zu groß (höchstens %2 × %2 Bildpunkte).")
                         .arg(fileName)
                         .arg(MaxBmpSide);
        return false;
    }
    return DecodeBmp(f.readAll(), fileName, out, error);
}

QByteArray EncodeMonoBmp(const TBitmap& bmp)
{
    int w = bmp.Width(), h = bmp.Height();
    if (w <= 0 || h <= 0)
        return QByteArray();
    uint32_t rowBytes = uint32_t((w + 31) / 32) * 4;
    uint32_t imageSize = rowBytes * uint32_t(h);
    QByteArray d;
    d.reserve(int(62 + imageSize));
    d.append("BM", 2);
    put32(d, 62 + imageSize);
    put32(d, 0);
    put32(d, 62);
    put32(d, 40);
    put32(d, uint32_t(w));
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
    TBitmap mono(bmp);
    mono.SetMonochrome(true);
    const QImage& img = mono.Image();
    QByteArray row(int(rowBytes), '\0');
    for (int y = h - 1; y >= 0; --y) {
        row.fill('\0');
        const uchar* s = img.constScanLine(y);
        for (int i = 0; i < (w + 7) / 8; ++i)
            row[i] = char(s[i]);
        if (w % 8) // bits past the last pixel are zero
            row[(w - 1) / 8] = char(uchar(row[(w - 1) / 8]) & uchar(0xFF << (8 - w % 8)));
        d.append(row);
    }
    return d;
}

bool WriteBmpFile(const QString& fileName, const TBitmap& bmp, QString* error)
{
    QByteArray bytes = EncodeMonoBmp(bmp);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Eine leere Bitmap kann nicht gespeichert werden.");
        return false;
    }
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fileName);
        return false;
    }
    return true;
}
