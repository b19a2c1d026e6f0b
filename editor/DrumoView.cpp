#include "editor/Drumo.h"

void TForm1::DrumoPaintBoxPaint()
{
}

void TForm1::DrumoBoxScroll(uint16_t, bool)
{
}

void TForm1::SB_RasterClick()
{
}

void TForm1::Raster1Click()
{
}

void TForm1::UMLoadGridOptions(TMessage&)
{
}

void TForm1::UMSaveGridOptions(TMessage&)
{
}

