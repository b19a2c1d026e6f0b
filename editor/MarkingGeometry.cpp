/*
 * Computes rectangles, move distances and scroll positions for marking and dragging, from the
 * arguments alone and without shared state.
 */
#include "editor/MarkingGeometry.h"

#include <algorithm>

#include "platform/Types.h"

TRect UnionRectOf(const TRect& A, const TRect& B)
{
    if (A.IsEmpty())
        return B.IsEmpty() ? TRect{} : B;
    if (B.IsEmpty())
        return A;
    return Rect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                std::max(A.Bottom, B.Bottom));
}

TRect OrderedBand(int X1, int Y1, int X2, int Y2)
{
    if (X1 > X2)
        std::swap(X1, X2);
    if (Y1 > Y2)
        std::swap(Y1, Y2);
    return Rect(X1, Y1, X2, Y2);
}

TPoint ClampedMove(const TRect& Extents, TPoint BoxPos, int dx, int dy)
{
    // Extents.Left 5, dx -8 and BoxPos.X 2 give dx = -3, which puts the left edge at 2.
    if (Extents.Left + dx < 0)
        dx = BoxPos.X - Extents.Left;
    if (Extents.Top + dy < 0)
        dy = BoxPos.Y - Extents.Top;
    return Point(dx, dy);
}

QVector<int> AutoScrollSteps(int BoxNear, int BoxSize, int ClientSize, int Position, int MaxPos)
{
    QVector<int> steps;
    auto step = [&](int by) {
        // The max keeps clamp's upper bound from falling below its lower one, which is undefined;
        // at a limit the unchanged position is still appended.
        Position = std::clamp(Position + by, 0, std::max(0, MaxPos));
        steps << Position;
    };
    // An image from 10, 400 long, in a 400-pixel view at position 0 meets both tests: 4, then 0.
    if (ToInt16(BoxNear + BoxSize) > ToInt16(ClientSize + Position - 16))
        step(4);
    if (ToInt16(Position + 16) > ToInt16(BoxNear))
        step(-4);
    return steps;
}
