#include "editor/Drumo.h"

void TForm1::SB_CopyClick()
{
}

void TForm1::SB_CutClick()
{
}

void TForm1::SB_InsertClick()
{
}

void TForm1::SB_DelClick()
{
}

void TForm1::PlanPopupPopup()
{
}

