// The mouse protocol of the drawing tools and the whole-bitmap functions.
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "symboleditor/B_edit.h"

using namespace BEditView;

// The mode decides what a press starts. Pencil and fill change the bitmap at once and set no
// Drawing flag here, while marking and the figures only prepare a drag that PaintBoxMouseMove
// draws and PaintBoxMouseUp ends.
void TBEdit::PaintBoxMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    normalizeBitmap();
    const bool wasDrawing = Drawing;
    const TSmallPoint p = ScreenToBitmap(X, Y);
    if (p.X < 0 || p.X > BitmapSize || p.Y < 0 || p.Y > BitmapSize)
        return;
    switch (Mode) {
    case tmPoint:
        if (Button == mbRight)
            SetPixelAt(p.X, p.Y, false);
        else if (Button == mbLeft)
            SetPixelAt(p.X, p.Y, true);
        break;
    case tmFill: {
        TCanvas* c = Bitmap->Canvas();
        c->Brush.Color = clBlack;
        c->Brush.Style = bsSolid;
        // fsBorder spreads from the point until it meets black, so outlines already drawn bound
        // the fill.
        c->FloodFill(p.X, p.Y, clBlack, fsBorder);
        Bitmap->SetMonochrome(true);
        repaintPreview();
        RedrawView();
        break;
    }
    case tmMark:
        markPress(p.X, p.Y);
        break;
    default:
        DropSelection();
        StartPt = p;
        Snapshot = *Bitmap;
        Drawing = true;
        break;
    }
    // Only the press that begins a drag takes these copies, so a second button cannot replace the
    // state PaintBoxCaptureLost returns to. Snapshot cannot serve for that: when a marked area is
    // lifted, markPress has already put UnderBmp in its place there.
    if (Drawing && !wasDrawing) {
        m_beforeDrag = *Bitmap;
        m_markBeforeDrag = MarkRect;
    }
}

void TBEdit::PaintBoxMouseMove(TShiftState Shift, int X, int Y)
{
    const TSmallPoint p = ScreenToBitmap(X, Y);
    // Several screen positions can give the same bitmap point, and a repeat would only redraw the
    // same state. The repeated call from autoScroll gets past this once scrolling has shifted the
    // point under the pointer.
    if (p == LastPt)
        return;
    if (HasSelection && InRect(MarkRect, p.X, p.Y))
        PaintBox->SetCursor(Qt::SizeAllCursor);
    else
        SetToolCursor();
    LastPt = p;
    Panel1->setText(QString("X=%1\tY=%2").arg(p.X).arg(p.Y));

    switch (Mode) {
    case tmPoint:
        if (Shift & ssRight)
            SetPixelAt(p.X, p.Y, false);
        // With both buttons down the point is set white first and then black, so black wins, as it
        // does for the figures below.
        if (Shift & ssLeft)
            SetPixelAt(p.X, p.Y, true);
        break;
    case tmFill:
        break;
    default:
        if ((Shift & (ssLeft | ssRight)) && Drawing) {
            normalizeBitmap();
            // Every step starts again from the state at the press.
            *Bitmap = Snapshot;
            const TColor colour = (Shift & ssLeft) ? clBlack : clWhite;
            TCanvas* c = Bitmap->Canvas();
            c->Pen = TPen{colour, 1, psSolid, pmCopy};
            c->Brush = TBrush{colour, bsSolid};
            c->CopyMode = SRCCOPY;
            if (Mode == tmMark)
                markMove(p.X, p.Y);
            else
                drawFigure(c, p.X, p.Y);
            Bitmap->SetMonochrome(true);
            repaintPreview();
            RedrawView();
        }
        break;
    }
    autoScroll(Shift, X, Y);
}

void TBEdit::drawFigure(TCanvas* c, int bx, int by)
{
    const int x1 = StartPt.X, y1 = StartPt.Y;
    const bool filled = Mode == tmFillRect || Mode == tmFillCircle || Mode == tmFillRRect;
    // An outline must leave the pixels inside it alone, so its brush is clear; the solid style is
    // put back at the end.
    if (!filled)
        c->Brush.Style = bsClear;
    switch (Mode) {
    case tmLine:
        c->MoveTo(x1, y1);
        c->LineTo(bx, by);
        break;
    case tmRect:
    case tmFillRect:
        c->Rectangle(x1, y1, bx, by);
        break;
    case tmCircle:
    case tmFillCircle:
        c->Ellipse(x1, y1, bx, by);
        break;
    case tmRRect:
    case tmFillRRect:
        c->RoundRect(x1, y1, bx, by, 15, 15);
        break;
    default:
        break;
    }
    c->Brush.Style = bsSolid;
}

