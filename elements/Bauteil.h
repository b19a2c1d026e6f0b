#pragma once

#include "elements/Element.h"

// A part: symbol bitmap and two label texts.
class TBauteil : public TElement {
    Q_OBJECT
public:
    explicit TBauteil(QWidget* owner = nullptr);
};
