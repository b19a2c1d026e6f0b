#include "platform/Shape.h"

#include <QWidget>
#include <algorithm>

TShape::TShape(QWidget* parent, TShapeType shape) : TPaintBox(parent), Shape(shape)
{
    SetParent(parent);
    // A shape only shows; the pointer's hint is that of what lies beneath.
    SetTransparentForMouse(true);
}

void TShape::Paint()
{
    TCanvas* c = Canvas();
    c->Pen = Pen;
    c->Brush = Brush;
    // The pen's width stays inside the bounds.
    int x = Pen.Width / 2, y = x;
    int w = Width() - Pen.Width + 1, h = Height() - Pen.Width + 1;
    if (Pen.Width == 0) {
        --w;
        --h;
    }
    if (Shape == stSquare || Shape == stCircle) {
        int s = std::min(w, h);
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    if (Shape == stEllipse || Shape == stCircle)
        c->Ellipse(x, y, x + w, y + h);
    else
        c->Rectangle(x, y, x + w, y + h);
}
