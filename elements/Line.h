#pragma once

#include "elements/Element.h"

// A horizontal or vertical line.
class TLine : public TElement {
    Q_OBJECT
public:
    explicit TLine(QWidget* owner = nullptr);
};
