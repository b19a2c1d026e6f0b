#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>

#include "platform/Canvas.h"
#include "platform/Controls.h"

// A point held as two signed 16-bit coordinates, as the element fields and
// records keep them.
struct TSmallPoint {
    int16_t X = 0;
    int16_t Y = 0;
    bool operator==(const TSmallPoint&) const = default;
};

// Colours of the colour rule.
namespace ElementColors {
constexpr TColor Black = clBlack;
constexpr TColor Red = clRed;
constexpr TColor Silver = clSilver;
constexpr TColor Magenta = clFuchsia;
}

// The ink colour of an element: red when marked, silver when hovered,
// magenta when both, black otherwise.
constexpr TColor ElementColor(bool marked, bool highlighted)
{
    if (marked)
        return highlighted ? ElementColors::Magenta : ElementColors::Red;
    return highlighted ? ElementColors::Silver : ElementColors::Black;
}

// Base of every schematic and library element: a graphic control on its
// panel that marks itself on a press and reports everything list-wide to
// the main window (Parent.Parent.Parent) by message.
class TElement : public TPaintBox {
    Q_OBJECT
public:
    explicit TElement(QObject* owner = nullptr);

    // Last offset reported by UM_MOVEOBJECTS; deliberately kept across presses.
    TSmallPoint LastDrag;
    bool SnapToGrid = true;
    // Element-local point of the last left press.
    TSmallPoint GrabPoint;
    // Offset of the reference point from the top-left corner.
    TSmallPoint Origin;
    bool HoverEnabled = true;
    int16_t Group = 0;
    bool EditTarget = false;

    // Top-left position that puts the reference point on the 4-pixel grid
    // point of P, rounding toward zero.
    QPoint Snap(QPoint P) const;

    void SetMarked(bool Value);
    bool GetMarked() const { return Marked; }
    void SetHidden(bool Value);
    bool GetHidden() const { return Hidden; }
    void SetHighlighted(bool Value);
    bool GetHighlighted() const { return Highlighted; }

    // Marks the element (and its group) when R, given as Qt's x, y, width,
    // height, overlaps its bounds. A band from (X1, Y1) to (X2, Y2), right
    // and bottom exclusive, is QRect(X1, Y1, X2 - X1, Y2 - Y1).
    void SelectIfIntersects(const QRect& R);

    // Called by SetMarked after the mark changed.
    virtual void MarkedChanged();

    // The colour the element paints in now.
    TColor InkColor() const { return ElementColor(Marked, Highlighted); }

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The press will not be released here: a move it reported is dropped
    // by the main window, uncommitted (UM_CANCELMOVE).
    void CaptureLost() override;

protected:
    // Sends to the main window through the parent chain.
    void SendToMain(unsigned Msg, uint16_t WParam = 0, int32_t LParam = 0);
    // A right press of a kind with a popup: unless marked already, unmark
    // everything and mark this element alone (not its group, no extents);
    // flag it as the edit target; pop up PopupMenu at the cursor. The menu
    // opens once the running mouse handler has returned, so a command that
    // frees this element (Löschen) never frees it under its own handler.
    // The kinds that pop up this way clear AutoPopup.
    void PopUpAsEditTarget();

    bool Marked = false;
    bool Hidden = false;
    bool Highlighted = false;

private:
    // UM_MOVEOBJECTS went out since the left press.
    bool m_moveReported = false;
};
