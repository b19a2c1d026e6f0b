#include "elements/Text.h"

TText::TText(QWidget* owner) : TElement(owner)
{
}
