#pragma once

#include "platform/Forms.h"

class QCheckBox;
class QFrame;
class TBitBtn;

// The options of the parts list. The form lives for the whole run, so the
// boxes keep their states from one list to the next.
class TSListDlg : public TDialogForm {
    Q_OBJECT
public:
    explicit TSListDlg(QWidget* parent = nullptr);

    QFrame* Bevel1;
    QCheckBox* Zusammen;
    QCheckBox* Beschreibung;
    QCheckBox* DateiName;
    QCheckBox* Schriftfeld;
    TBitBtn* OKBtn;
    TBitBtn* CancelBtn;

    // Descriptions can be chosen only while lines are not merged.
    void ZusammenClick();
};

extern TSListDlg* SListDlg;
