/*
 * Turns mouse events on the drawing surface into marks, texts, lines and dots, according to the
 * EditMode chosen by the tool buttons. A press stores PressPoint, moves update RubberEnd, and the
 * release turns the two into a selection or a line. Rubber figures and crosshair are toggled, so
 * the same call draws and erases them. RubberDrawn with RubberEnd and CrossDrawn with CrossPos
 * must therefore match what is on screen, and a figure is erased with its old values before they
 * change.
 */
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "editor/Drumo.h"
#include "editor/FigureLayer.h"
#include "editor/SBEx.h"
#include "editor/Text_Dlg.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Buttons.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"

static const int kSurfaceSize = 6000;

void TForm1::SB_StandardClick(TSpeedButton* Sender)
{
    // A crosshair left by line mode would otherwise stay on the surface.
    if (CrossDrawn) {
        DrawCrosshair();
        CrossDrawn = false;
    }
    if (Sender == SB_Standard) {
        EditMode = mdStandard;
        DrumoPaintBox->SetCursor(Qt::ArrowCursor);
        EnableAllObjects(true);
        Timer1->stop();
    } else if (Sender == SB_Text) {
        EditMode = mdText;
        DrumoPaintBox->SetCursor(Qt::CrossCursor);
        EnableAllObjects(true);
        Timer1->stop();
    } else if (Sender == SB_Line) {
        // Elements are disabled in this mode and the crosshair replaces the cursor. The timer runs
        // only here, as it does nothing but clear away a crosshair left behind.
        EditMode = mdLine;
        DrumoPaintBox->SetCursor(Qt::BlankCursor);
        EnableAllObjects(false);
        Timer1->start();
    }
    BTScrollBox->setEnabled(true);
}

// Snaps to a raster of 4 by cutting off, not by rounding to the nearest: (14, 15) becomes (12,
// 12). With Ctrl held the point stays as it is.
QPoint TForm1::GetRasterPos(QPoint P) const
{
    if (CtrlKeyDown())
        return P;
    return QPoint(Div(P.x(), 4) * 4, Div(P.y(), 4) * 4);
}

// Points of new lines and dots stay on the surface while the mouse is
// captured beyond its edge.
static QPoint onSurface(QPoint p)
{
    // Valid coordinates run from 0 to 5999, so -5 becomes 0 and 6003 becomes 5999.
    return QPoint(qBound(0, p.x(), kSurfaceSize - 1), qBound(0, p.y(), kSurfaceSize - 1));
}

void TForm1::DrumoPaintBoxMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button != mbLeft)
        return;
    // The edit commands act on what the user has in front of them: a press
    // on the bare surface ends the library's marks, as one on an element does.
    TMessage lib;
    UMDeselectLib(lib);
    switch (EditMode) {
    case mdStandard:
        // With Shift the old marks stay, and the rubber rectangle adds to them.
        if (!(Shift & ssShift)) {
            TMessage m;
            UMDeselectAll(m);
        }
        PressPoint = QPoint(X, Y);
        break;
    case mdText:
        // An empty text would have no extent to hit, mark or delete.
        if (TextDlg && ShowModal(TextDlg) == mrOk && !TextDlg->E_Text->text().isEmpty()) {
            PressPoint = GetRasterPos(QPoint(X, Y));
            const TFont font = FontFromQFont(TextDlg->Label1->font());
            TText* t = NewText(TextDlg->E_Text->text(), &font, PressPoint.x(), PressPoint.y());
            TextList.Add(t);
        }
        break;
    case mdLine:
        // Shift and click toggles a dot: one already at this point is removed, otherwise a new one
        // is set.
        if (Shift & ssShift) {
            if (CrossDrawn)
                DrawCrosshair();
            const QPoint P = onSurface(GetRasterPos(QPoint(X, Y)));
            int found = -1;
            for (int i = 0; i < PunktList.Count(); ++i) {
                TPunkt* p = PunktList.Items(i);
                // NewPunkt puts the box 4 to the left of and above its centre, so the centre is
                // found by adding 4: a dot at 40 has Left 36.
                if (p->Left() + 4 == P.x() && p->Top() + 4 == P.y())
                    found = i;
            }
            if (found >= 0) {
                // The pointer is fetched before Delete, because afterwards the index no longer
                // stands for this dot.
                TPunkt* p = PunktList.Items(found);
                PunktList.Delete(found);
                FreeControl(p);
            } else {
                TPunkt* p = NewPunkt(P);
                PunktList.Add(p);
                p->SetEnabled(false);
            }
            DrawCrosshair();
        } else {
            PressPoint = onSurface(GetRasterPos(QPoint(X, Y)));
            DrumoPaintBox->AutoPopup = false;
        }
        break;
    default:
        break;
    }
}

