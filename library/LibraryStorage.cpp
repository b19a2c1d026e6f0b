#include "editor/Drumo.h"

void TForm1::LoadPartLibrary()
{
}

void TForm1::UMSaveLibPart(TMessage&)
{
}

