#include "editor/Drumo.h"

void TForm1::MoveBoxPaint()
{
}

void TForm1::UMDeselectAll(TMessage&)
{
}

void TForm1::UMMoveObjects(TMessage&)
{
}

void TForm1::UMCalcSelRect(TMessage&)
{
}

void TForm1::UMDropObjects(TMessage&)
{
}

void TForm1::UMEndLibDrag(TMessage&)
{
}

void TForm1::SelectInRect(int, int, int, int)
{
}
