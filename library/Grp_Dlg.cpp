/*
 * Builds the fixed layout of the group-name dialog, with the name field in a framed panel and the
 * two buttons beside it.
 */
#include "library/Grp_Dlg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "platform/Buttons.h"
#include "platform/Win1252Edit.h"

TNeueGruppeDlg* NeueGruppeDlg = nullptr;

TNeueGruppeDlg::TNeueGruppeDlg(QWidget* parent) : TDialogForm(parent, "NeueGruppeDlg", "Bauteilgruppe", 263, 73)
{
    // Lowered outer bevel, raised inner one.
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(6, 6, 151, 59);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    // Inset by one pixel on each side (151 - 2 = 149, 59 - 2 = 57), so the outer line stays
    // visible.
    auto* inner = new QFrame(Panel1);
    inner->setGeometry(1, 1, 149, 57);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setLineWidth(1);

    Label1 = new QLabel("Name:", Panel1);
    Label1->setObjectName("Label1");
    Label1->setGeometry(7, 8, 31, 13);
    GruppenName = new QLineEdit(Panel1);
    GruppenName->setObjectName("GruppenName");
    GruppenName->setGeometry(7, 29, 130, 20);
    // The library files store names in Windows-1252, so other characters could not be kept.
    AcceptOnlyWin1252(GruppenName);

    OKBtn = NewBitBtn(this, bkOK, "OKBtn", "&OK", {169, 6, 80, 27}, 4);
    CancelBtn = NewBitBtn(this, bkCancel, "CancelBtn", "&Abbruch", {169, 38, 80, 27}, 4);
    // Lets the user type the name at once.
    ActiveControl = GruppenName;
}
