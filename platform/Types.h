#pragma once

#include <QFlags>
#include <cstdint>

// Number rules of the original: 16-bit fields wrap like the machine did,
// integer division truncates toward zero, reals round halves to even.
inline int16_t ToInt16(int v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned>(v)));
}

// Integer division toward zero (C++ already truncates; named for the call sites).
inline int Div(int a, int b)
{
    return a / b;
}

// Rounds a real to the nearest integer, an exact half to the even neighbour.
int RoundHalfEven(double v);

// Truncates a real toward zero.
inline int Trunc(double v)
{
    return static_cast<int>(v);
}

// The held keys and buttons of a mouse or key event.
enum TShiftFlag {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

enum TMouseButton { mbLeft, mbRight, mbMiddle };
