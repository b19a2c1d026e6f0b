#pragma once

#include <QVector>

#include "platform/Canvas.h" // TRect, TPoint

// The rectangle union of the original's graphics system: an empty
// rectangle (no width or no height) adds nothing, and two empty ones give
// (0, 0, 0, 0).
TRect UnionRectOf(const TRect& A, const TRect& B);

// A rubber band from one corner to the opposite one, left <= right and
// top <= bottom.
TRect OrderedBand(int X1, int Y1, int X2, int Y2);

// The move distance (dx, dy) as the moved image may take it: a distance
// that would put the image left of or above the surface keeps the image
// at BoxPos in that direction.
TPoint ClampedMove(const TRect& Extents, TPoint BoxPos, int dx, int dy);

// One axis of the auto-scroll during a move: the scroll positions after
// each step taken, in order (one step forward when the image's far edge
// is within 16 pixels of the visible area's far edge, then one step back
// when its near edge is within 16 pixels of the visible near edge; each
// test sees the position the one before left). Positions stay within
// 0 .. MaxPos; comparisons are signed 16-bit.
QVector<int> AutoScrollSteps(int BoxNear, int BoxSize, int ClientSize, int Position, int MaxPos);
