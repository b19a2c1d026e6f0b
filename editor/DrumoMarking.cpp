/*
 * Marks elements, moves the marked ones with the mouse and takes in parts dragged onto the
 * surface. A move starts from Extents, the rectangle around the marked elements: the first move
 * message draws them into TempBitmap, hides them and shows MoveBox in their place, and later
 * messages shift only the box. Dropping then applies the box's total offset to the elements, while
 * cancelling just shows them again. Dragging in a part uses the same box and bitmap. The box's
 * visibility is the flag that tells whether such an operation has already been set up.
 */
#include <QScrollBar>

#include "editor/Drumo.h"
#include "editor/MarkingGeometry.h"
#include "editor/SBEx.h"
#include "elements/Bauteil.h"
#include "elements/ElementMessages.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/DragDrop.h"

namespace {

// Extents holds the original's rectangle in QRect's coordinates:
// left(), top(), right() and bottom() are its four fields.
TRect extentsOf(const QRect& e)
{
    // QRect counts its right edge as inside, so its width() for left 10 and right 50 is 41. Only
    // the four fields are carried over, and sizes are taken from the TRect.
    return Rect(e.left(), e.top(), e.right(), e.bottom());
}

QRect asExtents(const TRect& r)
{
    QRect e;
    // setCoords stores the four values unchanged, so extentsOf gives back the same rectangle.
    e.setCoords(r.Left, r.Top, r.Right, r.Bottom);
    return e;
}

} // namespace

void TForm1::UMDeselectAll(TMessage&)
{
    ForEachPlanElement([](TElement* e) { e->SetMarked(false); });
}

void TForm1::UMCalcSelRect(TMessage&)
{
    ShowStatus("Berechne Abmessung...");
    TRect united;
    for (TElement* e : PlanElements())
        if (e->GetMarked())
            united = UnionRectOf(united, Bounds(e->Left(), e->Top(), e->Width(), e->Height()));
    // Moving and dropping both measure from this rectangle, so it has to match the marks before a
    // move starts.
    Extents = asExtents(united);
    ShowStatus("Fertig.");
}

void TForm1::SelectInRect(int X1, int Y1, int X2, int Y2)
{
    // The band may have been pulled in any direction, so X2 can be less than X1 and Y2 less than
    // Y1.
    const TRect band = OrderedBand(X1, Y1, X2, Y2);
    const QRect R(band.Left, band.Top, band.Width(), band.Height());
    for (TElement* e : PlanElements())
        e->SelectIfIntersects(R);
    TMessage m;
    // Comes after the loop, since it works from the marks just set.
    UMCalcSelRect(m);
    UMDeselectLib(m);
}

void TForm1::BuildMoveBitmap()
{
    ShowStatus("Erstelle temporäre Bitmap...");
    const TRect e = extentsOf(Extents);
    TempBitmap.reset();
    TempBitmap = std::make_shared<TBitmap>(e.Width(), e.Height(), true);
    TCanvas* c = TempBitmap->Canvas();
    c->CopyMode = SRCAND;
    c->Pen.Color = clWhite;
    c->Pen.Style = psSolid;
    // White is neutral for the AND copy mode: ink darkens it, and an element drawn later does not
    // wipe out one beneath it.
    c->Brush.Color = clWhite;
    c->Brush.Style = bsSolid;
    c->Rectangle(0, 0, e.Width(), e.Height());
    c->Pen.Style = psSolid;
    // The corner of Extents becomes the bitmap's origin, because MoveBox is placed at that same
    // corner.
    const TPoint offset = Point(e.Left, e.Top);
    for (int i = 0; i < BauteilList.Count(); ++i)
        if (TBauteil* b = BauteilList.Items(i); b && b->GetMarked())
            b->PrintTo(c, offset, 1.0, 1.0);
    // Texts that are not visible are left out, so the image shows no label the surface did not
    // show.
    for (int i = 0; i < TextList.Count(); ++i)
        if (TText* t = TextList.Items(i); t && t->GetMarked() && t->Visible())
            t->PrintTo(c, offset);
    for (int i = 0; i < LineList.Count(); ++i)
        if (TLine* l = LineList.Items(i); l && l->GetMarked())
            l->PrintTo(c, offset, 1.0, 1.0);
    for (int i = 0; i < PunktList.Count(); ++i)
        if (TPunkt* p = PunktList.Items(i); p && p->GetMarked())
            p->PrintTo(c, offset);
    TempBitmap->Canvas()->Brush.Color = clWhite;
    // With only two colours left, MoveBoxPaint can choose the ink's colour through the text and
    // background colours.
    TempBitmap->SetMonochrome(true);
    ShowStatus("Fertig.");
}

