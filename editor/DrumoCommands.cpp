#include "editor/Drumo.h"

void TForm1::RotierenClick()
{
}

void TForm1::SB_HSpiegelnClick()
{
}

void TForm1::SB_VSpiegelnClick()
{
}

void TForm1::SB_LineDblClick()
{
}

void TForm1::BauteilPopupClick(int)
{
}

void TForm1::LinePopupClick(int)
{
}

void TForm1::TextPopupClick(int)
{
}

void TForm1::UMShowMarkedCount(TMessage&)
{
}

void TForm1::UMApplyPartData(TMessage&)
{
}

void TForm1::UMApplyLineStyle(TMessage&)
{
}

void TForm1::UMEditTextStyle(TMessage&)
{
}

