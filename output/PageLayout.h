#pragma once

#include <optional>

#include "platform/Canvas.h"

// The arithmetic of the print preview and of the print-area frame, free of
// widgets. Positions are the zoom in per cent (100 ... 5000).

// The page picture in the preview's client box: the paper's proportions,
// as large as fits with 5 pixels free on each side, centred.
struct PageBox {
    double PageScale = 1.0; // printer pixels per page-box pixel
    TRect Bounds;           // in the client box's parent
};

// Empty when there is no page to show or the client box is 10 pixels or
// less across or down, so the caller keeps its previous layout.
std::optional<PageBox> LayoutPageBox(int pageWidth, int pageHeight, int logPixelsX, int logPixelsY,
                                     const TRect& clientBox);

// How a printout scales the plan onto a canvas of the given scale (1.0 the
// printer itself, else printer pixels per canvas pixel).
struct PrintMapping {
    double Aspect = 1.0; // horizontal over vertical resolution; 1.0 off the printer
    double Zoom = 1.0;   // device pixels per plan pixel, vertically
    TPoint WindowExt;    // the anisotropic mapping of texts and dots
    TPoint ViewportExt;
};
PrintMapping PrintoutMapping(double scale, int logPixelsX, int logPixelsY, int position);

// The whole-step zoom: down to a multiple of 100 (the bar's own change) ...
int WholeStepDown(int position);
// ... and to the nearest one, halves to even (switching to whole steps).
int WholeStepNearest(int position);

// Plan pixels per page-box pixel while panning.
double PanFactor(double pageScale, int position);
// A page-box point in plan pixels, truncated and kept to 16 bits.
TPoint PanPoint(double factor, int x, int y);

// Width and height in surface pixels of one printed page at the zoom.
TPoint PrintAreaSize(int pageWidth, int pageHeight, int position);
