#include "elements/Punkt.h"

TPunkt::TPunkt(QWidget* owner) : TElement(owner)
{
    SetBounds(0, 0, 9, 9);
}

void TPunkt::Paint()
{
    if (Hidden)
        return;
    TCanvas* c = Canvas();
    c->Brush.Style = bsSolid;
    c->Pen.Color = InkColor();
    c->Brush.Color = InkColor();
    c->Ellipse(2, 2, 7, 7);
    c->Brush.Style = bsClear;
}

void TPunkt::PrintTo(TCanvas* Target, TPoint Offset) const
{
    Target->Pen.Width = 0;
    Target->CopyMode = cmSrcAnd;
    Target->Brush.Style = bsSolid;
    Target->Pen.Color = clBlack;
    Target->Brush.Color = clBlack;
    const int x = Left() - Offset.X, y = Top() - Offset.Y;
    Target->Ellipse(x + 2, y + 2, x + 7, y + 7);
    Target->Brush.Style = bsClear;
}
