/*
 * Under the default rounding mode, nearbyint turns 2.5 into 2 and 3.5 into 4.
 */
#include "platform/Types.h"

#include <cmath>

int RoundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}
