#pragma once

#include "platform/FontDialog.h"
#include "platform/Forms.h"

class QFrame;
class QLabel;
class QLineEdit;
class TBitBtn;

// The text dialog: a text (E_Text, at most 30 characters) and its font,
// previewed in Label1. The dialog's font result is Label1's font; Label1
// is always drawn in black, so its colour needs no setting by a filler.
// The dialog keeps its last text and font between uses.
class TTextDlg : public TDialogForm {
    Q_OBJECT
public:
    explicit TTextDlg(QWidget* parent = nullptr);

    QFrame* Bevel1;
    QLineEdit* E_Text;
    QFrame* Bevel2;
    QLabel* Label1;
    TBitBtn* BitBtn1;
    TBitBtn* OKBtn;
    TBitBtn* CancelBtn;
    TFontDialog FontDialog1;

    // Label1's caption follows every change of E_Text.
    void E_TextChange();
    // Runs the font dialog on a copy of Label1's font; on OK the chosen
    // font, its colour forced to black, becomes Label1's font.
    void BitBtn1Click();

protected:
    // E_Text takes the focus unless it is disabled (several texts marked).
    void FormActivate() override;
};

extern TTextDlg* TextDlg;
