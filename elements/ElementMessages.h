#pragma once

#include <cstdint>

#include "platform/Messages.h"

// Private messages of the main window (and of the symbol editor for
// UM_LABELMOVED). Elements never call the main window; they send these.
constexpr unsigned UM_DESELECTALL = WM_USER + 1;
constexpr unsigned UM_MOVEOBJECTS = WM_USER + 2;
constexpr unsigned UM_CALCSELRECT = WM_USER + 3;
constexpr unsigned UM_DROPOBJECTS = WM_USER + 4;
constexpr unsigned UM_DESELECTLIB = WM_USER + 5;
constexpr unsigned UM_SAVELIBPART = WM_USER + 6;
constexpr unsigned UM_NUMBERPLACEHOLDERS = WM_USER + 7;
constexpr unsigned UM_MARKGROUP = WM_USER + 8;
constexpr unsigned UM_ENDLIBDRAG = WM_USER + 9;
constexpr unsigned UM_SHOWMARKEDCOUNT = WM_USER + 10;
constexpr unsigned UM_UNMARKGROUP = WM_USER + 11;
constexpr unsigned UM_APPLYPARTDATA = WM_USER + 12;
// A move of the marked block whose press lost its release ends undone.
constexpr unsigned UM_CANCELMOVE = WM_USER + 13;
constexpr unsigned UM_CLEARHOVER = WM_USER + 25;
constexpr unsigned UM_LOADGRIDOPTIONS = WM_USER + 31;
constexpr unsigned UM_SAVEGRIDOPTIONS = WM_USER + 32;
constexpr unsigned UM_APPLYLINESTYLE = WM_USER + 101;
constexpr unsigned UM_LABELMOVED = WM_USER + 251;
constexpr unsigned UM_EDITTEXTSTYLE = WM_USER + 252;

// Drag offset of UM_MOVEOBJECTS.
struct TDragOffset {
    int16_t dx = 0;
    int16_t dy = 0;
    bool operator==(const TDragOffset&) const = default;
};

// lParam = dy * 65536 + dx as a wrapping 32-bit sum, so a negative dx
// borrows one from the high word.
constexpr int32_t PackDragOffset(int16_t dx, int16_t dy)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(dy) * 65536 + dx));
}

// The inverse: the low word signed is dx; the high word signed, plus the
// borrow when dx is negative, is dy.
constexpr TDragOffset UnpackDragOffset(int32_t lParam)
{
    const auto u = static_cast<uint32_t>(lParam);
    const auto dx = static_cast<int16_t>(static_cast<uint16_t>(u & 0xFFFFu));
    const auto high = static_cast<uint16_t>(u >> 16);
    const auto dy = static_cast<int16_t>(static_cast<uint16_t>(high + ((u & 0x8000u) ? 1u : 0u)));
    return {dx, dy};
}
