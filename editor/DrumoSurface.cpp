#include "editor/Drumo.h"

void TForm1::SB_StandardClick(TSpeedButton*)
{
}

void TForm1::DrumoPaintBoxMouseDown(TMouseButton, TShiftState, int, int)
{
}

void TForm1::DrumoPaintBoxMouseMove(TShiftState, int, int)
{
}

void TForm1::DrumoPaintBoxMouseUp(TMouseButton, TShiftState, int, int)
{
}

void TForm1::Timer1Timer()
{
}

void TForm1::UMClearHover(TMessage&)
{
}

