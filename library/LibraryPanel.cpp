#include "editor/Drumo.h"

void TForm1::ArrangeGroup(int)
{
}

void TForm1::GruppenBoxChange()
{
}

void TForm1::Bibliothek1Click()
{
}

void TForm1::NeuesBauteil1Click()
{
}

void TForm1::NeueGruppeClick()
{
}

void TForm1::DelGruppeClick()
{
}

void TForm1::RenGruppeClick()
{
}

void TForm1::InsertClick()
{
}

void TForm1::EditClick()
{
}

void TForm1::CutClick()
{
}

void TForm1::CopyClick()
{
}

void TForm1::DeleteClick()
{
}

void TForm1::LibrararyPlanPopupPopup()
{
}

void TForm1::UMDeselectLib(TMessage&)
{
}

