#pragma once

#include "platform/Forms.h"

class QFrame;
class QLabel;
class QLineEdit;
class TBitBtn;

// The group-name dialog of the library's new and rename commands. It has no
// code of its own: the command sets GruppenName before it shows the form
// and reads it after OK.
class TNeueGruppeDlg : public TDialogForm {
    Q_OBJECT
public:
    explicit TNeueGruppeDlg(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* GruppenName;
    TBitBtn* OKBtn;
    TBitBtn* CancelBtn;
};

extern TNeueGruppeDlg* NeueGruppeDlg;
