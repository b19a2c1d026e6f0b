#include "elements/Bauteil.h"

TBauteil::TBauteil(QWidget* owner) : TElement(owner)
{
}
