#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

#include "platform/Canvas.h"
#include "platform/Exceptions.h"

// A bitmap file that cannot be read as one.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// The original's bitmap object: colour (32-bit) or monochrome (one bit per
// pixel, 0 black, 1 white), with its own canvas. New and added area is white.
class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height, bool monochrome = false);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap();

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool Empty() const { return m_image.isNull(); }
    // Resizing keeps the content at the top-left.
    void SetWidth(int w) { SetSize(w, Height()); }
    void SetHeight(int h) { SetSize(Width(), h); }
    void SetSize(int w, int h);

    bool Monochrome() const { return m_image.format() == QImage::Format_Mono; }
    // Pure white stays white, every other colour becomes black.
    void SetMonochrome(bool value);

    TCanvas* Canvas();

    TColor Pixel(int x, int y) const; // CLR_INVALID outside
    void SetPixel(int x, int y, TColor c);

    // Device-dependent bits of the monochrome form: rows of whole 16-bit
    // words, top row first, leftmost pixel in the most significant bit.
    static int DDBByteCount(int w, int h) { return 2 * ((w + 15) / 16) * h; }
    QByteArray GetBitmapBits() const;
    // Becomes a monochrome w x h bitmap from bits; false (unchanged) when too few bytes.
    bool SetBitmapBits(int w, int h, const QByteArray& bits);

    // Windows BMP files; errors are raised as the class library's exceptions.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    // 32-bit colour copy (clipboard, display); images with alpha are laid on white.
    QImage ToImage() const;
    static TBitmap FromImage(const QImage& image);

    // Format_RGB32 or Format_Mono (colour table black, white).
    const QImage& Image() const { return m_image; }
    QImage& Image() { return m_image; }

private:
    QImage m_image;
    std::unique_ptr<TCanvas> m_canvas;
};

// Format_Mono image, index 0 black and 1 white, all white.
QImage NewMonoImage(int w, int h);