void TForm1::DrumoPaintBoxMouseMove(TShiftState Shift, int X, int Y)
{
    if (EditMode == mdStandard && (Shift & ssLeft)) {
        // Toggling with the old end point removes the previous rectangle; the next call draws the
        // new one.
        if (RubberDrawn)
            XorRubberRect(RubberEnd.x(), RubberEnd.y());
        XorRubberRect(X, Y);
        RubberEnd = QPoint(X, Y);
        RubberDrawn = true;
        DrumoPaintBox->AutoPopup = false;
    } else if (EditMode == mdLine) {
        if (CrossDrawn)
            DrawCrosshair();
        CrossPos = GetRasterPos(QPoint(X, Y));
        if ((Shift & ssLeft) && !(Shift & ssShift)) {
            if (RubberDrawn)
                XorRubberLine(RubberEnd.x(), RubberEnd.y());
            // Lines run only level or upright, and the longer distance decides. From a press at
            // (100, 100), a mouse at (140, 110) gives 40 against 10, so Y goes back to 100 and the
            // line ends at (140, 100). Equal distances give an upright line.
            if (qAbs(PressPoint.x() - X) > qAbs(PressPoint.y() - Y))
                Y = PressPoint.y();
            else
                X = PressPoint.x();
            RubberEnd = onSurface(GetRasterPos(QPoint(X, Y)));
            XorRubberLine(RubberEnd.x(), RubberEnd.y());
            RubberDrawn = true;
        }
        DrawCrosshair();
        CrossDrawn = true;
    }
    TMessage m;
    UMShowMarkedCount(m);
    // The mouse is over the bare surface here, so no element should still be highlighted.
    UMClearHover(m);
}

void TForm1::DrumoPaintBoxMouseUp(TMouseButton Button, TShiftState, int, int)
{
    if (Button != mbLeft)
        return;
    if (EditMode == mdStandard) {
        // A click without a move drew no rectangle, so it selects nothing.
        if (RubberDrawn) {
            XorRubberRect(RubberEnd.x(), RubberEnd.y());
            SelectInRect(PressPoint.x(), PressPoint.y(), RubberEnd.x(), RubberEnd.y());
            RubberDrawn = false;
            DrumoPaintBox->AutoPopup = true;
        }
    } else if (EditMode == mdLine) {
        if (RubberDrawn) {
            // The crosshair is taken off and drawn anew after the line is added, because its
            // marker is worked out when drawing and the new line may end right under it.
            if (CrossDrawn)
                DrawCrosshair();
            XorRubberLine(RubberEnd.x(), RubberEnd.y());
            RubberDrawn = false;
            // A line whose end snapped back to its start would have no length, so none is made.
            if (PressPoint != RubberEnd) {
                TLine* l = NewLine(PressPoint, RubberEnd);
                LineList.Add(l);
                // Matches the other elements, which line mode keeps disabled.
                l->SetEnabled(false);
            }
            if (CrossDrawn)
                DrawCrosshair();
        }
        DrumoPaintBox->AutoPopup = true;
    }
}

// Drops an unfinished figure without adding or marking anything. After an ordinary release
// RubberDrawn is already false, so only the popup setting is repeated.
void TForm1::DrumoPaintBoxCaptureLost()
{
    if (RubberDrawn) {
        if (EditMode == mdLine)
            XorRubberLine(RubberEnd.x(), RubberEnd.y());
        else
            XorRubberRect(RubberEnd.x(), RubberEnd.y());
        RubberDrawn = false;
    }
    DrumoPaintBox->AutoPopup = true;
}

void TForm1::XorRubberRect(int X, int Y)
{
    Figures->ToggleRubberRect(PressPoint, QPoint(X, Y));
}

void TForm1::XorRubberLine(int X, int Y)
{
    Figures->ToggleRubberLine(PressPoint, QPoint(X, Y));
}

