#include "elements/Line.h"

TLine::TLine(QWidget* owner) : TElement(owner)
{
}
