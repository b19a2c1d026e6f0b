#include <memory>

#include <QPaintEngine>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>

#include "editor/D_Raster.h"
#include "editor/Drumo.h"
#include "editor/GridTile.h"
#include "editor/SBEx.h"
#include "output/PageLayout.h"
#include "output/Vorschau.h"
#include "platform/Bitmap.h"
#include "platform/Buttons.h"
#include "platform/Controls.h"
#include "platform/IniFile.h"
#include "platform/Printer.h"

// Snap points per grid mark as the dialog's buttons say (1, 2, 4 or 8),
// tested in this order so the last selected wins.
static int selectedFang()
{
    int f = 4;
    if (RasterDlg->RB_1->isChecked())
        f = 1;
    if (RasterDlg->RB_2->isChecked())
        f = 2;
    if (RasterDlg->RB_4->isChecked())
        f = 4;
    if (RasterDlg->RB_8->isChecked())
        f = 8;
    return f;
}

// The part of a widget's canvas that the running paint may change, in the
// widget's pixels; null when the painter does not say.
static QRect paintArea(TCanvas* C)
{
    QPainter* p = C->Painter();
    if (!p || !p->paintEngine())
        return {};
    const QRegion clip = p->paintEngine()->systemClip();
    if (clip.isEmpty())
        return {};
    return p->deviceTransform().inverted().mapRect(clip.boundingRect());
}

void TForm1::DrumoPaintBoxPaint()
{
    if (SB_Raster->Down())
        PaintGrid();
    if (SB_Papier->Down())
        PaintPrintArea();
}

void TForm1::PaintGrid()
{
    TCanvas* C = DrumoPaintBox->Canvas();
    if (!C || !GridTile)
        return;
    const bool light = RasterDlg && RasterDlg->RB_Leicht->isChecked();
    C->SetTextColor(light ? clSilver : clGray);
    C->SetBkColor(clWhite);
    // Only the visible area, one block transfer per tile; tiles outside the
    // area being repainted would be clipped away, so they are not copied.
    const QRect update = paintArea(C);
    for (const TPoint& p : GridTileOrigins(DrumoBox->HorzScrollBar().Position(), DrumoBox->VertScrollBar().Position(),
                                           DrumoBox->ClientWidth(), DrumoBox->ClientHeight()))
        if (update.isNull() || update.intersects(QRect(p.X, p.Y, 32, 32)))
            C->BitBlt(p.X, p.Y, 32, 32, *GridTile, 0, 0, SRCCOPY);
}

void TForm1::PaintPrintArea()
{
    TCanvas* C = DrumoPaintBox->Canvas();
    if (!C || !Preview || !PrinterAvailable())
        return;
    TPrinter& P = Printer();
    const TPoint size = PrintAreaSize(P.PageWidth(), P.PageHeight(), Preview->Prozent->value());
    C->Pen.Color = clLime;
    C->Pen.Style = psSolid;
    C->Pen.Mode = pmCopy;
    C->Pen.Width = 3;
    C->Brush.Style = bsClear;
    C->Rectangle(0, 0, size.X, size.Y);
    C->Pen.Width = 1;
}

void TForm1::BuildGridTile()
{
    GridTile.reset();
    if (!RasterDlg)
        return;
    // A mark every f snap points of 4 pixels: the buttons' Tags.
    GridTile = std::make_shared<TBitmap>(MakeGridTile(4 * selectedFang(), RasterDlg->RB_Punkte->isChecked()));
}

void TForm1::DrumoBoxScroll(uint16_t, bool)
{
    // The view rests on the snap lattice whichever bar was used.
    TControlScrollBar& v = DrumoBox->VertScrollBar();
    v.SetPosition(Div(v.Position(), 4) * 4);
    TControlScrollBar& h = DrumoBox->HorzScrollBar();
    h.SetPosition(Div(h.Position(), 4) * 4);
}

void TForm1::SB_RasterClick()
{
    DrumoPaintBox->Repaint();
}

void TForm1::Raster1Click()
{
    if (!RasterDlg)
        return;
    if (ShowModal(RasterDlg) == mrOk) {
        BuildGridTile();
        DrumoPaintBox->Repaint();
    }
}

void TForm1::UMLoadGridOptions(TMessage&)
{
    if (!RasterDlg || !IniFile)
        return;
    // Exclusive buttons are cleared by selecting their partner.
    (IniFile->ReadBool("Optionen", "Rasterpunkte", true) ? RasterDlg->RB_Punkte : RasterDlg->RB_Linien)
        ->setChecked(true);
    (IniFile->ReadBool("Optionen", "Rasterkontrast", true) ? RasterDlg->RB_Leicht : RasterDlg->RB_Stark)
        ->setChecked(true);
    switch (IniFile->ReadInteger("Optionen", "Rasterfang", 4)) {
    case 1: RasterDlg->RB_1->setChecked(true); break;
    case 2: RasterDlg->RB_2->setChecked(true); break;
    case 4: RasterDlg->RB_4->setChecked(true); break;
    case 8: RasterDlg->RB_8->setChecked(true); break;
    default: break; // the form's choice stays
    }
    BuildGridTile();
}

void TForm1::UMSaveGridOptions(TMessage&)
{
    if (!RasterDlg || !IniFile)
        return;
    IniFile->WriteBool("Optionen", "Rasterpunkte", RasterDlg->RB_Punkte->isChecked());
    IniFile->WriteBool("Optionen", "Rasterkontrast", RasterDlg->RB_Leicht->isChecked());
    IniFile->WriteInteger("Optionen", "Rasterfang", selectedFang());
}
