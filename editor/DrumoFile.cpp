#include "editor/Drumo.h"

void TForm1::SB_NeuClick()
{
}

void TForm1::SB_LoadClick()
{
}

void TForm1::SB_SaveClick()
{
}

void TForm1::SaveAsClick()
{
}

bool TForm1::OpenPlan(const QString&)
{
    return false;
}

bool TForm1::SaveCurrent()
{
    return false;
}
