/*
 * Draws the junction dot on the screen and on foreign canvases, and carries its corner and group
 * to and from records. The version 3.0 methods simply forward to the 2.0 ones, because both forms
 * hold the same fields.
 */
#include "elements/Punkt.h"

TPunkt::TPunkt(QObject* owner) : TElement(owner)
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
    // The right and bottom bounds are exclusive: 2 to 7 covers pixels 2..6, centred on 4.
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

void TPunkt::SaveToRecordV2(TPunktRecordV2& R)
{
    Position = {ToInt16(Left()), ToInt16(Top())};
    R.x = Position.X;
    R.y = Position.Y;
    R.Group = Group;
}

void TPunkt::SaveToRecordV3(TPunktRecordV3& R)
{
    SaveToRecordV2(R);
}

void TPunkt::LoadFromRecordV2(const TPunktRecordV2& R)
{
    Position = {R.x, R.y};
    SetBounds(R.x, R.y, Width(), Height());
    Group = R.Group;
}

void TPunkt::LoadFromRecordV3(const TPunktRecordV3& R)
{
    LoadFromRecordV2(R);
}
