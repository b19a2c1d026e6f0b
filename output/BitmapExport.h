#pragma once

#include "platform/Canvas.h"

// The union of two rectangles by the Windows rule: an empty rectangle (no
// width or no height) adds nothing; both empty give the empty (0, 0, 0, 0).
TRect UnionRect(const TRect& A, const TRect& B);