void TForm1::UMMoveObjects(TMessage& Msg)
{
    const TDragOffset d = UnpackDragOffset(Msg.LParam);
    const TRect e = extentsOf(Extents);
    // True for the first message of a move only. The image is built before the elements are
    // hidden, and both happen once, however many messages follow.
    if (!MoveBox->Visible()) {
        SetScreenCursor(crHourGlass);
        BuildMoveBitmap();
        ShowStatus("Bereite Verschieben vor...");
        for (TElement* el : PlanElements())
            if (el->GetMarked())
                el->SetHidden(true);
        MoveBox->SetBounds(e.Left, e.Top, e.Width(), e.Height());
        MoveBox->Show();
        SetScreenCursor(crDefault);
        ShowStatus("Fertig...");
        DrumoPaintBox->AutoPopup = false;
    }
    // The result is the offset from Extents, not from the box's last place, so steps do not add up
    // rounding or clamping. With Extents at left 100 and m.X of 12 the box stands at 112, and
    // UMDropObjects gets back 112 - 100 = 12.
    const TPoint m = ClampedMove(e, Point(MoveBox->Left(), MoveBox->Top()), d.dx, d.dy);
    MoveBox->SetBounds(e.Left + m.X, e.Top + m.Y, MoveBox->Width(), MoveBox->Height());

    // Brings the box into view when it nears the edge. The list of positions is computed once,
    // before the first step changes the bar.
    auto scroll = [this](TControlScrollBar& bar, QScrollBar* qbar, int boxNear, int boxSize, int clientSize) {
        for (int pos : AutoScrollSteps(boxNear, boxSize, clientSize, bar.Position(), qbar->maximum())) {
            bar.SetPosition(pos);
            DrumoBox->Update();
        }
    };
    scroll(DrumoBox->HorzScrollBar(), DrumoBox->horizontalScrollBar(), MoveBox->Left(), MoveBox->Width(),
           DrumoBox->ClientWidth());
    scroll(DrumoBox->VertScrollBar(), DrumoBox->verticalScrollBar(), MoveBox->Top(), MoveBox->Height(),
           DrumoBox->ClientHeight());
}

void TForm1::MoveBoxPaint()
{
    TCanvas* c = MoveBox->Canvas();
    if (!TempBitmap || !c)
        return;
    TempBitmap->SetMonochrome(true);
    // Black becomes red; white leaves the surface and the drawing beneath.
    c->SetTextColor(clRed);
    c->SetBkColor(clWhite);
    // ANDing red keeps only the red share of what lies beneath: ink over white turns red, ink over
    // black stays black.
    c->BitBlt(0, 0, MoveBox->Width(), MoveBox->Height(), *TempBitmap, 0, 0, SRCAND);
}

void TForm1::UMDropObjects(TMessage&)
{
    // A press released without a move never showed the box, so there is nothing to place.
    if (!MoveBox->Visible())
        return;
    ShowStatus("Setze neue Objektpositionen...");
    SetScreenCursor(crHourGlass);
    // Both offsets must be read before the box is shrunk to 1 by 1 at the origin below.
    const int dx = MoveBox->Left() - Extents.left();
    const int dy = MoveBox->Top() - Extents.top();
    MoveBox->Hide();
    MoveBox->SetBounds(0, 0, 1, 1);
    for (TElement* e : PlanElements()) {
        if (!e->GetMarked())
            continue;
        // Lines carry their geometry in the end points, so these are shifted; everything else
        // moves by its rectangle.
        if (auto* l = qobject_cast<TLine*>(e))
            l->SetPoints(QPoint(l->StartPoint.X + dx, l->StartPoint.Y + dy),
                         QPoint(l->EndPoint.X + dx, l->EndPoint.Y + dy));
        else
            e->SetBounds(e->Left() + dx, e->Top() + dy, e->Width(), e->Height());
        e->SetHidden(false);
    }
    SetScreenCursor(crDefault);
    ShowStatus("Fertig...");
    DrumoPaintBox->AutoPopup = true;
}

