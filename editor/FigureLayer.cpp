/*
 * Keeps at most one rubber rectangle, one rubber line and one crosshair, and paints them over the
 * drawing surface. A toggle stores or drops a figure and invalidates its area; Paint then redraws
 * whatever is still stored. The layer lies on top of the surface, lets the mouse through, and
 * follows the surface's size through an event filter.
 */
#include "editor/FigureLayer.h"

#include <QWidget>
#include <QEvent>

#include "platform/Canvas.h"

FigureLayer::FigureLayer(QObject* owner, QWidget* surface) : TPaintBox(owner)
{
    setObjectName("FigureLayer");
    SetTransparentForMouse(true);
    SetStayOnTop(true);
    SetParent(surface);
    SetBounds(0, 0, surface->width(), surface->height());
    surface->installEventFilter(this);
}

bool FigureLayer::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == ParentWidget() && e->type() == QEvent::Resize)
        SetBounds(0, 0, ParentWidget()->width(), ParentWidget()->height());
    // The surface still has to handle its own resize, so the event is passed on.
    return false;
}

void FigureLayer::invalidateRect(QPoint a, QPoint b)
{
    // normalized() allows b to lie left of or above a, and the margin leaves room for the pen:
    // corners 10, 10 and 50, 30 give columns 9 to 52 and rows 9 to 32.
    InvalidateRect(QRect(a, b).normalized().adjusted(-1, -1, 2, 2));
}

void FigureLayer::invalidateLine(QPoint a, QPoint b)
{
    invalidateRect(a, b);
}

void FigureLayer::invalidateCross(const Crosshair& c)
{
    InvalidateRect(QRect(c.visible.left(), c.pos.y() - 1, c.visible.width() + 1, 3));
    InvalidateRect(QRect(c.pos.x() - 1, c.visible.top(), 3, c.visible.height() + 1));
    InvalidateRect(QRect(c.pos.x() - 3, c.pos.y() - 3, 7, 7));
}

void FigureLayer::ToggleRubberRect(QPoint a, QPoint b)
{
    if (m_rect) {
        // The stored corners are invalidated before the reset discards them; a and b go unused
        // when erasing.
        invalidateRect(m_rect->first, m_rect->second);
        m_rect.reset();
    } else {
        m_rect = {a, b};
        invalidateRect(a, b);
    }
}

void FigureLayer::ToggleRubberLine(QPoint a, QPoint b)
{
    if (m_line) {
        invalidateLine(m_line->first, m_line->second);
        m_line.reset();
    } else {
        m_line = {a, b};
        invalidateLine(a, b);
    }
}

void FigureLayer::ToggleCrosshair(const Crosshair& c)
{
    if (m_cross) {
        invalidateCross(*m_cross);
        m_cross.reset();
    } else {
        m_cross = c;
        invalidateCross(c);
    }
}

void FigureLayer::Clear()
{
    // Without the test, the toggle would store an empty figure instead of erasing one.
    if (m_rect)
        ToggleRubberRect({}, {});
    if (m_line)
        ToggleRubberLine({}, {});
    if (m_cross)
        ToggleCrosshair({});
}

void FigureLayer::Paint()
{
    TCanvas* c = Canvas();
    if (!c)
        return;
    c->Pen.Width = 1;
    // Not-XOR on white gives the pen's own colour, and black on black gives white, so the figure
    // shows on both.
    c->Pen.Mode = pmNotXor;
    c->Brush.Style = bsClear;
    if (m_rect) {
        c->Pen.Color = clBlack;
        c->Pen.Style = psDot;
        c->Rectangle(m_rect->first.x(), m_rect->first.y(), m_rect->second.x(), m_rect->second.y());
    }
    if (m_line) {
        c->Pen.Color = clGreen;
        c->Pen.Style = psDot;
        c->MoveTo(m_line->first.x(), m_line->first.y());
        c->LineTo(m_line->second.x(), m_line->second.y());
    }
    if (m_cross) {
        const Crosshair& x = *m_cross;
        c->Pen.Color = clGreen;
        c->Pen.Style = psSolid;
        c->MoveTo(x.visible.left(), x.pos.y());
        c->LineTo(x.visible.left() + x.visible.width(), x.pos.y());
        c->MoveTo(x.pos.x(), x.visible.top());
        c->LineTo(x.pos.x(), x.visible.top() + x.visible.height());
        if (x.marker)
            c->Rectangle(x.pos.x() - 2, x.pos.y() - 2, x.pos.x() + 3, x.pos.y() + 3);
    }
}