void TBEdit::autoScroll(TShiftState Shift, int X, int Y)
{
    if (!(Shift & ssLeft))
        return;
    const int h = HPos(), v = VPos();
    if (X > ViewSize - 10)
        HScroll->setValue(h + 1);
    if (X < 10)
        HScroll->setValue(h - 1);
    if (Y > ViewSize - 10)
        VScroll->setValue(v + 1);
    if (Y < 10)
        VScroll->setValue(v - 1);
    // An unchanged position means no bar could move or the pointer is away from the edges, and the
    // chain of repeated moves ends here. Otherwise each repeat scrolls one more step while the
    // pointer rests at the edge.
    if (HPos() == h && VPos() == v)
        return;
    // In place of the window system's next move event after the pointer is
    // set again: the same point once more, unless a real mouse event came first.
    const unsigned serial = m_moveSerial;
    QPointer<TBEdit> self(this);
    QTimer::singleShot(0, this, [self, serial, Shift, X, Y] {
        if (self && self->m_moveSerial == serial && CaptureControl() == self->PaintBox)
            RunGuarded([&] { self->PaintBoxMouseMove(Shift, X, Y); });
    });
}

// For a figure markRelease only clears Floating, because the press has already dropped the
// selection.
void TBEdit::PaintBoxMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const bool wasDrawing = Drawing;
    if (!(Shift & ssLeft))
        Drawing = false;
    // The marked area settles when the drag ends, not when a second button
    // is let go while the left one still drags.
    if (wasDrawing && !Drawing)
        markRelease();
}

// Cancels a running drag. HasSelection needs no reset: a new area gets it only in markRelease, and
// a moved one keeps it along with an UnderBmp that still fits the restored rectangle. After a
// normal release Drawing is false and nothing is undone.
void TBEdit::PaintBoxCaptureLost()
{
    if (!Drawing)
        return;
    Drawing = false;
    Floating = false;
    *Bitmap = m_beforeDrag;
    MarkRect = m_markBeforeDrag;
    repaintPreview();
    RedrawView();
}

void TBEdit::SetPixelAt(int16_t x, int16_t y, bool black)
{
    if (x > BitmapSize || y > BitmapSize)
        return;
    normalizeBitmap();
    Bitmap->SetPixel(x, y, black ? clBlack : clWhite);
    Bitmap->SetMonochrome(true);
    repaintPreview();
    RedrawView();
}

void TBEdit::B_EraseClick()
{
    DropSelection();
    normalizeBitmap();
    TCanvas* c = Bitmap->Canvas();
    // Rectangle draws its border with the pen, so the pen must be white as well as the brush.
    c->Pen = TPen{clWhite, 1, psSolid, pmCopy};
    c->Brush = TBrush{clWhite, bsSolid};
    c->Rectangle(0, 0, BitmapSize, BitmapSize);
    RedrawView();
    repaintPreview();
}

void TBEdit::B_RotierenClick()
{
    struct HourGlass {
        HourGlass() { SetScreenCursor(crHourGlass); }
        ~HourGlass() { SetScreenCursor(crDefault); }
    } hourGlass;
    // A selection kept here would still own an UnderBmp from before the turn, and the next
    // markPress would put those old pixels back.
    DropSelection();
    normalizeBitmap();
    const TBitmap copy = *Bitmap;
    const int last = BitmapSize - 1;
    // Turns the image clockwise by a quarter: the pixel at (0, 0) goes to (last, 0), the one at
    // (last, 0) to (last, last). Reading from the copy matters, since writes reach places whose
    // old pixels are still to be read.
    for (int y = 0; y <= last; ++y)
        for (int x = 0; x <= last; ++x)
            Bitmap->SetPixel(last - y, x, copy.Pixel(x, y));
    Bitmap->SetMonochrome(true);
    repaintPreview();
    RedrawView();
}

void TBEdit::B_InvertClick()
{
    DropSelection();
    normalizeBitmap();
    Bitmap->Image().invertPixels();
    Bitmap->SetMonochrome(true);
    repaintPreview();
    RedrawView();
}
