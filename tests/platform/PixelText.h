#pragma once

#include <QImage>
#include <string>

#include "platform/Bitmap.h"

// Pixels of a region as text, one line per row: '#' black, '.' white, 'o' other.
inline std::string PixelText(const TBitmap& b, int x0, int y0, int w, int h)
{
    std::string s;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            TColor c = b.Pixel(x, y);
            s += c == clBlack ? '#' : c == clWhite ? '.' : 'o';
        }
        s += '\n';
    }
    return s;
}

inline std::string Rows(std::initializer_list<const char*> rows)
{
    std::string s;
    for (const char* r : rows) {
        s += r;
        s += '\n';
    }
    return s;
}
