#include "editor/Drumo.h"

void TForm1::BitmapExport1Click()
{
}

