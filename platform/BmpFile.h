#pragma once

#include <QByteArray>
#include <QString>

class TBitmap;

// Windows BMP files. Reading takes every depth of the format (1, 4 and 8
// bits with a colour table, 4 and 8 bits run-length coded, 16 and 32 bits
// with their colour masks, 24 bits; either row order) and gives a monochrome
// bitmap: a pixel is white when it is pure white laid on white, so a fully
// transparent pixel is white and every other colour black. Writing always
// gives the 1-bit form with a black/white colour table, bottom-up rows
// padded to 4 bytes with zeros.
constexpr int MaxBmpSide = 8192;

// On failure `out` is untouched and `error` holds a German message naming `name`.
bool DecodeBmp(const QByteArray& data, const QString& name, TBitmap& out, QString* error);
bool ReadBmpFile(const QString& fileName, TBitmap& out, QString* error);

// The 1-bit file of the bitmap (through the monochrome rule); empty for an empty bitmap.
QByteArray EncodeMonoBmp(const TBitmap& bmp);
// Written whole through a temporary file beside the target.
bool WriteBmpFile(const QString& fileName, const TBitmap& bmp, QString* error);
