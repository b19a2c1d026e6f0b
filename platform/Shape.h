#pragma once

#include "platform/Canvas.h"
#include "platform/Controls.h"

// The original's shape control: a rectangle or circle in its pen and brush,
// fitted into the control's bounds as the original fits it.
enum TShapeType { stRectangle, stSquare, stEllipse, stCircle };

class TShape : public TPaintBox {
    Q_OBJECT
public:
    // Owned by its parent and shown there.
    explicit TShape(QWidget* parent = nullptr, TShapeType shape = stRectangle);

    TShapeType Shape;
    TPen Pen;
    TBrush Brush;

protected:
    void Paint() override;
};
