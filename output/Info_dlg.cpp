/*
 * Builds the title-block dialog in code, with labels and input fields at fixed positions on the
 * left and three buttons on the right. The widgets get the dialog as parent, so Qt deletes them
 * with it. Length limits, date masks and the character set restrict what can be entered; filling
 * the fields and reading them back is left to the caller.
 */
#include "output/Info_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "platform/Buttons.h"
#include "platform/MaskEdit.h"
#include "platform/Memo.h"
#include "platform/Win1252Edit.h"

TUserInfoDlg* UserInfoDlg = nullptr;

namespace {

QLabel* newLabel(QWidget* parent, const QString& name, const QString& caption, int x, int y)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->move(x, y);
    // No layout manages the label, so it has to take its size from the caption here.
    l->adjustSize();
    return l;
}

TMaskEdit* newDateEdit(QWidget* parent, const QString& name, int y)
{
    auto* e = new TMaskEdit(parent);
    e->setObjectName(name);
    e->setGeometry(95, y, 57, 18);
    // A 9 takes an optional digit and a 0 a required one. The 1 keeps the separators in the text,
    // which is why an untouched field reads as EmptyDate and not as an empty string.
    e->SetEditMask("!90/90/00;1;_");
    return e;
}

// The picture on "&Erzeugen": a small framed block of lines.
QPixmap createGlyph()
{
    QImage img(18, 18, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // A one-pixel outline reaches one pixel beyond the given size, to x = 16 and y = 14, so the
    // dividing lines below end at 16.
    p.drawRect(1, 3, 15, 11);
    p.drawLine(1, 7, 16, 7);
    p.drawLine(1, 10, 16, 10);
    p.drawLine(6, 3, 6, 10);
    p.setPen(QColor(192, 0, 0));
    p.drawLine(8, 5, 14, 5);
    p.drawLine(8, 12, 14, 12);
    return QPixmap::fromImage(img);
}

} // namespace

TUserInfoDlg::TUserInfoDlg(QWidget* parent) : TDialogForm(parent, "UserInfoDlg", "Schriftfeld", 390, 206)
{
    Bevel1 = NewBevel(this, "Bevel1", {9, 9, 284, 185}, bsFrame);
    Label1 = newLabel(this, "Label1", "Erstellt von:", 30, 26);
    E_Autor = new QLineEdit(this);
    E_Autor->setObjectName("E_Autor");
    E_Autor->setGeometry(95, 24, 184, 18);
    E_Autor->setMaxLength(30);
    AcceptOnlyWin1252(E_Autor);
    Label2 = newLabel(this, "Label2", "am:", 69, 52);
    E_Datum1 = newDateEdit(this, "E_Datum1", 48);
    Label3 = newLabel(this, "Label3", "geändert:", 41, 77);
    E_Datum2 = newDateEdit(this, "E_Datum2", 73);
    Label4 = newLabel(this, "Label4", "Beschreibung:", 19, 102);

    Memo = new TMemo(this);
    Memo->setObjectName("Memo");
    Memo->setGeometry(94, 102, 185, 85);
    Memo->SetMaxLength(254);
    AcceptOnlyWin1252(Memo);
    Memo->SetWordWrap(false);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Create = NewBitBtn(this, bkCustom, "Create", "&Erzeugen", {298, 10, 86, 27}, 4);
    Create->SetGlyph(createGlyph());
    Create->ModalResult = mrCreateTitleBlock;
    OKBtn = NewBitBtn(this, bkOK, "OKBtn", "&OK", {300, 136, 86, 27}, 4);
    CancelBtn = NewBitBtn(this, bkCancel, "CancelBtn", "&Abbruch", {300, 166, 86, 27}, 4);
    ActiveControl = OKBtn;
}
