#include "editor/Drumo.h"

void TForm1::SB_GruppierenClick()
{
}

void TForm1::SB_GruppeAufloesenClick()
{
}

void TForm1::SB_AutoNumClick()
{
}

void TForm1::UMNumberPlaceholders(TMessage&)
{
}

void TForm1::UMMarkGroup(TMessage&)
{
}

void TForm1::UMUnmarkGroup(TMessage&)
{
}

