/*
 * Crops, turns, mirrors and shifts part symbols and recognises the free ends of their lines.
 * Turning, mirroring and shifting give remapped a canvas size and a rule for each pixel's new
 * place, and get a new bitmap back; TrimBitmap replaces its argument instead. Copying accepts any
 * non-white pixel as black, while TrimBitmap's scan and HasDrawing accept only exact black.
 */
#include "elements/Symbol.h"

#include <algorithm>
#include <cstdlib>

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

} // namespace

TPoint TrimBitmap(TBitmap& B)
{
    const int w = B.Width(), h = B.Height();
    // Only exactly black counts as drawing while scanning.
    auto rowHas = [&](int y) {
        for (int x = 0; x < w; ++x)
            if (B.Pixel(x, y) == clBlack)
                return true;
        return false;
    };
    auto colHas = [&](int x) {
        for (int y = 0; y < h; ++y)
            if (B.Pixel(x, y) == clBlack)
                return true;
        return false;
    };
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < h && top < 0; ++y)
        if (rowHas(y))
            top = y;
    for (int y = h - 1; y >= 0 && bottom < 0; --y)
        if (rowHas(y))
            bottom = y;
    for (int x = 0; x < w && left < 0; ++x)
        if (colHas(x))
            left = x;
    for (int x = w - 1; x >= 0 && right < 0; --x)
        if (colHas(x))
            right = x;
    // A drawing in columns 6..13 gets left = 4 and a width of 10. Without black all four edges are
    // still -1; left and top become 0 here, which makes both sizes 2.
    left = Div(left, 4) * 4;
    top = Div(top, 4) * 4;
    const int nh = std::abs(bottom - top) + 1;
    const int nw = std::abs(right - left) + 1;
    TBitmap out(nw, nh, true);
    // Without black the source rectangle is empty and nothing is copied.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (isBlack(B, x, y))
                out.SetPixel(x - left, y - top, clBlack);
    B = out;
    return {left, top};
}

bool HasDrawing(const TBitmap& B)
{
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            if (B.Pixel(x, y) == clBlack)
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
