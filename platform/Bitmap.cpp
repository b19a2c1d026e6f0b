/*
 * Holds a picture as a QImage, either one bit per pixel in black and white or 32-bit colour, and
 * converts between these forms, packed device bits and BMP files. The canvas is made on demand and
 * points at the m_image member itself, so methods may replace the image's contents while the
 * canvas stays attached. In the monochrome form a set bit is white and the leftmost pixel is the
 * top bit of its byte. New areas start white in both forms.
 */
#include "platform/Bitmap.h"

#include <QPainter>
#include <cstring>

#include "platform/BmpFile.h"

QImage NewMonoImage(int w, int h)
{
    // An empty size gives a null image, which callers have to expect before touching scan lines.
    if (w <= 0 || h <= 0)
        return QImage();
    QImage img(w, h, QImage::Format_Mono);
    img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    img.fill(1);
    return img;
}

static QImage newColourImage(int w, int h)
{
    if (w <= 0 || h <= 0)
        return QImage();
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    return img;
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, bool monochrome)
    : m_image(monochrome ? NewMonoImage(width, height) : newColourImage(width, height))
{
}

// Copies the picture but not the canvas, which would point into the other bitmap. QImage shares
// its data until one side writes, so a copy is cheap. Assignment likewise leaves this bitmap's own
// canvas in place.
TBitmap::TBitmap(const TBitmap& other) : m_image(other.m_image)
{
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other)
        m_image = other.m_image;
    return *this;
}

TBitmap::~TBitmap() = default;

TCanvas* TBitmap::Canvas()
{
    if (!m_canvas)
        m_canvas = std::make_unique<TCanvas>(&m_image);
    return m_canvas.get();
}

// Keeps the part common to the old and new size, from the top-left corner. Negative sizes count as
// 0, and an unchanged size returns before anything is copied.
void TBitmap::SetSize(int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == Width() && h == Height())
        return;
    bool mono = Monochrome();
    QImage next = mono ? NewMonoImage(w, h) : newColourImage(w, h);
    if (!next.isNull() && !m_image.isNull()) {
        int cw = std::min(w, Width()), ch = std::min(h, Height());
        for (int y = 0; y < ch; ++y) {
            if (mono) {
                const uchar* s = m_image.constScanLine(y);
                uchar* d = next.scanLine(y);
                // Whole bytes are copied at once, the remaining pixels bit by bit. For cw = 13,
                // one byte is copied and pixels 8 to 12 are merged, which leaves the other three
                // bits of the second byte white.
                std::memcpy(d, s, size_t(cw / 8));
                for (int x = cw / 8 * 8; x < cw; ++x) {
                    uchar bit = uchar(0x80 >> (x & 7));
                    d[x >> 3] = uchar((d[x >> 3] & ~bit) | (s[x >> 3] & bit));
                }
            } else {
                std::memcpy(next.scanLine(y), m_image.constScanLine(y), size_t(cw) * 4);
            }
        }
    }
    m_image = next;
}

