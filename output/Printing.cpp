#include "editor/Drumo.h"
#include "output/Vorschau.h"
#include "platform/Controls.h"

void TForm1::Drucken1Click()
{
    if (!Preview)
        return;
    Preview->PreviewOffset = Point(0, 0);
    Preview->BauteilList = &BauteilList;
    Preview->TextList = &TextList;
    Preview->LineList = &LineList;
    Preview->PunktList = &PunktList;
    ShowModal(Preview);
    // The print-area frame follows a zoom changed in the preview.
    DrumoPaintBox->Repaint();
}
