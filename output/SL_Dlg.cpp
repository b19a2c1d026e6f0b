#include "output/SL_Dlg.h"

#include <QCheckBox>

#include "platform/Buttons.h"

TSListDlg* SListDlg = nullptr;

namespace {

QCheckBox* newCheckBox(QWidget* parent, const QString& name, const QString& caption, int y)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    // Wide enough for the captions in the substitute of the original screen font.
    c->setGeometry(10, y, 257, 17);
    return c;
}

} // namespace

TSListDlg::TSListDlg(QWidget* parent) : TDialogForm(parent, "SListDlg", "Stückliste", 372, 125)
{
    Bevel1 = NewBevel(this, "Bevel1", {6, 10, 261, 101}, bsFrame);
    Zusammen = newCheckBox(this, "Zusammen", "Bauteile mit gleichen &Werten zusammenfassen", 20);
    Beschreibung = newCheckBox(this, "Beschreibung", "&Beschreibung mit in die Stückliste aufnehmen", 42);
    DateiName = newCheckBox(this, "DateiName", "&Dateiname mit in die Stückliste aufnehmen", 64);
    Schriftfeld = newCheckBox(this, "Schriftfeld", "&Schriftfelddaten mit in die Stückliste aufnehmen", 86);
    // As on the original, setting the box from code runs its OnClick too.
    connect(Zusammen, &QCheckBox::toggled, this, [this] { ZusammenClick(); });

    OKBtn = NewBitBtn(this, bkOK, "OKBtn", "&OK", {279, 10, 86, 27});
    CancelBtn = NewBitBtn(this, bkCancel, "CancelBtn", "&Abbruch", {279, 42, 86, 27});
    ActiveControl = OKBtn;
}

void TSListDlg::ZusammenClick()
{
    Beschreibung->setEnabled(!Zusammen->isChecked());
}
