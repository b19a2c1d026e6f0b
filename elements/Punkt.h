#pragma once

#include "elements/Element.h"

// A junction dot.
class TPunkt : public TElement {
    Q_OBJECT
public:
    explicit TPunkt(QWidget* owner = nullptr);
};
