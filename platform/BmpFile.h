#pragma once

#include <QByteArray>
#include <QString>

class TBitmap;

// Windows BMP files. Reading takes the BMP format only (1, 4, 8, 16, 24,
// 32 bits, RLE, either row order); a 1-bit file gives a monochrome bitmap
// (a palette entry of pure white is white, every other black), the rest
// colour. Writing always gives the 1-bit form with a black/white colour
// table, bottom-up rows padded to 4 bytes with zeros.
constexpr int MaxBmpSide = 8192;

// On failure `out` is untouched and `error` holds a German message naming `name`.
bool DecodeBmp(const QByteArray& data, const QString& name, TBitmap& out, QString* error);
bool ReadBmpFile(const QString& fileName, TBitmap& out, QString* error);

// The 1-bit file of the bitmap (through the monochrome rule); empty for an empty bitmap.
QByteArray EncodeMonoBmp(const TBitmap& bmp);
// Written whole through a temporary file beside the target.
bool WriteBmpFile(const QString& fileName, const TBitmap& bmp, QString* error);
