#pragma once

#include <QDialog>

#include "elements/ElementList.h"
#include "platform/Canvas.h"
#include "platform/PrintDialog.h"

class QFrame;
class QLabel;
class QRadioButton;
class QScrollBar;
class TBitBtn;
class TPaintBox;

// The print window: the schematic on a picture of one printer page at a
// zoom in per cent; the drawing is slid across the page with the mouse and
// printed as the page shows it, on exactly one sheet.
class TPreview : public QDialog {
    Q_OBJECT
public:
    explicit TPreview(QWidget* parent = nullptr);
    ~TPreview() override;

    QFrame* Panel7;
    QFrame* Panel1;
    QLabel* Label1;
    QRadioButton* RB_Ganz;
    QRadioButton* RB_Frei;
    QScrollBar* Prozent;
    QLabel* L_Prozent;
    TBitBtn* BitBtn1;
    TBitBtn* Drucken;
    TBitBtn* BitBtn2;
    QFrame* Panel2;
    TPaintBox* clientbox;
    TPaintBox* SeiteBox;
    TPrinterSetupDialog PrinterSetupDialog1;

    double PageScale = 1.0;
    TPoint LastPanPos;
    // The main window's lists, handed over before each showing; never owned.
    const TBList* BauteilList = nullptr;
    const TTList* TextList = nullptr;
    const TLList* LineList = nullptr;
    const TPList* PunktList = nullptr;
    // The plan point at the page's top-left corner (16-bit values).
    TPoint PreviewOffset;

    // Draws the whole plan; Scale 1.0 is the printer's own canvas.
    void Printout(TCanvas* Canvas, double Scale);
    void LayoutPage();

    void FormCreate();
    void FormResize();
    void FormActivate();
    void ProzentChange();
    void RB_SkalierungClick();
    void SeiteBoxPaint();
    void SeiteBoxMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void SeiteBoxMouseMove(TShiftState Shift, int X, int Y);
    void BitBtn1Click();
    void DruckenClick();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void arrange();
};

extern TPreview* Preview;

// Whether the program's printer object can print: an installed printer, a
// named PDF file or pages in memory. Without one the surface shows no frame.
bool PrinterAvailable();
