#pragma once

class QPainter;

// Drawing surface of the original's drawing interface over a QPainter.
class TCanvas {
public:
    explicit TCanvas(QPainter* painter) : m_painter(painter) {}
    QPainter* Painter() const { return m_painter; }

private:
    QPainter* m_painter;
};
