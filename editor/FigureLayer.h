#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

#include "platform/Controls.h"

// The rubber figures and the crosshair of the drawing surface. They are
// kept as state and painted with not-XOR above every element, so that
// drawing a figure twice erases it and no repaint or scroll between the
// two leaves a ghost behind.
class FigureLayer : public TPaintBox {
    Q_OBJECT
public:
    FigureLayer(QObject* owner, QWidget* surface);

    struct Crosshair {
        QPoint pos;
        QRect visible;  // the part of the surface the lines cross
        bool marker = false;
    };

    // Each call draws the figure when none of its kind is shown and erases
    // the one shown otherwise.
    void ToggleRubberRect(QPoint a, QPoint b);
    void ToggleRubberLine(QPoint a, QPoint b);
    void ToggleCrosshair(const Crosshair& c);

    bool HasRubberRect() const { return m_rect.has_value(); }
    bool HasRubberLine() const { return m_line.has_value(); }
    bool HasCrosshair() const { return m_cross.has_value(); }
    std::optional<Crosshair> CurrentCrosshair() const { return m_cross; }
    void Clear();

protected:
    void Paint() override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void invalidateLine(QPoint a, QPoint b);
    void invalidateRect(QPoint a, QPoint b);
    void invalidateCross(const Crosshair& c);

    std::optional<std::pair<QPoint, QPoint>> m_rect;
    std::optional<std::pair<QPoint, QPoint>> m_line;
    std::optional<Crosshair> m_cross;
};