void TBitmap::SetMonochrome(bool value)
{
    if (value == Monochrome() || m_image.isNull()) {
        if (m_image.isNull() && value != Monochrome())
            m_image = QImage(); // an empty bitmap stays empty
        return;
    }
    int w = Width(), h = Height();
    if (value) {
        QImage mono = NewMonoImage(w, h);
        for (int y = 0; y < h; ++y) {
            const uint32_t* s = reinterpret_cast<const uint32_t*>(m_image.constScanLine(y));
            uchar* d = mono.scanLine(y);
            // NewMonoImage returns white rows; they are cleared because the loop below sets just
            // the white pixels.
            std::memset(d, 0, size_t(mono.bytesPerLine()));
            // Pure white becomes a set bit and any other colour black, even 0xFEFEFE. The mask
            // ignores the unused top byte of RGB32.
            for (int x = 0; x < w; ++x)
                if ((s[x] & 0xFFFFFF) == 0xFFFFFF)
                    d[x >> 3] |= uchar(0x80 >> (x & 7));
        }
        m_image = mono;
    } else {
        QImage col(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            const uchar* s = m_image.constScanLine(y);
            uint32_t* d = reinterpret_cast<uint32_t*>(col.scanLine(y));
            // Pixel 10 is read from byte 1, bit 5: 10 >> 3 is 1 and 7 - (10 & 7) is 5.
            for (int x = 0; x < w; ++x)
                d[x] = ((s[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
        }
        m_image = col;
    }
}

TColor TBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return CLR_INVALID;
    if (Monochrome())
        return ((m_image.constScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1) ? clWhite : clBlack;
    return FromRgb32(reinterpret_cast<const uint32_t*>(m_image.constScanLine(y))[x]);
}

void TBitmap::SetPixel(int x, int y, TColor c)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    // The same rule as in SetMonochrome: white sets the bit, any other colour clears it.
    if (Monochrome()) {
        uchar* row = m_image.scanLine(y);
        uchar bit = uchar(0x80 >> (x & 7));
        if ((c & 0xFFFFFF) == 0xFFFFFF)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= uchar(~bit);
        return;
    }
    reinterpret_cast<uint32_t*>(m_image.scanLine(y))[x] = ToRgb32(c);
}

QByteArray TBitmap::GetBitmapBits() const
{
    int w = Width(), h = Height();
    // Device rows are padded to 16 bits, unlike QImage's 32: a width of 16 takes 2 bytes, a width
    // of 17 takes 4. Rows are therefore copied one at a time.
    int rowBytes = 2 * ((w + 15) / 16);
    QByteArray out(DDBByteCount(w, h), '\0');
    // A one-bit image with another colour table would give wrong bits if copied raw, so it takes
    // the pixel loop below.
    const bool plainMono = m_image.format() == QImage::Format_Mono && m_image.colorCount() == 2 &&
                           m_image.color(0) == qRgb(0, 0, 0) && m_image.color(1) == qRgb(255, 255, 255);
    if (plainMono) {
        // The bits of a black-and-white image are the device bits already;
        // only the bits past the last pixel are cleared.
        const int bytes = (w + 7) / 8;
        for (int y = 0; y < h; ++y) {
            uchar* d = reinterpret_cast<uchar*>(out.data()) + size_t(y) * rowBytes;
            std::memcpy(d, m_image.constScanLine(y), size_t(bytes));
            // For w = 13, two bytes are used and the mask is 0xF8, keeping the top five bits of
            // the second.
            if (w % 8)
                d[bytes - 1] &= uchar(0xFF << (8 - w % 8));
        }
        return out;
    }
    for (int y = 0; y < h; ++y) {
        uchar* d = reinterpret_cast<uchar*>(out.data()) + size_t(y) * rowBytes;
        for (int x = 0; x < w; ++x)
            if (Pixel(x, y) == clWhite)
                d[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return out;
}

bool TBitmap::SetBitmapBits(int w, int h, const QByteArray& bits)
{
    // The length is checked before any row is read; a rejected call leaves the picture as it was,
    // and surplus bytes are ignored.
    if (w < 0 || h < 0 || bits.size() < DDBByteCount(w, h))
        return false;
    QImage img = NewMonoImage(w, h);
    int rowBytes = 2 * ((w + 15) / 16);
    for (int y = 0; y < h; ++y) {
        const uchar* s = reinterpret_cast<const uchar*>(bits.constData()) + size_t(y) * rowBytes;
        uchar* d = img.scanLine(y);
        std::memcpy(d, s, size_t((w + 7) / 8));
        // For w = 13 this sets the low three bits (0x07) of the second byte, so the spare bits are
        // white as in a new image.
        if (w % 8) // the bits past the last pixel are not part of the picture
            d[w / 8] |= uchar(0xFF >> (w % 8));
    }
    m_image = img;
    return true;
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    QString error;
    // Reading into a separate bitmap keeps the present picture when the file cannot be read and
    // the exception is thrown.
    TBitmap loaded;
    if (!ReadBmpFile(fileName, loaded, &error))
        throw EInvalidGraphic(error);
    m_image = loaded.m_image;
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    QString error;
    if (!WriteBmpFile(fileName, *this, &error))
        throw EInOutError(error);
}

QImage TBitmap::ToImage() const
{
    if (m_image.isNull())
        return QImage();
    return m_image.convertToFormat(QImage::Format_RGB32);
}

TBitmap TBitmap::FromImage(const QImage& image)
{
    TBitmap b;
    if (image.isNull())
        return b;
    // Transparency has no place in RGB32, so such an image is painted over white: a fully
    // transparent pixel becomes white.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(0xFFFFFFFFu);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        // The painter has to let go of the image before it is handed to the bitmap.
        p.end();
        b.m_image = flat;
    } else {
        b.m_image = image.convertToFormat(QImage::Format_RGB32);
    }
    return b;
}
