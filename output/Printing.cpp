#include "editor/Drumo.h"

void TForm1::Drucken1Click()
{
}

