#include "elements/Symbol.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "elements/Records.h"
#include "platform/Types.h"

namespace {

bool isBlack(const TBitmap& B, int x, int y)
{
    TColor c = B.Pixel(x, y);
    // CLR_INVALID marks a pixel that cannot be read and counts as white, so IsPinEndOf may ask for
    // neighbours beyond the edge.
    return c != CLR_INVALID && (c & 0xFFFFFF) != clWhite;
}

// Copies every non-white pixel of Old into the white monochrome bitmap New
// at the place `to` gives.
template <class To>
TBitmap remapped(const TBitmap& Old, int w, int h, To to)
{
    TBitmap New(w, h, true);
    for (int y = 0; y < Old.Height(); ++y)
        for (int x = 0; x < Old.Width(); ++x)
            if (isBlack(Old, x, y)) {
                TPoint p = to(x, y);
                New.SetPixel(p.X, p.Y, clBlack);
            }
    return New;
}

// The bits of a monochrome row, a byte at a time: the leftmost pixel in
// the most significant bit, 0 for black. The bits past the last pixel are
// whatever the image holds, so every scan masks them off.
uchar lastByteMask(int w)
{
    return w % 8 ? uchar(0xFF << (8 - w % 8)) : uchar(0xFF);
}

bool rowHasBlack(const uchar* row, int w)
{
    const int bytes = (w + 7) / 8;
    int i = 0;
    for (; i + 8 <= bytes - 1; i += 8) {
        uint64_t v;
        std::memcpy(&v, row + i, 8);
        if (v != ~uint64_t(0))
            return true;
    }
    for (; i < bytes - 1; ++i)
        if (row[i] != 0xFF)
            return true;
    return bytes > 0 && (uchar(~row[bytes - 1]) & lastByteMask(w)) != 0;
}

// The pixels that are exactly black, as a monochrome image: a monochrome
// bitmap is that already, a colour one is sorted once.
QImage exactBlack(const TBitmap& B)
{
    if (B.Monochrome() || B.Empty())
        return B.Image();
    const int w = B.Width(), h = B.Height();
    QImage m = NewMonoImage(w, h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(B.Image().constScanLine(y));
        uchar* d = m.scanLine(y);
        for (int x = 0; x < w; ++x)
            if ((s[x] & 0xFFFFFF) == 0)
                d[x >> 3] &= uchar(~(0x80 >> (x & 7)));
    }
    return m;
}

} // namespace

// The scans go over whole bytes of the rows, never pixel by pixel: a large
// white margin costs a compare per eight bytes.
TPoint TrimBitmap(TBitmap& B)
{
    const int w = B.Width(), h = B.Height();
    const QImage exact = exactBlack(B);
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < h && top < 0; ++y)
        if (rowHasBlack(exact.constScanLine(y), w))
            top = y;
    if (top >= 0) {
        bottom = top;
        for (int y = h - 1; y > top; --y)
            if (rowHasBlack(exact.constScanLine(y), w)) {
                bottom = y;
                break;
            }
        // Which columns hold black in any row: the rows' black bits or-ed.
        const int bytes = (w + 7) / 8;
        std::vector<uchar> cols(size_t(bytes), 0);
        for (int y = top; y <= bottom; ++y) {
            const uchar* row = exact.constScanLine(y);
            int i = 0;
            for (; i + 8 <= bytes; i += 8) {
                uint64_t a, r;
                std::memcpy(&a, cols.data() + i, 8);
                std::memcpy(&r, row + i, 8);
                a |= ~r;
                std::memcpy(cols.data() + i, &a, 8);
            }
            for (; i < bytes; ++i)
                cols[size_t(i)] |= uchar(~row[i]);
        }
        cols.back() &= lastByteMask(w);
        int first = 0, last = bytes - 1;
        while (cols[size_t(first)] == 0)
            ++first;
        while (cols[size_t(last)] == 0)
            --last;
        left = first * 8 + std::countl_zero(cols[size_t(first)]);
        right = last * 8 + 7 - std::countr_zero(cols[size_t(last)]);
    }
    left = Div(left, 4) * 4;
    top = Div(top, 4) * 4;
    const int nh = std::abs(bottom - top) + 1;
    const int nw = std::abs(right - left) + 1;
    TBitmap out(nw, nh, true);
    // Without black the source rectangle is empty and nothing is copied.
    if (bottom >= 0) {
        TBitmap content(B);
        content.SetMonochrome(true);
        const QImage& src = content.Image();
        QImage& dst = out.Image();
        const int from = left / 8, shift = left % 8, srcBytes = int(src.bytesPerLine());
        const int outBytes = (nw + 7) / 8;
        for (int y = 0; y < nh; ++y) {
            const uchar* s = src.constScanLine(top + y);
            uchar* d = dst.scanLine(y);
            for (int j = 0; j < outBytes; ++j) {
                const uchar lo = s[from + j];
                const uchar hi = from + j + 1 < srcBytes ? s[from + j + 1] : uchar(0xFF);
                d[j] = shift ? uchar(lo << shift | hi >> (8 - shift)) : lo;
            }
            // Past the crop's right edge lies white, whatever the source holds there.
            d[outBytes - 1] |= uchar(~lastByteMask(nw));
        }
    }
    B = out;
    return {left, top};
}

bool HasDrawing(const TBitmap& B)
{
    const QImage exact = exactBlack(B);
    for (int y = 0; y < B.Height(); ++y)
        if (rowHasBlack(exact.constScanLine(y), B.Width()))
            return true;
    return false;
}

TBitmap TurnedBitmap(const TBitmap& Old)
{
    const int W = Old.Width(), H = Old.Height();
    // For H = 10, f is 3: row 0 lands in column 12 and row 4 in column 8, both multiples of 4.
    // Column 12 is also the last of the H + 3, so nothing is cut off.
    int f = H > 0 ? 4 - (H - 1) % 4 : 0;
    if (f == 4)
        f = 0;
    return remapped(Old, H + 3, W + 3, [&](int x, int y) { return TPoint{H - 1 - y + f, x}; });
}

TBitmap MirroredLeftRight(const TBitmap& Old)
{
    const int w = Old.Width();
    return remapped(Old, w, Old.Height(), [&](int x, int y) { return TPoint{w - 1 - x, y}; });
}

TBitmap MirroredTopBottom(const TBitmap& Old)
{
    const int h = Old.Height();
    return remapped(Old, Old.Width(), h, [&](int x, int y) { return TPoint{x, h - 1 - y}; });
}

TBitmap ShiftedBitmap(const TBitmap& Old, int dx, int dy)
{
    const int W = Old.Width(), H = Old.Height();
    const int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
    return remapped(Old, ShiftedSymbolExtent(W, dx), ShiftedSymbolExtent(H, dy),
                    [&](int x, int y) { return TPoint{x + x0, y + y0}; });
}

bool IsPinEndOf(const TBitmap& B, int X, int Y)
{
    if (!isBlack(B, X, Y))
        return false;
    const int n = isBlack(B, X, Y - 1) + isBlack(B, X, Y + 1) + isBlack(B, X - 1, Y) + isBlack(B, X + 1, Y);
    return n == 1;
}
