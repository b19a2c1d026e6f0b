/*
 * Lays out the part dialog at fixed pixel positions: three labelled fields on the left and three
 * buttons on the right, each ending the dialog with its own result. A flag records changes to the
 * designator text, and the picture on the editor button is drawn in code.
 */
#include "editor/Bt_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "platform/Buttons.h"
#include "platform/Win1252Edit.h"

TBauteilDlg* BauteilDlg = nullptr;

namespace {

// The picture on "&Editor": a pencil over a pixel grid.
QPixmap editorGlyph()
{
    // Grid lines at 1, 6, 11 and 16 leave cells four pixels wide, so the black square covering 7
    // to 10 fills the middle cell exactly.
    QPixmap pm(18, 18);
    // A new QPixmap has undefined contents, so it is cleared before anything is painted on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(128, 128, 128));
    for (int i = 1; i <= 16; i += 5) {
        p.drawLine(1, i, 16, i);
        p.drawLine(i, 1, i, 16);
    }
    p.fillRect(7, 7, 4, 4, Qt::black);
    p.setPen(QPen(QColor(160, 96, 0), 3));
    p.drawLine(14, 3, 6, 11);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(5, 12, 3, 14);
    return pm;
}

} // namespace

TBauteilDlg::TBauteilDlg(QWidget* parent) : TDialogForm(parent, "BauteilDlg", "Bauteil editieren", 271, 159)
{
    Bevel1 = NewBevel(this, "Bevel1", {11, 8, 152, 141}, bsFrame);

    auto label = [this](const char* name, const QString& caption, int top) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(name);
        l->adjustSize();
        l->move(20, top);
        return l;
    };
    auto edit = [this](const char* name, int top) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(21, top, 121, 20);
        AcceptOnlyWin1252(e);
        return e;
    };
    Label4 = label("Label4", "Bezeichner:", 18);
    E_Bezeichnung = edit("E_Bezeichnung", 33);
    Label2 = label("Label2", "Wert:", 60);
    E_Wert = edit("E_Wert", 74);
    Label3 = label("Label3", "Beschreibung:", 102);
    E_Kommentar = edit("E_Kommentar", 116);
    connect(E_Bezeichnung, &QLineEdit::textChanged, this, &TBauteilDlg::E_BezeichnungChange);

    // Glyph margin and spacing of this form's buttons: 3 and 8.
    BitBtn1 = NewBitBtn(this, bkCustom, "BitBtn1", "&Editor", {172, 8, 90, 27}, 3, 8);
    BitBtn1->SetGlyph(editorGlyph());
    BitBtn1->ModalResult = mrEditor;
    OKBtn = NewBitBtn(this, bkOK, "OKBtn", "&OK", {172, 92, 90, 27}, 3, 8);
    CancelBtn = NewBitBtn(this, bkCancel, "CancelBtn", "&Abbruch", {172, 122, 90, 27}, 3, 8);
    ActiveControl = OKBtn;
}

void TBauteilDlg::E_BezeichnungChange()
{
    BezeichnungChanged = true;
}

void TBauteilDlg::FormActivate()
{
    // Typing starts in the value field, although the constructor names OKBtn as ActiveControl.
    E_Wert->setFocus();
}