// Erases the crosshair if the layer has one, else draws it at CrossPos. CrossDrawn is left to the
// callers.
void TForm1::DrawCrosshair()
{
    if (Figures->HasCrosshair()) {
        Figures->ToggleCrosshair({});
        return;
    }
    FigureLayer::Crosshair c;
    c.pos = CrossPos;
    const int h = DrumoBox->HorzScrollBar().Position();
    const int v = DrumoBox->VertScrollBar().Position();
    // The scroll positions shift the rectangle into surface coordinates, the ones CrossPos uses.
    c.visible = QRect(h, v, width(), height());
    c.marker = IsLineEnd() || IsPartPin();
    Figures->ToggleCrosshair(c);
}

bool TForm1::IsLineEnd() const
{
    for (int i = 0; i < LineList.Count(); ++i) {
        const TLine* l = LineList.Items(i);
        if (QPoint(l->StartPoint.X, l->StartPoint.Y) == CrossPos || QPoint(l->EndPoint.X, l->EndPoint.Y) == CrossPos)
            return true;
    }
    return false;
}

bool TForm1::IsPartPin() const
{
    bool result = false;
    for (int i = 0; i < BauteilList.Count(); ++i) {
        TBauteil* b = BauteilList.Items(i);
        // Edges count as inside, since pins may lie on them. The pin test wants coordinates within
        // the part: CrossPos (120, 80) on a part at (100, 60) is passed as (20, 20).
        if (b->Left() <= CrossPos.x() && CrossPos.x() <= b->Left() + b->Width() && b->Top() <= CrossPos.y() &&
            CrossPos.y() <= b->Top() + b->Height())
            result = b->IsPinEnd(CrossPos - QPoint(b->Left(), b->Top()));
    }
    return result;
}

// Polls the pointer, since the surface may get no move event once the mouse has left it. While a
// rubber line is being pulled, the crosshair stays even outside the view.
void TForm1::Timer1Timer()
{
    if (!CrossDrawn || RubberDrawn)
        return;
    const QPoint p = DrumoBox->viewport()->mapFromGlobal(QCursor::pos());
    if (p.x() < 0 || p.y() < 0 || p.x() > DrumoBox->ClientWidth() || p.y() > DrumoBox->ClientHeight()) {
        DrawCrosshair();
        CrossDrawn = false;
    }
}

// Reaches only the elements present now. Whatever is added during line mode must be disabled by
// the code that adds it.
void TForm1::EnableAllObjects(bool Value)
{
    ForEachPlanElement([Value](TElement* e) { e->SetEnabled(Value); });
}

void TForm1::UMClearHover(TMessage&)
{
    ForEachPlanElement([](TElement* e) {
        if (e->GetHighlighted())
            e->SetHighlighted(false);
    });
}

// The caller has to add the text to TextList, or marking, copying and deleting will not find it. A
// null Font leaves the text with its initial one.
TText* TForm1::NewText(const QString& S, const TFont* Font, int X, int Y)
{
    auto* t = new TText(this);
    t->SetParent(ZeichenEbene);
    t->HoverEnabled = SensitiveMaus->isChecked();
    t->SetText(S);
    if (Font)
        t->AssignFont(Font);
    // Comes after text and font, because the width and height read here may depend on both.
    t->SetBounds(X, Y, t->Width(), t->Height());
    t->PopupMenu = TextPopup;
    return t;
}

// Takes the current default style and width. Adding the line to LineList is again up to the
// caller.
TLine* TForm1::NewLine(QPoint P1, QPoint P2)
{
    auto* l = new TLine(this);
    l->HoverEnabled = SensitiveMaus->isChecked();
    l->LineStyle = DefLineStyle;
    l->LineWidth = DefLineWidth;
    l->SetParent(ZeichenEbene);
    l->SetPoints(P1, P2);
    l->PopupMenu = LinePopup;
    return l;
}

TPunkt* TForm1::NewPunkt(QPoint P)
{
    auto* p = new TPunkt(this);
    p->SetParent(ZeichenEbene);
    p->HoverEnabled = SensitiveMaus->isChecked();
    // An odd size gives the dot a true middle pixel: around x 40 the box covers 36 to 44. The
    // search in DrumoPaintBoxMouseDown relies on this 4, so change both together.
    p->SetBounds(P.x() - 4, P.y() - 4, 9, 9);
    return p;
}