void TForm1::CancelMove()
{
    // Only the elements' presses carry the lists; a rubber figure goes on.
    if (qobject_cast<TElement*>(CaptureControl()))
        ReleaseCapture();
}

void TForm1::UMCancelMove(TMessage&)
{
    if (!MoveBox->Visible())
        return;
    MoveBox->Hide();
    MoveBox->SetBounds(0, 0, 1, 1);
    // The elements kept their positions during the move, so showing the hidden ones again is
    // enough to undo it.
    ForEachPlanElement([](TElement* e) {
        if (e->GetHidden()) {
            e->SetHidden(false);
            e->Invalidate();
        }
    });
    DrumoPaintBox->AutoPopup = true;
}

void TForm1::DrumoPaintBoxDragOver(QObject*, QObject* Source, int X, int Y, bool& Accept)
{
    auto* part = qobject_cast<TBauteil*>(Source);
    Accept = part != nullptr;
    if (!part)
        return;
    // Set up once per drag, on the first event over the surface; later events only move the box.
    if (!MoveBox->Visible()) {
        EnableAllObjects(false);
        // The part's work bitmap serves only as a source for TempBitmap and is released again
        // below.
        part->WorkBitmap = part->SymbolToBitmap(part->Symbol);
        MoveBox->SetBounds(0, 0, part->Width(), part->Height());
        TempBitmap.reset();
        TempBitmap = std::make_shared<TBitmap>(part->Width(), part->Height());
        TempBitmap->Canvas()->CopyMode = SRCAND;
        TempBitmap->Canvas()->Draw(0, 0, *part->WorkBitmap);
        TempBitmap->SetMonochrome(true);
        MoveBox->Show();
        BTScrollBox->setProperty("drumoAutoPopup", false);
        part->WorkBitmap.reset();
        part->WorkBitmapValid = false;
    }
    // The box jumps in raster steps unless Ctrl is held: x 30 shows it at 28.
    const QPoint P = GetRasterPos(QPoint(ToInt16(X), ToInt16(Y)));
    MoveBox->SetBounds(P.x(), P.y(), MoveBox->Width(), MoveBox->Height());
    // The image must not take the pointer from the surface.
    MoveBox->SetEnabled(false);
}

void TForm1::DrumoPaintBoxDragDrop(QObject*, QObject* Source, int X, int Y)
{
    MoveBox->SetEnabled(true);
    MoveBox->Hide();
    auto* source = qobject_cast<TBauteil*>(Source);
    // The box is already hidden by now, so a source that is no part leaves nothing on screen.
    if (!source)
        return;
    TBauteil* clone = CloneBauteil(source);
    clone->IsLibraryItem = false;
    TText* designator = clone->DesignatorLabel;
    TText* value = clone->ValueLabel;
    if (designator && designator->IsAutoNumbered()) {
        try {
            designator->SetShownText(NextDesignator(designator->Text));
        } catch (...) {
            // As paste does: a part that cannot be numbered is not placed.
            FreeControl(clone);
            throw;
        }
    }
    clone->MoveTo(QPoint(ToInt16(X), ToInt16(Y)));
    BauteilList.Add(clone);
    if (designator)
        TextList.Add(designator);
    if (value)
        TextList.Add(value);
    // A value of "?" opens the part at once, as a double click would. The part and its labels are
    // in the lists by then.
    if (value && value->Text == QLatin1String("?"))
        clone->DblClick();
    TMessage m;
    UMDeselectLib(m);
    clone->SetMarked(true);
    // Line mode keeps all elements disabled, so a part dropped during it has to join that state
    // with its labels.
    if (EditMode == mdLine) {
        clone->SetEnabled(false);
        if (designator)
            designator->SetEnabled(false);
        if (value)
            value->SetEnabled(false);
        DrumoPaintBox->Repaint();
    }
}

// Undoes what the drag set up, whether or not a drop took place. In line mode the elements stay
// disabled, as that mode needs them.
void TForm1::UMEndLibDrag(TMessage&)
{
    if (EditMode != mdLine)
        EnableAllObjects(true);
    MoveBox->SetEnabled(true);
    MoveBox->Hide();
    BTScrollBox->setProperty("drumoAutoPopup", true);
}
