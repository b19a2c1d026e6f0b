#pragma once

#include "platform/Forms.h"

class QFrame;
class QLabel;
class QLineEdit;
class TBitBtn;
class TMaskEdit;
class TMemo;

// Modal result of "&Erzeugen": store the data and draw the title block.
constexpr int mrCreateTitleBlock = 10;

// The title-block data: author, the two dates and a description. A form
// only; the main window's command fills it and reads it back.
class TUserInfoDlg : public TDialogForm {
    Q_OBJECT
public:
    explicit TUserInfoDlg(QWidget* parent = nullptr);

    // What an empty date field reads.
    static inline const QString EmptyDate = QStringLiteral("  .  .  ");

    QFrame* Bevel1;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit* E_Autor;
    TMaskEdit* E_Datum1;
    TMaskEdit* E_Datum2;
    TMemo* Memo;
    TBitBtn* Create;
    TBitBtn* OKBtn;
    TBitBtn* CancelBtn;
};

extern TUserInfoDlg* UserInfoDlg;
