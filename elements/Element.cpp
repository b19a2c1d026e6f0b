/*
 * Turns mouse input on one element into marks, hover state and messages; whatever concerns other
 * elements is left to the main window. A left press settles the mark and stores the grab point,
 * moves report their offset from that point, and a release drops the block. m_moveReported links
 * these steps, so that a lost capture cancels only a drag that has reported a move.
 */
#include "elements/Element.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "elements/ElementMessages.h"
#include "platform/Messages.h"
#include "platform/Types.h"

TElement::TElement(QObject* owner) : TPaintBox(owner) {}

QPoint TElement::Snap(QPoint P) const
{
    // With Origin.X = 2, P.x = 11 gives 8 - 2 = 6; P.x = -3 rounds to 0, not -4.
    return {Div(P.x(), 4) * 4 - Origin.X, Div(P.y(), 4) * 4 - Origin.Y};
}

void TElement::SetMarked(bool Value)
{
    if (Value == Marked)
        return;
    Marked = Value;
    Invalidate();
    MarkedChanged();
}

void TElement::SetHidden(bool Value)
{
    // The main window repaints the area through its moving image.
    Hidden = Value;
}

void TElement::SetHighlighted(bool Value)
{
    // With HoverEnabled off the state is frozen: a highlight already set is not cleared either.
    if (!HoverEnabled || Value == Highlighted)
        return;
    Highlighted = Value;
    Repaint();
}

void TElement::SelectIfIntersects(const QRect& R)
{
    // Half-open ranges; an empty or inverted R meets nothing.
    const bool meets = std::max(R.x(), Left()) < std::min(R.x() + R.width(), Left() + Width()) &&
                       std::max(R.y(), Top()) < std::min(R.y() + R.height(), Top() + Height());
    if (!meets)
        return;
    SetMarked(true);
    if (Group > 0)
        SendToMain(UM_MARKGROUP, static_cast<uint16_t>(Group));
}

void TElement::MarkedChanged() {}

void TElement::SendToMain(unsigned Msg, uint16_t WParam, int32_t LParam)
{
    SendMessage(ParentChain(this, 3), Msg, WParam, LParam);
}

void TElement::PopUpAsEditTarget()
{
    if (!Marked) {
        SendToMain(UM_DESELECTALL);
        SetMarked(true);
    }
    EditTarget = true;
    // Both pointers are guarded because the menu or this element may be gone before the timer
    // fires or exec returns.
    QPointer<QMenu> menu = PopupMenu;
    if (!menu)
        return;
    const QPoint at = QCursor::pos();
    QPointer<TElement> self(this);
    QTimer::singleShot(0, menu, [menu, at, self] {
        // A menu closed without a choice must not leave this element the
        // target of the next dialog of its kind.
        if (menu && !menu->exec(at) && self)
            self->EditTarget = false;
    });
}

void TElement::MouseDown(TMouseButton, TShiftState Shift, int X, int Y)
{
    if (!(Shift & ssLeft))
        return;
    m_moveReported = false;
    SendToMain(UM_DESELECTLIB);
    GrabPoint = {ToInt16(X), ToInt16(Y)};
    if (Shift & ssShift) {
        // The mark is toggled first, so the group message below follows the new state.
        SetMarked(!Marked);
        if (Group > 0)
            SendToMain(Marked ? UM_MARKGROUP : UM_UNMARKGROUP, static_cast<uint16_t>(Group));
    } else {
        // A marked element keeps the others marked, so the block can be dragged.
        if (!Marked) {
            SendToMain(UM_DESELECTALL);
            SetMarked(true);
        }
        if (Group > 0)
            SendToMain(UM_MARKGROUP, static_cast<uint16_t>(Group));
    }
    // The main window needs the block's bounds before any drag.
    SendToMain(UM_CALCSELRECT);
}

void TElement::MouseMove(TShiftState Shift, int X, int Y)
{
    if (Shift & ssLeft) {
        int dx = X - GrabPoint.X;
        int dy = Y - GrabPoint.Y;
        // Without Ctrl the offset moves in steps of 4, toward zero: 7 gives 4, -7 gives -4.
        if (!(Shift & ssCtrl)) {
            dx = Div(dx, 4) * 4;
            dy = Div(dy, 4) * 4;
        }
        const TSmallPoint d{ToInt16(dx), ToInt16(dy)};
        // Only a changed offset is sent: grabbed at 10, X = 14 and X = 17 both give 4.
        if (d != LastDrag) {
            m_moveReported = true;
            SendToMain(UM_MOVEOBJECTS, 0, PackDragOffset(d.X, d.Y));
            LastDrag = d;
        }
    }
    if (!Highlighted) {
        SendToMain(UM_CLEARHOVER);
        SetHighlighted(true);
    }
}

void TElement::MouseUp(TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft) {
        // Cleared before the drop, so a capture loss that follows the release does not cancel the
        // move.
        m_moveReported = false;
        SendToMain(UM_DROPOBJECTS);
    }
}

void TElement::CaptureLost()
{
    if (!m_moveReported)
        return;
    m_moveReported = false;
    SendToMain(UM_CANCELMOVE);
}
