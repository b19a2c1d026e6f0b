#pragma once

#include "elements/Element.h"

// A free text, a part's label or a label placeholder.
class TText : public TElement {
    Q_OBJECT
public:
    explicit TText(QWidget* owner = nullptr);
};
