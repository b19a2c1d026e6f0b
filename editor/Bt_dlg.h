#pragma once

#include "platform/Forms.h"

class QFrame;
class QLabel;
class QLineEdit;
class TBitBtn;

// Modal result of "&Editor": take the fields and open the symbol editor.
enum : int { mrEditor = 10 };

// The part dialog: designator (template), value and description of a part.
// Results: 1 (OK), 2 (cancel) or mrEditor.
class TBauteilDlg : public TDialogForm {
    Q_OBJECT
public:
    explicit TBauteilDlg(QWidget* parent = nullptr);

    QFrame* Bevel1;
    QLabel* Label4;
    QLineEdit* E_Bezeichnung;
    QLabel* Label2;
    QLineEdit* E_Wert;
    QLabel* Label3;
    QLineEdit* E_Kommentar;
    TBitBtn* BitBtn1;
    TBitBtn* OKBtn;
    TBitBtn* CancelBtn;

    // Set by every change of E_Bezeichnung, also from code: a filler that
    // does not want it clears it after filling.
    bool BezeichnungChanged = false;

    void E_BezeichnungChange();

protected:
    // E_Wert takes the focus.
    void FormActivate() override;
};

extern TBauteilDlg* BauteilDlg;
