#pragma once

#include <memory>

#include "platform/Bitmap.h"

// A part's symbol as the original's device bitmap handle: monochrome, black
// drawing on white. A handle never changes once made; an operation on the
// symbol makes a new one, and the old bitmap goes with its last holder.
using HBITMAP = std::shared_ptr<const TBitmap>;

// The computations behind the part's symbol operations, on plain bitmaps.
// Results are monochrome; new area is white.

// Crops B to its drawing (the pixels that are exactly black), the left and
// top edges rounded down to multiples of 4 so that the drawing keeps its
// 4-pixel grid. A bitmap without black becomes 2 x 2 white. Returns the
// crop's top-left corner in B's former coordinates.
TPoint TrimBitmap(TBitmap& B);
// B holds at least one pixel that is exactly black (what TrimBitmap keeps).
bool HasDrawing(const TBitmap& B);

// A quarter turn clockwise onto an (H + 3) x (W + 3) canvas: pixel (x, y)
// goes to (H - 1 - y + f, x), f being 0..3 so that rows on the 4-pixel grid
// land on grid columns. Not cropped.
TBitmap TurnedBitmap(const TBitmap& Old);

TBitmap MirroredLeftRight(const TBitmap& Old);
TBitmap MirroredTopBottom(const TBitmap& Old);

// Old drawn at (dx, dy) onto a canvas 3 pixels wider and higher. A shift
// above 3 widens the canvas so that the drawing stays whole; a negative
// shift is taken as 0, since the canvas cannot reach left of or above the
// part's corner.
TBitmap ShiftedBitmap(const TBitmap& Old, int dx, int dy);

// True for a black pixel with exactly one black neighbour among its four
// (outside the bitmap counts as white): the free end of a one-pixel line.
bool IsPinEndOf(const TBitmap& B, int X, int Y);
