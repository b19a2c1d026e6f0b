// The marked area, the clipboard functions and the label placeholders.
#include "elements/Text.h"
#include "platform/Buttons.h"
#include "platform/Clipboard.h"
#include "symboleditor/B_edit.h"

using namespace BEditView;

void TBEdit::DropSelection()
{
    if (!HasSelection)
        return;
    MarkRect = TRect{};
    HasSelection = false;
    RedrawView();
    repaintPreview();
}

void TBEdit::SaveUnderSelection(const TBitmap& Source)
{
    const int w = MarkRect.Width(), h = MarkRect.Height();
    if (w <= 0 || h <= 0) {
        UnderBmp = TBitmap();
        return;
    }
    UnderBmp = TBitmap(w, h, true);
    UnderBmp.Canvas()->BitBlt(0, 0, w, h, Source, MarkRect.Left, MarkRect.Top, SRCCOPY);
}

void TBEdit::markPress(int bx, int by)
{
    // A second button during a marking drag would lift the area again from
    // a snapshot that no longer matches it.
    if (Drawing)
        return;
    if (HasSelection && !InRect(MarkRect, bx, by))
        DropSelection();
    StartPt = {ToInt16(bx), ToInt16(by)};
    Snapshot = *Bitmap;
    if (HasSelection) {
        const int w = MarkRect.Width(), h = MarkRect.Height();
        FloatBmp = TBitmap(w, h, true);
        FloatBmp.Canvas()->BitBlt(0, 0, w, h, Snapshot, MarkRect.Left, MarkRect.Top, SRCCOPY);
        // The snapshot shows what lies under the lifted content.
        if (!UnderBmp.Empty())
            Snapshot.Canvas()->BitBlt(MarkRect.Left, MarkRect.Top, UnderBmp.Width(), UnderBmp.Height(), UnderBmp, 0,
                                      0, SRCCOPY);
        Floating = true;
    }
    Drawing = true;
}

void TBEdit::markMove(int bx, int by)
{
    if (!HasSelection) {
        MarkRect = Rect(StartPt.X, StartPt.Y, bx, by);
    } else if (Floating) {
        const int dx = bx - StartPt.X, dy = by - StartPt.Y;
        MarkRect = Rect(MarkRect.Left + dx, MarkRect.Top + dy, MarkRect.Right + dx, MarkRect.Bottom + dy);
        StartPt = {ToInt16(bx), ToInt16(by)};
        if (!FloatBmp.Empty())
            Bitmap->Canvas()->BitBlt(MarkRect.Left, MarkRect.Top, FloatBmp.Width(), FloatBmp.Height(), FloatBmp, 0, 0,
                                     SRCCOPY);
    }
}

void TBEdit::markRelease()
{
    if (Mode == tmMark)
        HasSelection = true;
    if (HasSelection) {
        MarkRect = NormalizeRect(MarkRect);
        SaveUnderSelection(Snapshot);
        if (!Floating && !UnderBmp.Empty()) {
            // A freshly marked area leaves white behind when it is moved.
            TCanvas* c = UnderBmp.Canvas();
            c->Pen = TPen{clWhite, 1, psSolid, pmCopy};
            c->Brush = TBrush{clWhite, bsSolid};
            c->Rectangle(0, 0, UnderBmp.Width(), UnderBmp.Height());
        }
        RedrawView();
    }
    Floating = false;
}

void TBEdit::B_CopyClick()
{
    if (!HasSelection)
        return;
    const int w = MarkRect.Width(), h = MarkRect.Height();
    // An empty marked area leaves the clipboard as it is.
    if (w <= 0 || h <= 0)
        return;
    normalizeBitmap();
    TBitmap tmp(w, h);
    tmp.Canvas()->BitBlt(0, 0, w, h, *Bitmap, MarkRect.Left, MarkRect.Top, SRCCOPY);
    SetClipboardBitmap(tmp);
}

void TBEdit::B_CutClick()
{
    if (!HasSelection)
        return;
    B_CopyClick();
    TCanvas* c = Bitmap->Canvas();
    c->Brush = TBrush{clWhite, bsSolid};
    c->FillRect(MarkRect);
    DropSelection();
}

void TBEdit::B_PasteClick()
{
    SB_Markieren->SetDown(true);
    SB_PointClick(SB_Markieren);
    TBitmap pasted;
    if (!GetClipboardBitmap(pasted))
        return;
    normalizeBitmap();
    // Exactly white stays white, every other colour becomes black.
    pasted.SetMonochrome(true);
    const int x = HPos(), y = VPos();
    // What lies beyond the bitmap's edges is cut off, the marked area with it.
    const int w = std::min(pasted.Width(), BitmapSize - x), h = std::min(pasted.Height(), BitmapSize - y);
    MarkRect = Rect(x, y, x + w, y + h);
    SaveUnderSelection(*Bitmap);
    Bitmap->Canvas()->BitBlt(x, y, w, h, pasted, 0, 0, SRCCOPY);
    Bitmap->SetMonochrome(true);
    HasSelection = true;
    repaintPreview();
    RedrawView();
}

void TBEdit::PositionTextLabels()
{
    if (Text1Label)
        Text1Label->SetBounds(Text1Pos.X - HPos(), Text1Pos.Y - VPos(), Text1Label->Width(), Text1Label->Height());
    if (Text2Label)
        Text2Label->SetBounds(Text2Pos.X - HPos(), Text2Pos.Y - VPos(), Text2Label->Width(), Text2Label->Height());
}

void TBEdit::UMLabelMoved(TMessage&)
{
    Text1Pos = {ToInt16(Text1Label->Left() + HPos()), ToInt16(Text1Label->Top() + VPos())};
    Text2Pos = {ToInt16(Text2Label->Left() + HPos()), ToInt16(Text2Label->Top() + VPos())};
}
