/*
 * Draws the schematic's elements into an off-screen monochrome bitmap and writes it as a BMP file.
 * CalcAllExtents must run first: it stores the box around the plan elements in Extents, whose
 * right and bottom sides then size TempBitmap. The picture is finished before the save dialog
 * opens. Two scope guards put back the cursor and the shared dialog's settings on every exit, a
 * thrown error included.
 */
#include "output/BitmapExport.h"

#include "editor/MarkingGeometry.h"

#include "editor/Drumo.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"

void TForm1::CalcAllExtents()
{
    TRect r;
    for (TElement* e : PlanElements())
        r = UnionRectOf(r, Bounds(e->Left(), e->Top(), e->Width(), e->Height()));
    Extents.setCoords(ToInt16(r.Left), ToInt16(r.Top), ToInt16(r.Right), ToInt16(r.Bottom));
}

namespace {

// Gives the borrowed save dialog back as the schematic's commands expect
// it, whatever way the export ends.
struct SaveDialogLoan {
    TSaveDialog& dialog;
    ~SaveDialogLoan()
    {
        dialog.DefaultExt = QStringLiteral("DRU");
        dialog.FilterIndex = 1;
    }
};

struct Hourglass {
    // Initialised before the constructor body runs, so it holds the cursor from before the
    // hourglass.
    TCursor saved = ScreenCursor();
    Hourglass() { SetScreenCursor(crHourGlass); }
    ~Hourglass() { SetScreenCursor(saved); }
};

} // namespace

void TForm1::BitmapExport1Click()
{
    {
        Hourglass busy;
        ShowStatus(QStringLiteral("Erstelle Bitmap..."));
        CalcAllExtents();
        // From the origin, so the margin above and left of the elements stays.
        TempBitmap.reset();
        // Elements spanning 40 to 200 across give a width of 200, not 160; a negative side counts
        // as 0.
        TempBitmap = std::make_shared<TBitmap>(std::max(0, Extents.right()), std::max(0, Extents.bottom()), true);
        TCanvas* c = TempBitmap->Canvas();
        // With an AND copy the white pixels of a source leave the canvas as it is, so overlapping
        // pictures do not blot each other out.
        c->CopyMode = SRCAND;
        c->Pen.Style = psSolid;
        const TPoint origin{0, 0};
        for (TBauteil* b : BauteilList)
            b->PrintTo(c, origin, 1.0, 1.0);
        for (TText* t : TextList)
            if (t->Visible())
                t->PrintTo(c, origin);
        for (TLine* l : LineList)
            l->PrintTo(c, origin, 1.0, 1.0);
        for (TPunkt* p : PunktList)
            p->PrintTo(c, origin);
        TempBitmap->SetMonochrome(true);
    }
    ShowStatus(QStringLiteral("Fertig."));

    if (TempBitmap->Empty()) {
        MessageBox(this, QStringLiteral("Der Schaltplan enthält keine Elemente; es wird keine Bitmap gespeichert."),
                   QStringLiteral("Bitmap-Export"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    SaveDialogLoan loan{SaveDialog1};
    SaveDialog1.DefaultExt = QStringLiteral("BMP");
    SaveDialog1.FilterIndex = 3;
    if (!SaveDialog1.Execute(this))
        return;
    // The first hourglass ended with its block, so the dialog ran under the normal cursor; this
    // one covers the writing.
    Hourglass busy;
    TempBitmap->SetMonochrome(true);
    QString error;
    if (!WriteBmpFile(SaveDialog1.FileName, *TempBitmap, &error))
        throw EInOutError(error);
}
