/*
 * Draws one 32 x 32 grid tile and works out where copies of it must go to fill the visible area.
 * Both functions rely on the same tile size, so marks run on across tile borders when the spacing
 * divides 32.
 */
#include "editor/GridTile.h"

#include "platform/Types.h"

TBitmap MakeGridTile(int spacing, bool dots)
{
    TBitmap tile(32, 32);
    if (spacing <= 0)
        spacing = 16;
    // Index of the last mark: spacing 8 gives 3, so marks stand at 0, 8, 16 and 24.
    const int n = Div(31, spacing);
    TCanvas* c = tile.Canvas();
    if (dots) {
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                c->SetPixels(j * spacing, i * spacing, clBlack);
    } else {
        c->Pen.Style = psSolid;
        c->Pen.Color = clBlack;
        c->Pen.Width = 1;
        c->Pen.Mode = pmCopy;
        for (int i = 0; i <= n; ++i) {
            c->MoveTo(i * spacing, 0);
            c->LineTo(i * spacing, 32);
        }
        for (int i = 0; i <= n; ++i) {
            c->MoveTo(0, i * spacing);
            c->LineTo(32, i * spacing);
        }
    }
    tile.SetMonochrome(true);
    return tile;
}

std::vector<TPoint> GridTileOrigins(int scrollX, int scrollY, int clientWidth, int clientHeight)
{
    // Indices run to nx inclusive: width 100 gives 5 columns, 160 pixels, enough even when the
    // first starts 31 pixels early.
    const int nx = Div(clientWidth, 32) + 1;
    const int ny = Div(clientHeight, 32) + 1;
    const int x0 = scrollX - scrollX % 32, y0 = scrollY - scrollY % 32;
    std::vector<TPoint> origins;
    origins.reserve(size_t(nx + 1) * size_t(ny + 1));
    for (int i = 0; i <= ny; ++i)
        for (int j = 0; j <= nx; ++j)
            origins.push_back(Point(j * 32 + x0, i * 32 + y0));
    return origins;
}
