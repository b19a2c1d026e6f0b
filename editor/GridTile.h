#pragma once

#include <vector>

#include "platform/Bitmap.h"

// One 32 x 32 tile of the visible grid, black marks on white, monochrome:
// a dot or a crossing of lines every `spacing` pixels (4, 8, 16 or 32),
// the first at the tile's origin.
TBitmap MakeGridTile(int spacing, bool dots);

// The tiles' top-left corners in surface pixels: a 32-pixel lattice
// anchored at the surface's origin, covering the visible area that starts
// at the scroll position and has the client's size.
std::vector<TPoint> GridTileOrigins(int scrollX, int scrollY, int clientWidth, int clientHeight);
