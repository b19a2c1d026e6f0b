/*
 * Computes the scales, boxes and points for showing and printing the plan from page size,
 * resolution and zoom. The functions keep no state, so they can be called in any order.
 */
#include "output/PageLayout.h"

#include <algorithm>

#include "platform/Types.h"

std::optional<PageBox> LayoutPageBox(int pageWidth, int pageHeight, int logPixelsX, int logPixelsY,
                                     const TRect& clientBox)
{
    if (pageWidth <= 0 || pageHeight <= 0 || logPixelsX <= 0 || logPixelsY <= 0)
        return std::nullopt;
    const int cw = clientBox.Width(), ch = clientBox.Height();
    if (cw <= 10 || ch <= 10)
        return std::nullopt;
    const double aspect = double(logPixelsX) / double(logPixelsY);
    // The width counted in units of the vertical resolution.
    const int W = RoundHalfEven(pageWidth / aspect);
    const int H = pageHeight;
    PageBox box;
    // Fits the height first and falls back to the width if the box is too wide. A page of 4800 x
    // 6600 at equal resolutions in a 510 x 670 client box gets scale 10 and a box of 480 x 660; in
    // one 410 wide it gets scale 12 and 400 x 550.
    box.PageScale = H / double(ch - 10);
    int boxW = Trunc(W / box.PageScale);
    int boxH = Trunc(H / box.PageScale);
    if (cw - 10 < boxW) {
        box.PageScale = W / double(cw - 10);
        boxW = Trunc(W / box.PageScale);
        boxH = Trunc(H / box.PageScale);
    }
    box.Bounds = Bounds(clientBox.Left + Div(cw - boxW, 2), clientBox.Top + Div(ch - boxH, 2), boxW, boxH);
    return box;
}

PrintMapping PrintoutMapping(double scale, int logPixelsX, int logPixelsY, int position)
{
    PrintMapping m;
    if (scale == 1.0 && logPixelsX > 0 && logPixelsY > 0)
        m.Aspect = double(logPixelsX) / double(logPixelsY);
    // A canvas finer than a hundredth of a printer pixel has no sound scale;
    // one step keeps the divisions defined.
    const int t = std::max(1, Trunc(scale * 100.0));
    m.Zoom = position / double(t);
    // At scale 1.0, 600 x 300 dpi and position 200 the window is 50 x 100 and the viewport 200 x
    // 200: 4 device pixels per plan pixel across, 2 down.
    m.WindowExt = Point(std::max(1, Trunc(scale / m.Aspect * 100.0)), t);
    m.ViewportExt = Point(position, position);
    return m;
}

int WholeStepDown(int position)
{
    return Div(position, 100) * 100;
}

int WholeStepNearest(int position)
{
    // 250 becomes 200, but 350 becomes 400.
    return RoundHalfEven(position / 100.0) * 100;
}

double PanFactor(double pageScale, int position)
{
    return pageScale * 100.0 / position;
}

TPoint PanPoint(double factor, int x, int y)
{
    return Point(ToInt16(Trunc(factor * x)), ToInt16(Trunc(factor * y)));
}

TPoint PrintAreaSize(int pageWidth, int pageHeight, int position)
{
    if (position <= 0)
        return Point(0, 0);
    // A higher zoom covers less of the plan: a page 4800 wide spans 2400 at 200 per cent.
    return Point(Trunc(pageWidth / double(position) * 100.0), Trunc(pageHeight / double(position) * 100.0));
}
