#pragma once

#include "platform/Forms.h"

class QGroupBox;
class QRadioButton;
class TBitBtn;

// The grid dialog: kind, contrast and spacing of the grid marks. Its
// buttons hold the options for the whole run; the main window loads them
// from and saves them to the settings when the dialog is made and closed.
class TRasterDlg : public TDialogForm {
    Q_OBJECT
public:
    explicit TRasterDlg(QWidget* parent = nullptr);
    ~TRasterDlg() override;

    QGroupBox* Art;
    QRadioButton* RB_Punkte;
    QRadioButton* RB_Linien;
    QGroupBox* GroupBox1;
    QRadioButton* RB_Leicht;
    QRadioButton* RB_Stark;
    QGroupBox* Groupbox2;
    QRadioButton* RB_1; // Tag 4: the mark spacing in pixels
    QRadioButton* RB_2; // Tag 8
    QRadioButton* RB_4; // Tag 16
    QRadioButton* RB_8; // Tag 32
    TBitBtn* OKBtn;
    TBitBtn* CancelBtn;

    void FormCreate();
    void FormClose();

    // Every way the dialog closes (OK, Abbruch, Esc, the close box) ends here.
    void done(int r) override;
};

extern TRasterDlg* RasterDlg;
