#include "elements/Punkt.h"

TPunkt::TPunkt(QWidget* owner) : TElement(owner)
{
}
