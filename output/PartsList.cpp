#include "editor/Drumo.h"

void TForm1::SB_SListClick()
{
}

